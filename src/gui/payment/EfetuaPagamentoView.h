#pragma once

#include <QDialog>

class QComboBox;
class QFrame;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QTableView;
class TFEfetuaPagamento;

// "Efetua Pagamento": amounts, type and amount of a payment, the lines, the seller,
// the observations and the question panel, bound to TFEfetuaPagamento.
class EfetuaPagamentoView : public QDialog {
    Q_OBJECT
public:
    explicit EfetuaPagamentoView(TFEfetuaPagamento& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    QLabel* Valor(const QString& nome);
    void Atualiza();

    TFEfetuaPagamento& m_tela;
    QLabel *m_totalVenda, *m_acrescimo, *m_desconto, *m_totalReceber, *m_totalRecebido, *m_aindaFalta,
        *m_troco;
    QComboBox* m_tipos;
    QLineEdit* m_valorPago;
    QTableView* m_grade;
    QComboBox* m_vendedores;
    QPlainTextEdit* m_observacoes;
    QFrame* m_painel;
    QLabel* m_pergunta;
    QPushButton* m_sim;
    QLabel* m_mensagem;
    QPushButton* m_confirmar;
    QPushButton* m_cancelar;
    QLabel* m_qrCode;
    QString m_qrCodeMostrado;
    QString m_focoAplicado;
};
