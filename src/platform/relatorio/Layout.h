#pragma once

#include <QColor>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>
#include <stdexcept>

// A report layout is plain data: a page, its bands and, in each band, the elements.
// Positions and sizes inside bands are in report units of 1/96 inch; the page and its
// margins are in millimetres.
//
// In a JSON layout the keys are the names of the fields below ("larguraPagina",
// "bandas", "elementos", "condicao", "fonte": {"familia", "tamanho", "negrito"}, ...),
// an element's box is "x", "y", "largura", "altura", enumerations are written by name
// ("CabecalhoPagina", "Centro", "MaiorDaBanda"), "bordas" is "Total" or a list of sides
// ("Esquerda", "Direita", "Topo", "Base") and colours are "#rrggbb" or colour names.
namespace Relatorio {

class Erro : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
    explicit Erro(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString Mensagem() const { return QString::fromStdString(what()); }
};

inline constexpr double UnidadesPorMm = 96.0 / 25.4;

struct Fonte {
    QString familia = "DejaVu Sans";
    double tamanho = 8; // points
    bool negrito = false;
    bool italico = false;
    bool sublinhado = false;
};

enum class Alinhamento { Esquerda, Centro, Direita, Justificado };
enum class AlinhamentoVertical { Topo, Meio, Base };

// How an element grows when its band is laid out: not at all, with its own wrapped
// text, or with its text and then down to the bottom of the band's tallest element.
enum class Estica { Nao, Texto, MaiorDaBanda };

enum Borda {
    SemBorda = 0,
    BordaEsquerda = 1,
    BordaDireita = 2,
    BordaTopo = 4,
    BordaBase = 8,
    BordaTotal = 15
};

struct Elemento {
    enum class Tipo { Texto, Linha, Moldura, Imagem };
    Tipo tipo = Tipo::Texto;
    QString nome;
    QRectF geometria; // inside the band; a line goes from the top-left to the bottom-right corner

    // Text with expressions in brackets: "[CAMPO]", "[<frxDBQv.\"CAMPO\">]", "[VARIAVEL]",
    // "[SUM(<frxDBQv.\"CAMPO\">, MasterData1)]", "[Pagina#]", "[TotalPaginas#]", "[Linha#]",
    // "[DataHoje]", "[HoraAgora]". For a picture, an optional expression giving its image.
    QString texto;
    QString mascara; // number format: "#,##0.00", "0.000", "%2.2n", "%d"
    Fonte fonte;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    AlinhamentoVertical alinhamentoVertical = AlinhamentoVertical::Topo;
    bool quebraLinha = false;
    Estica estica = Estica::Nao;
    int bordas = SemBorda;
    double larguraBorda = 1;
    QColor corTexto = Qt::black;
    QColor corBorda = Qt::black;
    QColor corFundo; // invalid: transparent

    QImage imagem;         // picture loaded into the layout
    QString arquivoImagem; // picture file, read when the layout is loaded
};

struct Banda {
    enum class Tipo { Titulo, CabecalhoPagina, CabecalhoGrupo, Dados, RodapeGrupo, Sumario, RodapePagina };
    Tipo tipo = Tipo::Dados;
    QString nome;
    double altura = 0;
    QString condicao;                   // group header: the expression whose change starts a new group
    bool reimprimeNaNovaPagina = false; // group header: printed again at the top of each new page
    QList<Elemento> elementos;

    Elemento* BuscaElemento(const QString& nome);
};

struct Layout {
    QString nome;
    double larguraPagina = 210; // mm
    double alturaPagina = 297;  // mm; 0 makes one continuous page as tall as its contents (paper rolls)
    double margemEsquerda = 10, margemDireita = 10, margemTopo = 10, margemBase = 10; // mm
    QList<Banda> bandas;

    double LarguraUtil() const; // report units between the side margins
    Banda* BuscaBanda(const QString& nome);
    Elemento* BuscaElemento(const QString& nome);

    // Reads a layout written as JSON; pictures named by "arquivoImagem" are read
    // relative to `pasta`. Throws Erro naming what is wrong.
    static Layout DeJson(const QByteArray& json, const QString& pasta = {});
    static Layout CarregaArquivo(const QString& caminho);
};

} // namespace Relatorio
