#pragma once

#include "Util/Tela.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>

class ComandosCaixa;

// One row of the sale screen's item list.
struct TItemLista {
    QString CODIGO;
    QString DESCRICAO;
    QString UN;
    double QTDE = 0;
    double VALOR = 0;
    double TOTAL = 0;
    QString TRIB;
    int IMG = 0;
    QString X = "X";
    QString RESUL = "=";
    int ITEM = 0;
    QByteArray IMAGEM;
    QString CFOP;
    QString CST;
    QString NCM;
    QString CEST;
    QString SEQ;
    double DESCONTO = 0;
    double ACRESCIMO = 0;
    QString PROMO = "N";
};

// The item list of the sale screen (cdsProd): its columns in order, one row per item.
class TItensVenda : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna {
        CODIGO,
        DESCRICAO,
        UN,
        QTDE,
        VALOR,
        TOTAL,
        TRIB,
        IMG,
        X,
        RESUL,
        ITEM,
        IMAGEM,
        CFOP,
        CST,
        NCM,
        CEST,
        SEQ,
        DESCONTO,
        ACRESCIMO,
        PROMO,
        NumeroColunas
    };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : int(m_itens.size());
    }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : NumeroColunas; }
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    static QString NomeColuna(int coluna);
    const TItemLista& Item(int linha) const { return m_itens.at(linha); }
    void Adiciona(const TItemLista& item);
    void Remove(int linha);
    void Limpa();

private:
    QList<TItemLista> m_itens;
};

// The sale screen: the application's main window, open for the whole working
// life of the program. Its controls are the properties below; the view binds
// them and forwards keys. The sale itself is handled by the checkout rules that
// build on this screen.
class TFCaixa : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption NOTIFY Alterada)
    Q_PROPERTY(QString labelTitulo MEMBER labelTitulo NOTIFY Alterada)
    Q_PROPERTY(QString labelMensagens MEMBER labelMensagens NOTIFY Alterada)
    Q_PROPERTY(QString labelCaixa MEMBER labelCaixa NOTIFY Alterada)
    Q_PROPERTY(QString labelOperador MEMBER labelOperador NOTIFY Alterada)
    Q_PROPERTY(QString LabelCliente MEMBER LabelCliente NOTIFY Alterada)
    Q_PROPERTY(QString edtNumeroNota MEMBER edtNumeroNota NOTIFY Alterada)
    Q_PROPERTY(QString editCodigo MEMBER editCodigo NOTIFY Alterada)
    Q_PROPERTY(QString EditQuantidade MEMBER EditQuantidade NOTIFY Alterada)
    Q_PROPERTY(QString editUnitario MEMBER editUnitario NOTIFY Alterada)
    Q_PROPERTY(QString editTotalItem MEMBER editTotalItem NOTIFY Alterada)
    Q_PROPERTY(QString labelDescricaoProduto MEMBER labelDescricaoProduto NOTIFY Alterada)
    Q_PROPERTY(QString editSubTotal MEMBER editSubTotal NOTIFY Alterada)
    Q_PROPERTY(QString EditDesconto MEMBER EditDesconto NOTIFY Alterada)
    Q_PROPERTY(QString EditAcrescimo MEMBER EditAcrescimo NOTIFY Alterada)
    Q_PROPERTY(QString labelTotalGeral MEMBER labelTotalGeral NOTIFY Alterada)
    Q_PROPERTY(QString LblItens MEMBER LblItens NOTIFY Alterada)
    Q_PROPERTY(QString labelComputador MEMBER labelComputador NOTIFY Alterada)
    Q_PROPERTY(QString labelHora MEMBER labelHora NOTIFY Alterada)
    Q_PROPERTY(QString labelData MEMBER labelData NOTIFY Alterada)
    Q_PROPERTY(QString labelIntegracao MEMBER labelIntegracao NOTIFY Alterada)
public:
    explicit TFCaixa(QObject* pai = nullptr);
    ~TFCaixa() override;

    // The keys, menus, timers and footer of the screen.
    ComandosCaixa& Comandos();

    void FormShow();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    TItensVenda cdsProd;
    QString UltimaMensagem;

    QString Caption, labelTitulo, labelMensagens, labelCaixa, labelOperador, LabelCliente, edtNumeroNota;
    QString editCodigo, EditQuantidade, editUnitario, editTotalItem, labelDescricaoProduto;
    QString editSubTotal, EditDesconto, EditAcrescimo, labelTotalGeral, LblItens;
    QString labelComputador, labelHora, labelData, labelIntegracao;

private:
    std::unique_ptr<ComandosCaixa> m_comandos;
};
