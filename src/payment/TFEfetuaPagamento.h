#pragma once

// "Efetua Pagamento": the payment screen of a sale.
//
// The sale screen opens it from IniciaEncerramentoVenda with the sale complete in
// GetSessao().VendaAtual (stored, with its items, totals and customer):
//
//     TFEfetuaPagamento pagamento(this);                 // this: the sale screen (may be null)
//     pagamento.FormaPagamentoDAV = idFormaDaPreVenda;   // 0 when the sale has no pre-sale
//     pagamento.ConcluiEncerramentoVenda = [this] { ConcluiEncerramentoVenda(); return UltimoDocumentoOk; };
//     pagamento.FormShow();
//     GetInteracao().AbreTelaModal(pagamento);
//     if (pagamento.Finalizada()) ...                    // paid: GetSessao().StatusCaixa is scAberto
//
// Finalising stores the payment lines and the paid header in one transaction and
// then runs ConcluiEncerramentoVenda (the fiscal document); the screen closes by
// itself. Leaving without paying (Esc) keeps the sale in progress
// (scVendaEmAndamento). ObservacaoVenda keeps the observations typed here. While the
// screen is open, every document the fiscal issuer reports issued gets its debt notes
// printed (ImprimeTermoCompromisso).

#include "Util/Tela.h"
#include "persistence/TVO.h"
#include "persistence/vo/TNfeFormaPagamentoVO.h"

#include <QAbstractTableModel>
#include <QStringList>
#include <functional>
#include <memory>

class TFCaixa;
class TEFPagamento;

// 14 random decimal digits, the code of a payment whose card data are typed by hand.
QString GeraCodigoAleatorio();

// One line of the payment grid (CDSValores).
struct TLinhaPagamento {
    QString DESCRICAO;
    double VALOR = 0; // net of change
    int INDICE_LISTA = 0;
    QString TEMTEF;
    QString NSU;
    QString REDE;
    QString DATA;
    int INDICETEF = -1;
    int QTDEPGTO = 0;
    QString FINALIZACAO;
    QString CNPJ;
    QString CODAUTORIZACAO;
    QString BANDEIRA;
};

// The payment grid GridValores: DESCRICAO and VALOR shown, the rest kept per line.
class TValoresPagamento : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { DESCRICAO, VALOR, NumeroColunas };
    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex& pai = {}) const override {
        return pai.isValid() ? 0 : int(m_linhas.size());
    }
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : NumeroColunas; }
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;

    const TLinhaPagamento& Linha(int linha) const { return m_linhas.at(linha); }
    int Quantidade() const { return int(m_linhas.size()); }
    void Adiciona(const TLinhaPagamento& linha);
    void Remove(int linha);
    void Limpa();

private:
    QList<TLinhaPagamento> m_linhas;
};

// The amounts of the payment screen.
struct TTotaisPagamento {
    double TotalVenda = 0;
    double Acrescimo = 0;
    double Desconto = 0;
    double TotalReceber = 0;
    double TotalRecebido = 0;
    double SaldoRestante = 0;
    double Troco = 0;
};

class TFEfetuaPagamento : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString labelTotalVenda MEMBER labelTotalVenda NOTIFY Alterada)
    Q_PROPERTY(QString labelAcrescimo MEMBER labelAcrescimo NOTIFY Alterada)
    Q_PROPERTY(QString labelDesconto MEMBER labelDesconto NOTIFY Alterada)
    Q_PROPERTY(QString labelTotalReceber MEMBER labelTotalReceber NOTIFY Alterada)
    Q_PROPERTY(QString labelTotalRecebido MEMBER labelTotalRecebido NOTIFY Alterada)
    Q_PROPERTY(QString labelAindaFalta MEMBER labelAindaFalta NOTIFY Alterada)
    Q_PROPERTY(QString labelTroco MEMBER labelTroco NOTIFY Alterada)
    Q_PROPERTY(QString EditValorPago MEMBER EditValorPago NOTIFY Alterada)
    Q_PROPERTY(QString Observacoes MEMBER Observacoes NOTIFY Alterada)
    Q_PROPERTY(QString LblMSG MEMBER LblMSG NOTIFY Alterada)
    Q_PROPERTY(QString TextoConfirmaValores MEMBER TextoConfirmaValores NOTIFY Alterada)
    Q_PROPERTY(bool panelConfirmaValores MEMBER panelConfirmaValores NOTIFY Alterada)
    Q_PROPERTY(int ComboTipoPagamento MEMBER ComboTipoPagamento NOTIFY Alterada)
    Q_PROPERTY(int CboFuncionario MEMBER CboFuncionario NOTIFY Alterada)
    Q_PROPERTY(int LinhaGrade MEMBER LinhaGrade NOTIFY Alterada)
    Q_PROPERTY(bool ControlesHabilitados MEMBER ControlesHabilitados NOTIFY Alterada)
    Q_PROPERTY(bool BotoesHabilitados MEMBER BotoesHabilitados NOTIFY Alterada)
    Q_PROPERTY(bool Habilitada MEMBER Habilitada NOTIFY Alterada)
    Q_PROPERTY(QString QRCodePagamento MEMBER QRCodePagamento NOTIFY Alterada)
    Q_PROPERTY(int Largura MEMBER Largura NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Efetua Pagamento";

    explicit TFEfetuaPagamento(TFCaixa* caixa = nullptr, QObject* pai = nullptr);
    ~TFEfetuaPagamento() override;

    // Seller and type lists, amounts of the sale, an empty list of lines.
    void FormShow();

    // Leaving the type list; false when the focus stays on it (an installment plan
    // that was cancelled). An installment type opens the installment screen.
    bool ComboTipoPagamentoExit();
    // Leaving "Valor Pago": asks to confirm the line while something is left to pay.
    void EditValorPagoExit();
    // "Sim": adds the line of the selected type and amount; finalises the sale when
    // nothing is left to pay. "Nao (Esc)" hides the question.
    void botaoSimClick();
    void botaoNaoClick();
    // F2: pays the whole balance with the selected type, when no line exists yet.
    void FechamentoRapido();
    // F5 to the grid; Del there removes the line LinhaGrade.
    void FocaGrade();
    void RemoveLinha(int linha);
    // Stores the payments and issues the fiscal document; false when the payments
    // could not be stored (the sale stays as it was).
    bool FinalizaVenda();
    // "Cancela (ESC)": leaves without paying.
    void Cancela();
    // "Confirmar (F12)": closes while PodeFechar.
    void Confirma();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    // Balance: sums the lines cutting after each addition; refreshes the labels.
    void VerificaSaldoRestante();

    // The type preselected in the list: the first cash type (code 01).
    static int TipoInicial(const ListaVO<TNfceTipoPagamentoVO>& tipos);

    bool Finalizada() const;
    const TTotaisPagamento& TotaisPagamento() const { return m_totais; }
    const ListaVO<TNfeFormaPagamentoVO>& ListaPagamentos() const { return m_pagamentos; }
    TValoresPagamento& CDSValores() { return m_valores; }
    bool PodeFechar() const { return m_podeFechar; }
    // The card lines' TEF (null until the first card line).
    TEFPagamento* TEF() const { return m_tef.get(); }
    // TEF events: the payment QR code (empty hides it), a message that closes by itself.
    void MostraQRCode(const QString& dados);
    void MensagemTemporizada(const QString& texto, int milissegundos);
    bool TefEmAndamento() const { return m_tefEmAndamento; }

    // The fiscal conclusion of the sale screen; answers UltimoDocumentoOk. Until it is
    // set, a paid sale stays stored as not issued, for the pending-sales check.
    std::function<bool()> ConcluiEncerramentoVenda;
    // The customer search offered by the installment screen (see TFParcelamento).
    std::function<bool(QString& nome, QString& cpfCnpj)> PesquisaCliente;

    int FormaPagamentoDAV = 0;
    QString ObservacaoVenda;
    bool UltimoDocumentoOk = false;

    QStringList TiposPagamento; // ComboTipoPagamento's items
    QStringList Vendedores;     // CboFuncionario's items
    QList<int> IdsVendedores;   // 0 for "NAO IDENTIFICADO"

    QString labelTotalVenda, labelAcrescimo, labelDesconto, labelTotalReceber, labelTotalRecebido;
    QString labelAindaFalta, labelTroco, EditValorPago, Observacoes, LblMSG, TextoConfirmaValores;
    bool panelConfirmaValores = false;
    int ComboTipoPagamento = -1;
    int CboFuncionario = 0;
    int LinhaGrade = -1;
    bool ControlesHabilitados = true; // type list and "Valor Pago"
    bool BotoesHabilitados = true;    // "Confirmar (F12)" and "Cancela (ESC)"
    bool Habilitada = true;           // off while the TEF client holds the keyboard
    QString QRCodePagamento;          // "qRCode para pagamento"
    int Largura = LarguraNormal;
    static constexpr int LarguraNormal = 771;
    static constexpr int LarguraQRCode = 1000;

private:
    void PreencheVendedores();
    void PreencheTiposPagamento();
    const TNfceTipoPagamentoVO* TipoSelecionado() const;
    void AtualizaRotulos();
    bool LeValorPago(double& valor);
    bool AbreParcelamento(const TNfceTipoPagamentoVO& tipo);
    bool RecusaLinha(const QString& mensagem);
    bool TransacaoTEF(const TNfceTipoPagamentoVO& tipo, double valor, TNfeFormaPagamentoVO& pagamento);
    void ConcluiTEF();
    bool DadosCartaoDigitados(TNfeFormaPagamentoVO& pagamento, const TNfceTipoPagamentoVO& tipo);
    void AceitaLinha(std::unique_ptr<TNfeFormaPagamentoVO> pagamento, const TNfceTipoPagamentoVO& tipo,
                     double valorPago);
    void GravaPagamentos();
    void Finaliza();
    void Fechar(int resultado);
    void LimpaDescricaoCaixa();
    int CasasValor() const;

    TFCaixa* m_caixa;
    std::unique_ptr<TEFPagamento> m_tef;
    TTotaisPagamento m_totais;
    double m_somaLinhas = 0;
    ListaVO<TNfeFormaPagamentoVO> m_pagamentos;
    TValoresPagamento m_valores;
    bool m_podeFechar = true;
    bool m_tefEmAndamento = false;
    int m_indiceTEF = -1;
    bool m_finalizada = false;
    bool m_fechada = false;
};
