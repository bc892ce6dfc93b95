#pragma once

#include "Util/Tela.h"
#include "checkout/VendaFiscal.h"

#include <QAbstractTableModel>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <functional>
#include <memory>

class ComandosCaixa;
class DecodificadorEtiqueta;
class TNfeDetalheVO;
class VendaGravacao;
class QSqlRecord;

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
// The description is drawn red when it carries the CEST warning, blue when the item
// was sold on promotion, black otherwise; the quantity with four decimals.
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
    // The colour of a row's description: red, blue (0, 128, 192) or black.
    static QColor CorDescricao(const TItemLista& item);

    const TItemLista& Item(int linha) const { return m_itens.at(linha); }
    void Adiciona(const TItemLista& item);
    void Remove(int linha);
    void Limpa();
    // ITEM = 1..n and SEQ the same with three digits.
    void Renumera();

private:
    QList<TItemLista> m_itens;
};

// The running totals of the sale on the screen; all zero while idle.
struct TTotaisVenda {
    int ContadorItens = 0; // number given to the last item added; only grows during a sale
    double SomaItens = 0;
    double Desconto = 0;
    double Acrescimo = 0;
    double ValorIcms = 0;
    double BaseIcms = 0; // items added at the code line only
};

// The choices of the discount and surcharge dialog, by position.
enum class OperacaoDescontoAcrescimo {
    DescontoDinheiro = 0,
    DescontoPercentual = 1,
    AcrescimoDinheiro = 2,
    AcrescimoPercentual = 3,
    Nenhuma = 4,
    Cancelar = 5,
    ValorFinal = 6,
};

// The sale screen: the application's main window, open for the whole working
// life of the program. Its controls are the properties below; the view binds
// them and forwards keys. It holds at most one sale, the session's VendaAtual,
// written to the local database while it grows.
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
    Q_PROPERTY(QString labelDataComemorativa MEMBER labelDataComemorativa NOTIFY Alterada)
    Q_PROPERTY(bool ControlesVendaHabilitados MEMBER ControlesVendaHabilitados NOTIFY Alterada)
    Q_PROPERTY(int LinhaSelecionada MEMBER LinhaSelecionada NOTIFY Alterada)
public:
    explicit TFCaixa(QObject* pai = nullptr);
    ~TFCaixa() override;

    // The keys, menus, timers and footer of the screen.
    ComandosCaixa& Comandos();

    void FormShow();
    // Gives the focus back to the code line.
    void FocaCodigo() { DefineFoco("editCodigo"); }
    // The same with its text selected, so that the next scan replaces a refused code.
    void FocaCodigoSelecionado() {
        DefineFoco("editCodigo");
        emit SelecionaCodigo();
    }
    // Enter in the code line is the sale's; every other key goes to the commands.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

signals:
    // The code line's text is to be selected (after FocaCodigoSelecionado).
    void SelecionaCodigo();

public:
    // ------------------------------------------------ The sale and its totals

    // Idle look; frees the sale in memory. Does not change StatusCaixa.
    void TelaPadrao();
    // Zeroes the counters of a new sale (not the discount and surcharge).
    void ParametrosIniciaisVenda();
    // Creates the header in memory with a newly drawn number, when there is none.
    void InstanciaVendaAtual();
    // Stores the header and puts the screen in scVendaEmAndamento; false without a cash session.
    bool IniciaVenda();
    // Copies the running totals into the header (discount and surcharge as their net) and shows them.
    void AtualizaTotais();
    // Opens the discount and surcharge dialog and applies the choice confirmed.
    void DescontoOuAcrescimo();
    // The rule behind the dialog; false (with the message shown) when refused.
    bool AplicaDescontoOuAcrescimo(int operacao, double valor);
    // Asks, then removes the item on the selected row (LinhaSelecionada).
    void ExcluiItemSelecionado();
    void IdentificaCliente();
    void IdentificaVendedor();
    // Lets the operator pick a stored sale and rebuilds it.
    void RecuperarVenda();
    // Loads the stored sale with this ID and rebuilds it on the screen; false when not found.
    bool RecuperaVendaGravada(int idVenda);
    // Loads the pending pre-sales "12|13|..." into a sale.
    void CarregaDAV(const QString& numeros);
    // Checks the sale and opens the payment screen.
    void IniciaEncerramentoVenda();
    void HabilitaControlesVenda(bool habilita = true);
    void DesabilitaControlesVenda() { HabilitaControlesVenda(false); }

    // ------------------------------------------------ Code entry

    // Enter in the code line: quantity prefix "q*code", blank line = product search.
    void ConfirmaCodigo();
    void IniciaVendaDeItens();
    // Finds the product of ItemEmVenda for a text (GTIN, weighed label, description).
    // False when the entry must end.
    bool DesmembraCodigoDigitado(const QString& texto);
    // Sets the product of ItemEmVenda to the product of that code and kind
    // (2 GTIN, 4 ID); false when none.
    bool ConsultaProduto(const QString& codigo, int tipo);
    // Copies the product from the back office when the local table lacks it.
    void ImportaProdutoRetaguarda(const QString& codigo);
    // The back office's price for that quantity: PROMOCAO while the promotion holds.
    double PrecoPromocional(const QString& codigo, double quantidade);
    // Composes, checks, taxes, stores and lists ItemEmVenda; false when refused.
    bool VendeItem();
    void CompoeItemParaVenda();
    void ImprimeItemBobina();
    void MensagemDeProdutoNaoEncontrado();
    // Opens the product search, preset with the text.
    void LocalizaProduto(const QString& textoBusca = {});

    // The product picture of a code (back office TBPRODUTO.IMAGEM); empty when none.
    QByteArray ImagemProduto(const QString& codigo);

    TItensVenda cdsProd;
    TTotaisVenda TotaisVenda;
    std::unique_ptr<TNfeDetalheVO> ItemEmVenda;
    QString UltimaMensagem;
    bool BalancaLePeso = false;
    bool ControlesVendaHabilitados = true;
    int LinhaSelecionada = -1;
    // The payment form (FPGTO) of the pre-sale loaded; 0 when none.
    int FormaPagamentoDAV = 0;

    QString Caption, labelTitulo, labelMensagens, labelCaixa, labelOperador, LabelCliente, edtNumeroNota;
    QString editCodigo, EditQuantidade, editUnitario, editTotalItem, labelDescricaoProduto;
    QString editSubTotal, EditDesconto, EditAcrescimo, labelTotalGeral, LblItens;
    QString labelComputador, labelHora, labelData, labelIntegracao, labelDataComemorativa;

    // How the checkout reads a weight from its scale; the device layer sets it. Answers
    // the weight or throws when the scale does not answer. Unset: no scale.
    std::function<double(int timeoutMs)> LePesoBalanca;

private:
    struct ConfiguracaoVenda {
        bool lida = false;
        QString codificacao;
        QString aplicacao;
        QString cnpjCliente;
        int ambiente = 0;
        int processoEmissao = 0;
        QString versaoProcessoEmissao;
        int modeloBalanca = 0;
        int timeoutBalanca = 0;
    };
    const ConfiguracaoVenda& Configuracao();
    bool EmiteCFe();

    void Mensagem(const QString& texto, bool erro = false, const QString& titulo = "Informação do Sistema");
    void StatusLinha(const QString& texto);
    bool LeQuantidadePrefixo();
    bool EncontraProduto(const QString& codigo);
    bool PrecificaItem();
    void LeBalanca();
    bool DecodificaEtiqueta(const QString& etiqueta);
    bool ProcuraEmPesquisa(const QString& texto);
    void CopiaProduto(const QSqlRecord& produto);
    void CalculaIcmsItem();
    void CompoeItem(TNfeDetalheVO& item, const FiscalProduto& fiscal);
    void ImprimeItem(const TNfeDetalheVO& item);
    void RemoveItem(int posicao);
    void EncerraVendaVazia();
    void ReconstroiVenda();
    void CompletaVendaSemChave();
    void AbrePagamento();
    VendaGravacao& Gravacao();

    std::unique_ptr<ComandosCaixa> m_comandos;
    std::unique_ptr<VendaGravacao> m_gravacao;
    std::unique_ptr<DecodificadorEtiqueta> m_etiqueta;
    ConfiguracaoVenda m_configuracao;
    FiscalProduto m_fiscalItem;      // the tax columns of ItemEmVenda's product
    bool m_entradaEncerrada = false; // the lookup has already told the operator why it ended
    QHash<QString, QByteArray> m_imagens;
};
