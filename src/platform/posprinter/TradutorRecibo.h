#pragma once

#include "posprinter/ComandosDialeto.h"
#include "posprinter/ConfigImpressoraPos.h"
#include "posprinter/MontadorRecibo.h"
#include "posprinter/PaginaCodigo.h"

#include <QByteArray>
#include <QList>
#include <memory>

namespace PosPrinter {

// Turns laid-out receipt elements into the bytes of the configured model.
class TradutorRecibo {
public:
    explicit TradutorRecibo(const ConfigImpressoraPos& config);

    const ComandosDialeto& Comandos() const { return *comandos_; }
    // The configured page when the model has it; code page 850, which every command set here
    // has, when it does not. A plain-text printer gets no page command, only the page's bytes.
    PaginaCodigo PaginaEfetiva() const { return pagina_; }
    MedidasLinha Medidas() const;
    OpcoesMontagem Opcoes() const;

    QByteArray Inicializacao() const;
    QByteArray Traduz(const QList<ElementoRecibo>& elementos);
    QByteArray Gaveta(int numero) const;
    QByteArray Corte(bool parcial) const;

private:
    QByteArray Linha(const ElementoRecibo& linha);
    QByteArray LinhaDeTexto(const QString& texto, Alinhamento alinhamento);
    QByteArray Bloco(const ElementoRecibo& bloco);
    QByteArray Alinha(Alinhamento alinhamento);
    QByteArray MudaEstilo(const EstiloTexto& novo);

    const ConfigImpressoraPos& config_;
    std::unique_ptr<ComandosDialeto> comandos_;
    PaginaCodigo pagina_;
    CodificadorTexto codificador_;
    EstiloTexto estilo_;
    Alinhamento alinhamento_ = Alinhamento::Esquerda;
};

} // namespace PosPrinter
