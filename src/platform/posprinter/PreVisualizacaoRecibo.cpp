/*
 * Renders a list of receipt elements the way the configured printer would show them, either as
 * plain text lines or as a picture. Visualizador takes the command set and line measures from a
 * TradutorRecibo built on the configuration. AparenciaDe decides for each block whether the
 * printer draws it, prints its data as text, or emits nothing, so the preview follows what the
 * dialect supports. LinhasDoRecibo joins Linhas for each element. ImagemDoRecibo first sums Altura
 * to size the image, then calls Desenha with a running y, so Altura and Desenha must agree on
 * every element's height.
 */
#include "posprinter/PreVisualizacaoRecibo.h"
#include "posprinter/ComandosDialeto.h"
#include "posprinter/TradutorRecibo.h"

#include <QPainter>
#include <qrencode.h>

namespace PosPrinter {

namespace {

// One normal-font column is 12 pixels wide. For example, 48 columns give an image 48*12 + 2*8 =
// 592 pixels wide.
constexpr int PontosPorColuna = 12;
constexpr int AlturaLinha = 24;
constexpr int AlturaCodigoBarras = 60;
constexpr int Margem = 8;

QString NomeSimbologia(TipoCodigoBarras tipo) {
    switch (tipo) {
    case TipoCodigoBarras::EAN13:
        return "EAN-13";
    case TipoCodigoBarras::EAN8:
        return "EAN-8";
    case TipoCodigoBarras::UPCA:
        return "UPC-A";
    case TipoCodigoBarras::Code39:
        return "Code 39";
    case TipoCodigoBarras::Code128:
        return "Code 128";
    }
    return {};
}

// How a block looks on paper for this printer: drawn by the printer, printed as text, or nothing.
enum class Aparencia { Desenho, Texto, Nada };

class Visualizador {
public:
    explicit Visualizador(const ConfigImpressoraPos& config)
        : config_(config), tradutor_(config), comandos_(tradutor_.Comandos()), medidas_(tradutor_.Medidas()) {
    }

    // A QR code falls back to text only when the dialect has no commands at all. A barcode falls
    // back to text when the dialect produces no bytes for its symbology and data. A logo appears
    // only if there are logo bytes. A cut appears only when cutting is enabled and the dialect has
    // the command.
    Aparencia AparenciaDe(const ElementoRecibo& bloco) const {
        switch (bloco.tipo) {
        case ElementoRecibo::Tipo::QrCode:
            if (bloco.dados.isEmpty())
                return Aparencia::Nada;
            return comandos_.TemComandos() ? Aparencia::Desenho : Aparencia::Texto;
        case ElementoRecibo::Tipo::CodigoBarras:
            if (bloco.dados.isEmpty())
                return Aparencia::Nada;
            return comandos_.CodigoBarras(bloco.simbologia, bloco.dados.toLatin1(), config_.codigoBarras)
                           .isEmpty()
                       ? Aparencia::Texto
                       : Aparencia::Desenho;
        case ElementoRecibo::Tipo::Logo:
            return comandos_.Logo(config_.logo).isEmpty() ? Aparencia::Nada : Aparencia::Desenho;
        case ElementoRecibo::Tipo::Corte:
            return config_.cortaPapel && !comandos_.Corte(bloco.parcial).isEmpty() ? Aparencia::Desenho
                                                                                   : Aparencia::Nada;
        default:
            return Aparencia::Nada;
        }
    }

    QString Alinhado(const QString& texto, int larguraUsada, Alinhamento alinhamento) const {
        if (texto.isEmpty())
            return texto;
        // Empty text stays empty, so blank lines get no alignment blanks.
        return QString(medidas_.EspacosAntes(larguraUsada, alinhamento), ' ') + texto;
    }

    QString LinhaDeDados(const ElementoRecibo& bloco) const {
        // Each data character counts colunasCondensada width units, the units larguraUsada and
        // LarguraCelula use. At most one normal line's worth of characters is counted.
        const int usada = qMin<int>(bloco.dados.size(), medidas_.colunasNormal) * medidas_.colunasCondensada;
        return Alinhado(bloco.dados, usada, bloco.alinhamento);
    }

    QStringList Linhas(const ElementoRecibo& elemento) const {
        switch (elemento.tipo) {
        case ElementoRecibo::Tipo::Linha:
            return {Alinhado(elemento.Texto(), elemento.larguraUsada, elemento.alinhamento)};
        case ElementoRecibo::Tipo::Avanco:
            // An advance becomes that many empty lines; a negative count gives none.
            return QStringList(qMax(0, elemento.linhas), QString());
        case ElementoRecibo::Tipo::Corte:
            // A cut first yields the configured blank lines between receipts, then its marker, if
            // it has one.
            return QStringList(qMax(0, config_.linhasEntreCupons), QString()) + Marca(elemento);
        default:
            return Marca(elemento);
        }
    }

    // Returns no line, the data as aligned text, or a bracketed label, following AparenciaDe.
    QStringList Marca(const ElementoRecibo& bloco) const {
        const Aparencia aparencia = AparenciaDe(bloco);
        if (aparencia == Aparencia::Nada)
            return {};
        if (aparencia == Aparencia::Texto)
            return {LinhaDeDados(bloco)};
        switch (bloco.tipo) {
        case ElementoRecibo::Tipo::QrCode:
            return {"[QR Code: " + bloco.dados + "]"};
        case ElementoRecibo::Tipo::CodigoBarras:
            return {"[" + NomeSimbologia(bloco.simbologia) + ": " + bloco.dados + "]"};
        case ElementoRecibo::Tipo::Logo:
            return {"[Logo]"};
        default:
            return {bloco.parcial ? "[Corte parcial]" : "[Corte total]"};
        }
    }

    int Largura() const { return medidas_.colunasNormal * PontosPorColuna + 2 * Margem; }

    // The heights here must match where Desenha draws. A cut is its blank lines plus one line when
    // it has a marker. A drawn QR code is its side in pixels plus half a line. Other drawn blocks
    // are a fixed 60 pixels.
    int Altura(const ElementoRecibo& elemento) const {
        switch (elemento.tipo) {
        case ElementoRecibo::Tipo::Linha:
            return AlturaLinha;
        case ElementoRecibo::Tipo::Avanco:
            return qMax(0, elemento.linhas) * AlturaLinha;
        case ElementoRecibo::Tipo::Corte:
            return qMax(0, config_.linhasEntreCupons) * AlturaLinha +
                   (AparenciaDe(elemento) == Aparencia::Nada ? 0 : AlturaLinha);
        default:
            break;
        }
        switch (AparenciaDe(elemento)) {
        case Aparencia::Nada:
            return 0;
        case Aparencia::Texto:
            return AlturaLinha;
        case Aparencia::Desenho:
            break;
        }
        if (elemento.tipo == ElementoRecibo::Tipo::QrCode)
            return LadoQrCode(elemento.dados) + AlturaLinha / 2;
        return AlturaCodigoBarras;
    }

    void Desenha(QPainter& pintor, const ElementoRecibo& elemento, int y) const {
        switch (elemento.tipo) {
        case ElementoRecibo::Tipo::Linha:
            DesenhaLinha(pintor, elemento, y);
            return;
        case ElementoRecibo::Tipo::Avanco:
            return;
        case ElementoRecibo::Tipo::Corte:
            // Skips the blank lines counted in Altura before drawing the cut.
            y += qMax(0, config_.linhasEntreCupons) * AlturaLinha;
            break;
        default:
            break;
        }
        const Aparencia aparencia = AparenciaDe(elemento);
        if (aparencia == Aparencia::Texto) {
            // Data printed as text is drawn as a one-run line in the default style, with the same
            // width LinhaDeDados uses.
            ElementoRecibo linha;
            linha.alinhamento = elemento.alinhamento;
            linha.trechos = {{elemento.dados, {}}};
            linha.larguraUsada =
                qMin<int>(elemento.dados.size(), medidas_.colunasNormal) * medidas_.colunasCondensada;
            DesenhaLinha(pintor, linha, y);
        } else if (aparencia == Aparencia::Desenho) {
            DesenhaBloco(pintor, elemento, y);
        }
    }

private:
    int LarguraCelula(const EstiloTexto& estilo) const {
        // The cell width scales with the character's width, so a character whose width equals
        // colunasCondensada gets 12 pixels.
        return medidas_.LarguraCaractere(estilo) * PontosPorColuna / medidas_.colunasCondensada;
    }

    void DesenhaLinha(QPainter& pintor, const ElementoRecibo& linha, int y) const {
        // Drawing starts after the alignment blanks, each one normal column of 12 pixels.
        int x = Margem + medidas_.EspacosAntes(linha.larguraUsada, linha.alinhamento) * PontosPorColuna;
        for (const TrechoTexto& trecho : linha.trechos) {
            QFont fonte("DejaVu Sans Mono");
            fonte.setStyleHint(QFont::Monospace);
            fonte.setPixelSize(20);
            fonte.setBold(trecho.estilo.negrito);
            fonte.setItalic(trecho.estilo.italico);
            fonte.setUnderline(trecho.estilo.sublinhado);
            pintor.setFont(fonte);
            const int celula = LarguraCelula(trecho.estilo);
            // The advance of 'M' in this font, kept at least 1 so the scale below never divides by
            // zero.
            const qreal avanco = qMax<qreal>(1, pintor.fontMetrics().horizontalAdvance('M'));
            if (trecho.estilo.invertido)
                pintor.fillRect(x, y, celula * trecho.texto.size(), AlturaLinha, Qt::black);
            pintor.setPen(trecho.estilo.invertido ? Qt::white : Qt::black);
            for (QChar caractere : trecho.texto) {
                pintor.save();
                pintor.translate(x, y);
                // Each glyph is stretched or squeezed horizontally to fill exactly one cell, so
                // columns line up whatever the font's own width.
                pintor.scale(celula / avanco, 1.0);
                pintor.drawText(QRectF(0, 0, avanco, AlturaLinha), Qt::AlignCenter, QString(caractere));
                pintor.restore();
                x += celula;
            }
        }
    }

    int LadoQrCode(const QString& dados) const {
        QRcode* qr = Codifica(dados);
        // The side in pixels is the module count times the module size. When encoding fails it is
        // one line height, and DesenhaQrCode then draws nothing.
        const int lado = qr ? qr->width * ModuloQrCode() : AlturaLinha;
        QRcode_free(qr);
        return lado;
    }

    // The configured module size is clamped to 1..16 pixels.
    int ModuloQrCode() const { return qBound(1, config_.qrCode.larguraModulo, 16); }

    QRcode* Codifica(const QString& dados) const {
        static const QRecLevel niveis[] = {QR_ECLEVEL_L, QR_ECLEVEL_M, QR_ECLEVEL_Q, QR_ECLEVEL_H};
        // nivelErro is clamped to 0..3 to pick L, M, Q or H. Version 0 lets libqrencode choose the
        // smallest symbol that fits.
        return QRcode_encodeString8bit(dados.toUtf8().constData(), 0,
                                       niveis[qBound(0, config_.qrCode.nivelErro, 3)]);
    }

    int XAlinhado(int largura, Alinhamento alinhamento) const {
        // The free space is the paper width minus the block width; centring puts half of it on the
        // left.
        const int livre = medidas_.colunasNormal * PontosPorColuna - largura;
        switch (alinhamento) {
        case Alinhamento::Centro:
            return Margem + livre / 2;
        case Alinhamento::Direita:
            return Margem + livre;
        default:
            return Margem;
        }
    }

    void DesenhaBloco(QPainter& pintor, const ElementoRecibo& bloco, int y) const {
        pintor.setPen(Qt::black);
        pintor.setFont(QFont("DejaVu Sans Mono", 10));
        const int larguraPapel = medidas_.colunasNormal * PontosPorColuna;
        switch (bloco.tipo) {
        case ElementoRecibo::Tipo::QrCode:
            DesenhaQrCode(pintor, bloco, y);
            return;
        case ElementoRecibo::Tipo::Corte: {
            pintor.setPen(QPen(Qt::black, 1, Qt::DashLine));
            pintor.drawLine(Margem, y + AlturaLinha / 2, Margem + larguraPapel, y + AlturaLinha / 2);
            return;
        }
        default: {
            const QString rotulo = bloco.tipo == ElementoRecibo::Tipo::Logo
                                       ? QString("LOGO")
                                       : NomeSimbologia(bloco.simbologia) + " " + bloco.dados;
            // Logos and barcodes are drawn as a labelled box half the paper wide, aligned like the
            // block, and inset 4 pixels at the top and bottom of its 60.
            const QRect caixa(XAlinhado(larguraPapel / 2, bloco.alinhamento), y + 4, larguraPapel / 2,
                              AlturaCodigoBarras - 8);
            pintor.drawRect(caixa);
            pintor.drawText(caixa, Qt::AlignCenter, rotulo);
        }
        }
    }

    void DesenhaQrCode(QPainter& pintor, const ElementoRecibo& bloco, int y) const {
        QRcode* qr = Codifica(bloco.dados);
        if (!qr)
            return;
        const int modulo = ModuloQrCode();
        const int x0 = XAlinhado(qr->width * modulo, bloco.alinhamento);
        for (int linha = 0; linha < qr->width; ++linha)
            for (int coluna = 0; coluna < qr->width; ++coluna)
                if (qr->data[linha * qr->width + coluna] & 1)
                    pintor.fillRect(x0 + coluna * modulo, y + linha * modulo, modulo, modulo, Qt::black);
        QRcode_free(qr);
    }

    const ConfigImpressoraPos& config_;
    TradutorRecibo tradutor_;
    const ComandosDialeto& comandos_;
    MedidasLinha medidas_;
};

} // namespace

QStringList LinhasDoRecibo(const QList<ElementoRecibo>& elementos, const ConfigImpressoraPos& config) {
    const Visualizador visualizador(config);
    QStringList linhas;
    for (const ElementoRecibo& elemento : elementos)
        linhas += visualizador.Linhas(elemento);
    return linhas;
}

QImage ImagemDoRecibo(const QList<ElementoRecibo>& elementos, const ConfigImpressoraPos& config) {
    const Visualizador visualizador(config);
    // The image height is the top and bottom margins plus every element's height, computed before
    // drawing, because a QImage has a fixed size.
    int altura = 2 * Margem;
    for (const ElementoRecibo& elemento : elementos)
        altura += visualizador.Altura(elemento);
    QImage imagem(visualizador.Largura(), altura, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QPainter pintor(&imagem);
    pintor.setRenderHint(QPainter::TextAntialiasing);
    int y = Margem;
    for (const ElementoRecibo& elemento : elementos) {
        visualizador.Desenha(pintor, elemento, y);
        y += visualizador.Altura(elemento);
    }
    return imagem;
}

} // namespace PosPrinter
