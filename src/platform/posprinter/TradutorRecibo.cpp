/*
 * Translates laid-out receipt elements into the byte stream of the configured model's command set.
 * The translator remembers the alignment and text style it last sent, so each line or block emits
 * only the commands that change them. Inicializacao is meant to be sent first, because the
 * remembered state starts at left alignment and plain style. A Reinicio element resets that state
 * and sends the initialisation again. Printers without commands get plain text, padded with blanks
 * to align it.
 */
#include "posprinter/TradutorRecibo.h"

namespace PosPrinter {

namespace {

// Keeps the configured page when the command set has no commands, when no page is configured, or
// when the dialect has a number for that page. Any other case falls back to code page 850.
PaginaCodigo EscolhePagina(const ComandosDialeto& comandos, PaginaCodigo configurada) {
    if (!comandos.TemComandos() || configurada == PaginaCodigo::pcNone || comandos.NumeroPagina(configurada))
        return configurada;
    return PaginaCodigo::pc850;
}

// QR data longer than this many UTF-8 bytes is printed as a text line instead of a code.
constexpr int LimiteQrCode = 7089;

} // namespace

// The initialisers use comandos_ and then pagina_, so these members must stay declared in this
// order. config_ is kept as a reference, so the configuration must outlive the translator.
TradutorRecibo::TradutorRecibo(const ConfigImpressoraPos& config)
    : config_(config), comandos_(ComandosDialeto::Para(Modelos::DialetoDe(config.modelo))),
      pagina_(EscolhePagina(*comandos_, config.paginaCodigo)), codificador_(pagina_) {}

MedidasLinha TradutorRecibo::Medidas() const {
    const int normal = qMax(1, config_.colunasFonteNormal);
    // The condensed width comes from the dialect's own ratio to the normal width. The width is at
    // least 1 even when the configuration or the dialect gives 0.
    return {normal, qMax(1, comandos_->ColunasCondensadas(normal)), comandos_->TemComandos()};
}

OpcoesMontagem TradutorRecibo::Opcoes() const {
    return {Medidas(), config_.traduzirTags, config_.ignorarTags, config_.linhasEntreCupons};
}

QByteArray TradutorRecibo::Inicializacao() const {
    // The page-select command is sent only when the dialect has a number for the effective page.
    // Line spacing is sent only to printers that take commands.
    QByteArray bytes = comandos_->Inicializa();
    if (const auto numero = comandos_->NumeroPagina(pagina_))
        bytes += comandos_->SelecionaPagina(*numero);
    if (comandos_->TemComandos())
        bytes += comandos_->EspacoEntreLinhas(config_.espacoEntreLinhas);
    return bytes;
}

QByteArray TradutorRecibo::Traduz(const QList<ElementoRecibo>& elementos) {
    QByteArray bytes;
    for (const ElementoRecibo& elemento : elementos)
        bytes += elemento.tipo == ElementoRecibo::Tipo::Linha ? Linha(elemento) : Bloco(elemento);
    return bytes;
}

QByteArray TradutorRecibo::Gaveta(int numero) const {
    return comandos_->Gaveta(numero, config_.gaveta);
}

QByteArray TradutorRecibo::Corte(bool parcial) const {
    // Feeds linhasEntreCupons blank lines before the cut, with negatives treated as 0. The cut
    // command itself is added only when cortaPapel is set.
    QByteArray bytes(qMax(0, config_.linhasEntreCupons), '\n');
    if (config_.cortaPapel)
        bytes += comandos_->Corte(parcial);
    return bytes;
}

QByteArray TradutorRecibo::Linha(const ElementoRecibo& linha) {
    if (!comandos_->TemComandos())
        return LinhaDeTexto(linha.Texto(), linha.alinhamento);
    QByteArray bytes = Alinha(linha.alinhamento);
    for (const TrechoTexto& trecho : linha.trechos)
        bytes += MudaEstilo(trecho.estilo) + codificador_.Converte(trecho.texto);
    // The closing style change lets the next line start from the element's final style rather than
    // from the style of its last run.
    return bytes + MudaEstilo(linha.estiloFinal) + '\n';
}

// A line the printer aligns by itself, or that a plain-text printer gets padded with blanks.
QByteArray TradutorRecibo::LinhaDeTexto(const QString& texto, Alinhamento alinhamento) {
    if (comandos_->TemComandos())
        return Alinha(alinhamento) + MudaEstilo({}) + codificador_.Converte(texto) + '\n';
    if (texto.isEmpty())
        return "\n";
    const MedidasLinha medidas = Medidas();
    // Text longer than the line counts as the full width. For example, 60 characters on a
    // 48-column line count as 48 before the value is scaled by the condensed column count.
    const int usada = qMin<int>(texto.size(), medidas.colunasNormal) * medidas.colunasCondensada;
    return QByteArray(medidas.EspacosAntes(usada, alinhamento), ' ') + codificador_.Converte(texto) + '\n';
}

QByteArray TradutorRecibo::Bloco(const ElementoRecibo& bloco) {
    switch (bloco.tipo) {
    case ElementoRecibo::Tipo::QrCode: {
        const QByteArray dados = bloco.dados.toUtf8();
        if (dados.isEmpty())
            return {};
        // Empty data prints nothing. With no commands, or with data over the limit, the data is
        // printed as an aligned text line.
        if (!comandos_->TemComandos() || dados.size() > LimiteQrCode)
            return LinhaDeTexto(bloco.dados, bloco.alinhamento);
        return Alinha(bloco.alinhamento) + comandos_->QrCode(dados, config_.qrCode);
    }
    case ElementoRecibo::Tipo::CodigoBarras: {
        const QByteArray codigo =
            comandos_->CodigoBarras(bloco.simbologia, bloco.dados.toLatin1(), config_.codigoBarras);
        // When the command set gives no bytes for this symbology and data, the data is printed as
        // text, unless the data is empty too.
        if (codigo.isEmpty())
            return bloco.dados.isEmpty() ? QByteArray() : LinhaDeTexto(bloco.dados, bloco.alinhamento);
        return Alinha(bloco.alinhamento) + codigo;
    }
    case ElementoRecibo::Tipo::Logo: {
        const QByteArray logo = comandos_->Logo(config_.logo);
        // An empty logo sends no alignment command either, so the remembered alignment stays true
        // to the printer.
        return logo.isEmpty() ? logo : Alinha(bloco.alinhamento) + logo;
    }
    case ElementoRecibo::Tipo::Corte:
        return Corte(bloco.parcial);
    case ElementoRecibo::Tipo::Avanco:
        return QByteArray(qMax(0, bloco.linhas), '\n');
    case ElementoRecibo::Tipo::Reinicio:
        // The initialisation puts the printer back to its defaults, so the remembered style and
        // alignment are reset to match.
        estilo_ = {};
        alinhamento_ = Alinhamento::Esquerda;
        return Inicializacao();
    case ElementoRecibo::Tipo::Gaveta:
        return Gaveta(bloco.gaveta);
    case ElementoRecibo::Tipo::Linha:
        break;
    }
    return {};
}

QByteArray TradutorRecibo::Alinha(Alinhamento alinhamento) {
    // No command is sent when the alignment is already in effect.
    if (alinhamento == alinhamento_)
        return {};
    alinhamento_ = alinhamento;
    return comandos_->Alinha(alinhamento);
}

// Each attribute that differs is toggled on its own, and the new style then becomes the remembered
// one. If nothing changed, the result is empty.
QByteArray TradutorRecibo::MudaEstilo(const EstiloTexto& novo) {
    QByteArray bytes;
    if (novo.negrito != estilo_.negrito)
        bytes += comandos_->Negrito(novo.negrito);
    if (novo.expandido != estilo_.expandido)
        bytes += comandos_->Expandido(novo.expandido);
    if (novo.condensado != estilo_.condensado)
        bytes += comandos_->Condensado(novo.condensado);
    if (novo.sublinhado != estilo_.sublinhado)
        bytes += comandos_->Sublinhado(novo.sublinhado);
    if (novo.invertido != estilo_.invertido)
        bytes += comandos_->Invertido(novo.invertido);
    estilo_ = novo;
    return bytes;
}

} // namespace PosPrinter
