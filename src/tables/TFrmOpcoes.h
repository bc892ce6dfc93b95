#pragma once

#include "Util/TelaDialogo.h"

#include <QList>
#include <QString>

// One option or flavour of a product (TBOPCOES).
struct OpcaoProduto {
    QString descricao;
    double valor = 0;
    bool marcada = false;
};

// "Opções do ítem": one tile per option of the product; a tile chooses its price and text.
class TFrmOpcoes : public TelaDialogo {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Opções do ítem";
    explicit TFrmOpcoes(const QString& codigo, QObject* pai = nullptr);

    void FormShow();
    // The tile's caption: DESCRICAO + " (" + VALOR "#,##0.00" + ")".
    QString Legenda(int i) const;
    void Escolhe(int i);

    QString Codigo;
    QList<OpcaoProduto> Opcoes;
    QString Texto;
    double Preco = 0;
};

// "Selecione N opções obrigatórias": exactly N flavours of a pizza. The text is built
// "Meia A / Meia B"; the price is the highest flavour, or their average when
// `maiorPreco` is false (PIZZAMAIOR "NAO").
class TFrmSabores : public TelaDialogo {
    Q_OBJECT
public:
    TFrmSabores(const QString& codigo, int nSabores, bool maiorPreco, QObject* pai = nullptr);

    void FormShow();
    // Double click on a row.
    void Alterna(int i);
    // "Novo": checks the count and closes with OK.
    void Novo();
    QString Rodape() const { return QString::number(Sabores.size()) + " - registros"; }

    QString Codigo, Caption;
    int NSabores;
    bool MaiorPreco;
    QList<OpcaoProduto> Sabores;
    QString Texto;
    double Preco = 0;
};
