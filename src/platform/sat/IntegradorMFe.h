#pragma once

#include "platform/sat/DispositivoSAT.h"

// The MF-e reached through the state's Integrador program: each call is an XML file
// written into the integrator's input folder; the answer is the file in its output
// folder that carries the same identifier.
class IntegradorMFe : public DispositivoSAT {
public:
    IntegradorMFe(const QString& pastaInput, const QString& pastaOutput, int timeoutMs = 30000);

    QString Executa(const ChamadaSAT& chamada) override;

    // The request envelope of a call (also what an integrator reads).
    static QByteArray Envelope(const ChamadaSAT& chamada, const QString& identificador);

private:
    void EscreveAtomico(const QString& nome, const QByteArray& conteudo) const;
    QString ProcuraResposta(const QString& identificador) const;

    QString m_pastaInput, m_pastaOutput;
    int m_timeoutMs;
};
