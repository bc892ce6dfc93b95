/*
 * Joins a line's styled runs into its plain text, and measures characters and left padding in the
 * units of MedidasLinha.
 */
#include "posprinter/ElementoRecibo.h"

namespace PosPrinter {

QString ElementoRecibo::Texto() const {
    QString texto;
    for (const TrechoTexto& trecho : trechos)
        texto += trecho.texto;
    return texto;
}

int MedidasLinha::LarguraCaractere(const EstiloTexto& estilo) const {
    const int largura = estilo.condensado ? colunasNormal : colunasCondensada;
    return estilo.expandido && expandeLargura ? 2 * largura : largura;
}

int MedidasLinha::EspacosAntes(int larguraUsada, Alinhamento alinhamento) const {
    // Example with 48 and 64 columns: 20 normal characters use 1280 of 3072 units, 1792 / 64
    // leaves 28 free columns, so a centred line gets 14 blanks.
    const int livres = (Capacidade() - larguraUsada) / colunasCondensada;
    switch (alinhamento) {
    case Alinhamento::Centro:
        return livres / 2;
    case Alinhamento::Direita:
        return livres;
    default:
        return 0;
    }
}

} // namespace PosPrinter
