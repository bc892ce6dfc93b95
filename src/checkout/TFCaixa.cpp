#include "checkout/TFCaixa.h"

#include "checkout/ComandosCaixa.h"

#include <QLocale>

namespace {

QString Numero(double valor, int casas) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', casas);
}

} // namespace

QString TItensVenda::NomeColuna(int coluna) {
    static const char* const nomes[] = {
        "CODIGO", "DESCRICAO", "UN",   "QTDE", "VALOR", "TOTAL", "TRIB", "IMG",      "X",         "RESUL",
        "ITEM",   "IMAGEM",    "CFOP", "CST",  "NCM",   "CEST",  "SEQ",  "DESCONTO", "ACRESCIMO", "PROMO"};
    return coluna >= 0 && coluna < NumeroColunas ? nomes[coluna] : QString();
}

QVariant TItensVenda::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= m_itens.size())
        return {};
    const TItemLista& i = m_itens[indice.row()];
    if (papel == Qt::TextAlignmentRole) {
        const int c = indice.column();
        return c == QTDE || c == VALOR || c == TOTAL ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                     : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    switch (indice.column()) {
    case CODIGO:
        return i.CODIGO;
    case DESCRICAO:
        return i.DESCRICAO;
    case UN:
        return i.UN;
    case QTDE:
        return papel == Qt::DisplayRole ? QVariant(Numero(i.QTDE, 3)) : QVariant(i.QTDE);
    case VALOR:
        return papel == Qt::DisplayRole ? QVariant(Numero(i.VALOR, 2)) : QVariant(i.VALOR);
    case TOTAL:
        return papel == Qt::DisplayRole ? QVariant(Numero(i.TOTAL, 2)) : QVariant(i.TOTAL);
    case TRIB:
        return i.TRIB;
    case IMG:
        return i.IMG;
    case X:
        return i.X;
    case RESUL:
        return i.RESUL;
    case ITEM:
        return i.ITEM;
    case IMAGEM:
        return i.IMAGEM;
    case CFOP:
        return i.CFOP;
    case CST:
        return i.CST;
    case NCM:
        return i.NCM;
    case CEST:
        return i.CEST;
    case SEQ:
        return i.SEQ;
    case DESCONTO:
        return i.DESCONTO;
    case ACRESCIMO:
        return i.ACRESCIMO;
    case PROMO:
        return i.PROMO;
    }
    return {};
}

QVariant TItensVenda::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    return NomeColuna(secao);
}

void TItensVenda::Adiciona(const TItemLista& item) {
    beginInsertRows({}, int(m_itens.size()), int(m_itens.size()));
    m_itens << item;
    endInsertRows();
}

void TItensVenda::Remove(int linha) {
    beginRemoveRows({}, linha, linha);
    m_itens.removeAt(linha);
    endRemoveRows();
}

void TItensVenda::Limpa() {
    beginResetModel();
    m_itens.clear();
    endResetModel();
}

TFCaixa::~TFCaixa() = default;

TFCaixa::TFCaixa(QObject* pai) : Tela(pai), m_comandos(std::make_unique<ComandosCaixa>(*this)) {
    connect(&cdsProd, &QAbstractItemModel::rowsInserted, this, [this] {
        LblItens = QString::number(cdsProd.rowCount());
        emit Alterada();
    });
    connect(&cdsProd, &QAbstractItemModel::rowsRemoved, this, [this] {
        LblItens = QString::number(cdsProd.rowCount());
        emit Alterada();
    });
    connect(&cdsProd, &QAbstractItemModel::modelReset, this, [this] {
        LblItens = QString::number(cdsProd.rowCount());
        emit Alterada();
    });
}

ComandosCaixa& TFCaixa::Comandos() {
    return *m_comandos;
}

void TFCaixa::FormShow() {
    m_comandos->FormShow();
}

bool TFCaixa::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    return m_comandos->TeclaPressionada(tecla, modificadores);
}
