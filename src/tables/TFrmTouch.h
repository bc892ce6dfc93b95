#pragma once

#include "tables/TFrmAdicionaItem.h"

#include <QByteArray>
#include <QList>
#include <QString>

// The touch order screen "Mesa 99": group tiles, the product tiles of the chosen group
// and an on-screen numeric pad for the quantity. A product tile adds its line at once
// (waiter 1); the "Meia Pizza" check box makes the next product the second half of the
// current line. Everything else is the keyboard screen's.
class TFrmTouch : public TFrmAdicionaItem {
    Q_OBJECT
public:
    explicit TFrmTouch(int mesa, QObject* pai = nullptr);

    struct Grupo {
        int id = 0;
        QString descricao;
        QByteArray imagem; // picture of the tile; empty when the group has none
    };
    struct ProdutoTile {
        QString codigo, descricao;
        double preco = 0;
    };

    // The keyboard screen's show, then the groups (ENVIA other than "SIM") and the first group's products.
    void FormShow() override;
    void EscolheGrupo(int indice);
    // Adds the product with the quantity of the pad (at least 0.01).
    bool TocaProduto(int indice);
    // A key of the numeric pad: "0".."9", ",", "C" clears, "<" erases the last character.
    void TeclaNumerica(const QString& tecla);

    QList<Grupo> Grupos;
    int GrupoAtual = -1;
    QList<ProdutoTile> Produtos;
    bool ChkMeiaPizza = false;
    QString LegendaProduto(int indice) const;
};
