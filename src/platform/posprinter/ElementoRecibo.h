#pragma once

#include <QList>
#include <QString>

namespace PosPrinter {

struct EstiloTexto {
    bool negrito = false;
    bool expandido = false;
    bool condensado = false;
    bool sublinhado = false;
    bool italico = false;
    bool invertido = false;

    bool operator==(const EstiloTexto&) const = default;
};

enum class Alinhamento { Esquerda, Centro, Direita };

enum class TipoCodigoBarras { EAN13, EAN8, UPCA, Code39, Code128 };

struct TrechoTexto {
    QString texto;
    EstiloTexto estilo;
};

// One printed unit of a receipt: a line of text or a block the printer draws or does by itself.
struct ElementoRecibo {
    enum class Tipo { Linha, QrCode, CodigoBarras, Logo, Corte, Avanco, Reinicio, Gaveta };

    Tipo tipo = Tipo::Linha;
    Alinhamento alinhamento = Alinhamento::Esquerda;
    QList<TrechoTexto> trechos; // Linha
    EstiloTexto estiloFinal;    // Linha: the style in force when the line ends
    int larguraUsada = 0;       // Linha: width taken, in the units of MedidasLinha
    QString dados;              // QrCode, CodigoBarras
    TipoCodigoBarras simbologia = TipoCodigoBarras::EAN13;
    bool parcial = false; // Corte
    int linhas = 0;       // Avanco
    int gaveta = 1;       // Gaveta

    QString Texto() const;
};

// Widths in units where a full line holds normal x condensed units: a normal character takes
// `colunasCondensada` units, a condensed one `colunasNormal`, and expanded text twice that.
struct MedidasLinha {
    int colunasNormal = 48;
    int colunasCondensada = 64;
    bool expandeLargura = true;

    int Capacidade() const { return colunasNormal * colunasCondensada; }
    int LarguraCaractere(const EstiloTexto& estilo) const;
    int Colunas(const EstiloTexto& estilo) const { return Capacidade() / LarguraCaractere(estilo); }
    // Blank columns of normal width before a line of the given width and alignment.
    int EspacosAntes(int larguraUsada, Alinhamento alinhamento) const;
};

} // namespace PosPrinter
