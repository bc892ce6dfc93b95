/*
 * Turns each mapped property, in mapping order, into one grid column setting: key columns and grid
 * or lookup columns get a caption and a width, and every other column gets width -1 so the view
 * hides it.
 */
#include "persistence/ConfiguraGrade.h"

QList<ColunaGrade> ConfiguraGrade(const Mapeamento& mapa) {
    QList<ColunaGrade> colunas;
    for (const Propriedade& p : mapa.propriedades) {
        ColunaGrade coluna;
        coluna.campo = p.coluna.Name;
        const bool exibida = p.chave || p.coluna.LocalDisplayContainsOneTheseItems(TLocalDisplay::ldGrid |
                                                                                   TLocalDisplay::ldLookup);
        if (!exibida) {
            coluna.largura = -1;
        } else {
            coluna.titulo = p.chave ? QString("ID") : p.coluna.Caption;
            // A zero or negative Length becomes 0, which leaves the view's own width in place.
            coluna.largura = p.coluna.Length > 0 ? p.coluna.Length : 0;
        }
        colunas.append(coluna);
    }
    return colunas;
}
