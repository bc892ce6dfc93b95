#pragma once

#include "platform/sat/DispositivoSAT.h"

#include <mutex>

// A manufacturer's SAT library loaded with dlopen, reached through the standard
// function table. Calls are serialised: a device answers one call at a time.
class BibliotecaSAT : public DispositivoSAT {
public:
    // Throws ErroSAT when the file is missing, cannot be loaded or lacks a standard function.
    explicit BibliotecaSAT(const QString& arquivo);
    ~BibliotecaSAT() override;
    BibliotecaSAT(const BibliotecaSAT&) = delete;
    BibliotecaSAT& operator=(const BibliotecaSAT&) = delete;

    QString Executa(const ChamadaSAT& chamada) override;
    const QString& Arquivo() const { return m_arquivo; }

private:
    void* Funcao(FuncaoSAT funcao) const;

    QString m_arquivo;
    void* m_handle = nullptr;
    void* m_funcoes[20] = {};
    std::mutex m_mutex;
};
