#pragma once

#include "posprinter/ConfigImpressoraPos.h"
#include "posprinter/ElementoRecibo.h"

#include <QByteArray>
#include <memory>
#include <optional>

namespace PosPrinter {

// The bytes of one printer command set. The base class is Epson ESC/POS; the other sets
// override what they do differently. An empty answer means the set has no such command.
class ComandosDialeto {
public:
    static std::unique_ptr<ComandosDialeto> Para(Dialeto dialeto);
    virtual ~ComandosDialeto() = default;

    virtual bool TemComandos() const { return true; }
    virtual QByteArray Inicializa() const;
    // The ESC t number of a page, or nothing when this set cannot select it.
    virtual std::optional<int> NumeroPagina(PaginaCodigo pagina) const;
    QByteArray SelecionaPagina(int numero) const;
    QByteArray EspacoEntreLinhas(int espaco) const;
    virtual QByteArray Negrito(bool liga) const;
    virtual QByteArray Expandido(bool liga) const;
    virtual QByteArray Condensado(bool liga) const;
    virtual QByteArray Sublinhado(bool liga) const;
    virtual QByteArray Invertido(bool liga) const;
    virtual QByteArray Alinha(Alinhamento alinhamento) const;
    virtual QByteArray Corte(bool parcial) const;
    virtual QByteArray Gaveta(int numero, const ConfigGaveta& config) const;
    virtual QByteArray QrCode(const QByteArray& dados, const ConfigQrCode& config) const;
    // Nothing when the data cannot be coded in that symbology.
    virtual QByteArray CodigoBarras(TipoCodigoBarras tipo, const QByteArray& dados,
                                    const ConfigCodigoBarras& config) const;
    virtual QByteArray Logo(const ConfigLogo& config) const;
    virtual int ColunasCondensadas(int colunasNormal) const { return colunasNormal * 4 / 3; }

protected:
    virtual int LarguraMaximaBarras() const { return 6; }
    // The GS k command of valid data, without the height, width and text settings.
    virtual QByteArray SimboloCodigoBarras(TipoCodigoBarras tipo, const QByteArray& dados) const;
};

// Data each symbology accepts, as the printers take it.
bool CodigoBarrasValido(TipoCodigoBarras tipo, const QByteArray& dados);

} // namespace PosPrinter
