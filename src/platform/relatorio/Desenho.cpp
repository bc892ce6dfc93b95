/*
 * Measures and draws report elements with Qt. Text is laid out with QTextLayout on one shared 96
 * dpi image, and the same Diagrama routine serves AlturaTexto and CorteTexto while pages are
 * prepared and DesenhaTexto while they are drawn, so measured lines match drawn ones.
 * DesenhaElemento saves the painter, fills the background, draws by element type and restores it,
 * so pen and clip changes do not reach the next element. Texts and images also get their chosen
 * borders.
 */
#include "Desenho.h"

#include <QPainter>
#include <QTextLayout>

namespace Relatorio::Desenho {

namespace {

// Every text is laid out against one 96 dpi device, so that a report unit is one
// device pixel both when measuring and when drawing at any zoom or on PDF.
const QPaintDevice& Dispositivo() {
    // 3780 dots per metre is about 96 dpi (3780 × 0.0254 ≈ 96.0); the image is built once, on
    // first use.
    static const QImage imagem = [] {
        QImage i(1, 1, QImage::Format_RGB32);
        i.setDotsPerMeterX(3780);
        i.setDotsPerMeterY(3780);
        return i;
    }();
    return imagem;
}

QFont FonteQt(const Fonte& f) {
    // Layouts name the Windows font Tahoma; the metric-closest font Debian carries
    // keeps column titles from wrapping mid-word.
    static const bool substituicao = [] {
        // Registered once, on the first call, before any font is built.
        QFont::insertSubstitution("Tahoma", "DejaVu Sans Condensed");
        return true;
    }();
    Q_UNUSED(substituicao);
    QFont fonte(f.familia);
    // A size of zero or less falls back to 8 points.
    fonte.setPointSizeF(f.tamanho > 0 ? f.tamanho : 8);
    fonte.setBold(f.negrito);
    fonte.setItalic(f.italico);
    fonte.setUnderline(f.sublinhado);
    // Without hinting, glyph widths are not snapped to the pixel grid, so measured and drawn
    // widths stay alike at any zoom.
    fonte.setHintingPreference(QFont::PreferNoHinting);
    return fonte;
}

Qt::Alignment AlinhamentoQt(Alinhamento a) {
    switch (a) {
    case Alinhamento::Centro:
        return Qt::AlignHCenter;
    case Alinhamento::Direita:
        return Qt::AlignRight;
    case Alinhamento::Justificado:
        return Qt::AlignJustify;
    case Alinhamento::Esquerda:
        break;
    }
    return Qt::AlignLeft;
}

QString ComQuebras(QString texto) {
    // QTextLayout breaks only at line separators; "\r\n" is replaced first so that it becomes one
    // break and not two.
    texto.replace("\r\n", QChar(QChar::LineSeparator));
    texto.replace('\r', QChar(QChar::LineSeparator));
    texto.replace('\n', QChar(QChar::LineSeparator));
    return texto;
}

// Breaks the text into lines of the element's inner width; answers their total height.
double Diagrama(QTextLayout& diagrama, const Elemento& e) {
    QTextOption opcao(AlinhamentoQt(e.alinhamento));
    // With wrapping on, a word wider than the line is broken anywhere instead of overflowing.
    opcao.setWrapMode(e.quebraLinha ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    diagrama.setTextOption(opcao);
    // The inner width drops the side gaps: 50 wide gives 46; a 3-wide element gives 1, never zero
    // or negative.
    const double largura = qMax(1.0, e.geometria.width() - 2 * FolgaHorizontal);
    double altura = 0;
    diagrama.beginLayout();
    // Lines are stacked top to bottom until the layout has no text left for another.
    for (QTextLine linha = diagrama.createLine(); linha.isValid(); linha = diagrama.createLine()) {
        linha.setLineWidth(largura);
        linha.setPosition(QPointF(0, altura));
        altura += linha.height();
    }
    diagrama.endLayout();
    return altura;
}

void DesenhaBordas(QPainter& p, const Elemento& e) {
    if (e.bordas == SemBorda || e.larguraBorda <= 0)
        return;
    p.setPen(QPen(e.corBorda, e.larguraBorda, Qt::SolidLine, Qt::SquareCap));
    const QRectF& r = e.geometria;
    if (e.bordas & BordaEsquerda)
        p.drawLine(r.topLeft(), r.bottomLeft());
    if (e.bordas & BordaDireita)
        p.drawLine(r.topRight(), r.bottomRight());
    if (e.bordas & BordaTopo)
        p.drawLine(r.topLeft(), r.topRight());
    if (e.bordas & BordaBase)
        p.drawLine(r.bottomLeft(), r.bottomRight());
}

void DesenhaTexto(QPainter& p, const Elemento& e) {
    QTextLayout diagrama(ComQuebras(e.texto), FonteQt(e.fonte), &Dispositivo());
    const double altura = Diagrama(diagrama, e);
    const QRectF interno =
        e.geometria.adjusted(FolgaHorizontal, FolgaVertical, -FolgaHorizontal, -FolgaVertical);
    double topo = interno.top();
    // With an inner height of 20 and text of 12, Meio moves the text down 4 and Base moves it 8;
    // taller text gets a negative shift and is clipped.
    if (e.alinhamentoVertical == AlinhamentoVertical::Meio)
        topo += (interno.height() - altura) / 2;
    else if (e.alinhamentoVertical == AlinhamentoVertical::Base)
        topo += interno.height() - altura;
    p.save();
    // Text that does not fit is cut at the element's box, not drawn over its neighbours.
    p.setClipRect(e.geometria, Qt::IntersectClip);
    p.setPen(e.corTexto);
    diagrama.draw(&p, QPointF(interno.left(), topo));
    p.restore();
}

void DesenhaImagem(QPainter& p, const Elemento& e) {
    if (e.imagem.isNull())
        return;
    // Scaled to fit while keeping its proportions and centred: 200×100 in a 50×50 box is drawn
    // 50×25, 12.5 from the top.
    const QSizeF tamanho = QSizeF(e.imagem.size()).scaled(e.geometria.size(), Qt::KeepAspectRatio);
    QRectF alvo(QPointF(), tamanho);
    alvo.moveCenter(e.geometria.center());
    p.drawImage(alvo, e.imagem);
}

} // namespace

double AlturaTexto(const Elemento& e) {
    QTextLayout diagrama(ComQuebras(e.texto), FonteQt(e.fonte), &Dispositivo());
    return Diagrama(diagrama, e) + 2 * FolgaVertical;
}

int CorteTexto(const Elemento& e, double altura) {
    QTextLayout diagrama(ComQuebras(e.texto), FonteQt(e.fonte), &Dispositivo());
    Diagrama(diagrama, e);
    // The inner height, plus 0.01 so that rounding does not push out a line that just fits: 30
    // gives 28.01.
    const double limite = altura - 2 * FolgaVertical + 0.01;
    for (int i = 0; i < diagrama.lineCount(); ++i) {
        const QTextLine linha = diagrama.lineAt(i);
        if (linha.y() + linha.height() > limite) {
            int original = 0; // "\r\n" became one line separator
            // Maps the layout position back to e.texto: in "ab\r\ncd" the second line starts at 3
            // in the layout and at 4 in the text.
            for (int c = 0; c < linha.textStart() && original < e.texto.size(); ++c)
                original += e.texto.mid(original, 2) == "\r\n" ? 2 : 1;
            return original;
        }
    }
    // Every line fits, so nothing is cut.
    return e.texto.size();
}

void DesenhaElemento(QPainter& p, const Elemento& e) {
    p.save();
    if (e.corFundo.isValid())
        p.fillRect(e.geometria, e.corFundo);
    switch (e.tipo) {
    case Elemento::Tipo::Texto:
        DesenhaTexto(p, e);
        DesenhaBordas(p, e);
        break;
    case Elemento::Tipo::Imagem:
        DesenhaImagem(p, e);
        DesenhaBordas(p, e);
        break;
    case Elemento::Tipo::Linha:
        p.setPen(QPen(e.corBorda, e.larguraBorda));
        // A diagonal from top-left to bottom-right, horizontal when the height is 0.
        p.drawLine(e.geometria.topLeft(), e.geometria.bottomRight());
        break;
    case Elemento::Tipo::Moldura:
        p.setPen(QPen(e.corBorda, e.larguraBorda));
        p.drawRect(e.geometria);
        break;
    }
    p.restore();
}

} // namespace Relatorio::Desenho
