#pragma once

#include "Util/Tela.h"
#include "payment/Parcelas.h"

#include <QAbstractTableModel>
#include <QDate>
#include <functional>

class TFParcelamento;

// The installment grid: Parcela, Vencimento, Valor. Edits of Vencimento and Valor go
// through the screen's rules (AlteraVencimento, AlteraValorParcela).
class TGradeParcelas : public QAbstractTableModel {
    Q_OBJECT
public:
    enum Coluna { Parcela_, Vencimento, Valor, NumeroColunas };
    explicit TGradeParcelas(TFParcelamento& tela);

    int rowCount(const QModelIndex& pai = {}) const override;
    int columnCount(const QModelIndex& pai = {}) const override { return pai.isValid() ? 0 : NumeroColunas; }
    QVariant data(const QModelIndex& indice, int papel = Qt::DisplayRole) const override;
    QVariant headerData(int secao, Qt::Orientation orientacao, int papel = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex& indice) const override;
    bool setData(const QModelIndex& indice, const QVariant& valor, int papel = Qt::EditRole) override;

    void Atualiza();

private:
    TFParcelamento& m_tela;
};

// "Geração de Contas a Receber": splits the rest of a sale into installments on the
// customer's account and stores the receivable when confirmed.
//
// The payment screen builds it with the amounts, calls FormShow and opens it
// modally; ModalResult mrOk means the receivable was stored (IdLancamento).
class TFParcelamento : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString editNome MEMBER editNome NOTIFY Alterada)
    Q_PROPERTY(QString editCPF MEMBER editCPF NOTIFY Alterada)
    Q_PROPERTY(QString ValorVenda MEMBER ValorVenda NOTIFY Alterada)
    Q_PROPERTY(QString ValorRecebido MEMBER ValorRecebido NOTIFY Alterada)
    Q_PROPERTY(QString RotuloAjuste MEMBER RotuloAjuste NOTIFY Alterada)
    Q_PROPERTY(QString ValorAjuste MEMBER ValorAjuste NOTIFY Alterada)
    Q_PROPERTY(QString ValorParcelar READ TextoValorParcelar NOTIFY Alterada)
    Q_PROPERTY(int qtdParcelas READ QuantidadeParcelas NOTIFY Alterada)
    Q_PROPERTY(QDate editVencimento READ Vencimento NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Geração de Contas a Receber";

    struct Dados {
        QString nome;
        QString cpfCnpj;
        QString valorVenda;    // "Valor da Venda" as the payment screen shows it
        QString valorRecebido; // "Valor Recebido"
        Currency valorParcelar;
        Currency desconto;
        Currency acrescimo;
        QString numeroVenda; // the sale number of the sale screen
    };

    explicit TFParcelamento(const Dados& dados, QObject* pai = nullptr);

    // 1 installment due in 30 days.
    void FormShow();

    // "Nº de Parcelas" and "1º Vencimento": each change generates the installments
    // again; a value out of range is refused with a notice (false) and changes nothing.
    bool DefineQuantidadeParcelas(int quantidade);
    bool DefineVencimento(const QDate& vencimento);
    int QuantidadeParcelas() const { return m_quantidade; }
    QDate Vencimento() const { return m_vencimento; }
    // QUANTIDADE_MAXIMA_PARCELA of the configuration (0 when not set: no limit).
    int QuantidadeMaxima() const;

    // Grid edits. A due date may not be in the past; a new value (Enter) spreads
    // what is left over the following installments.
    bool AlteraVencimento(int linha, const QDate& vencimento);
    bool AlteraValorParcela(int linha, const QString& texto);

    // Enter in "Nome": on to "CPF/CNPJ", or the customer search when it is empty.
    void editNomeEnter();
    void PesquisaClientes();
    // F12: checks, stores the receivable and closes; false when refused.
    bool Confirma();
    void Cancela();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    // The customer search of the sale (set by whoever opens the screen); it
    // identifies the sale's customer and answers its name and CPF/CNPJ.
    std::function<bool(QString& nome, QString& cpfCnpj)> PesquisaCliente;

    QString TextoValorParcelar() const;
    const QList<Parcela>& Parcelas() const { return m_parcelas; }
    Currency ValorParcelar() const { return m_valorParcelar; }
    TGradeParcelas& Grade() { return m_grade; }
    int IdLancamento() const { return m_idLancamento; }

    QString editNome, editCPF, ValorVenda, ValorRecebido, RotuloAjuste, ValorAjuste;

private:
    void Gera();
    bool LiberaCredito(int idCliente);
    QString NumeroDocumento() const;
    int GravaLancamento(int idCliente, const QString& documento);

    Currency m_valorParcelar;
    QString m_numeroVenda;
    int m_quantidade = 1;
    QDate m_vencimento;
    QList<Parcela> m_parcelas;
    TGradeParcelas m_grade;
    int m_idLancamento = 0;
};
