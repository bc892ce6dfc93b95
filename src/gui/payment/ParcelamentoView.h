/*
 * Declares the installment dialog: the TFParcelamento reference, the widgets Atualiza refreshes,
 * and the name of the control last focused on the view-model's request.
 */
#pragma once

#include <QDialog>

class QDateEdit;
class QLabel;
class QLineEdit;
class QSpinBox;
class QTableView;
class TFParcelamento;

// "Geração de Contas a Receber", bound to TFParcelamento.
class ParcelamentoView : public QDialog {
    Q_OBJECT
public:
    explicit ParcelamentoView(TFParcelamento& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    void Atualiza();

    TFParcelamento& m_tela;
    QLineEdit* m_nome;
    QLineEdit* m_cpf;
    QLabel* m_valorVenda;
    QLabel* m_valorRecebido;
    QLabel* m_rotuloAjuste;
    QLabel* m_valorAjuste;
    QSpinBox* m_quantidade;
    QDateEdit* m_vencimento;
    QLabel* m_valorParcelar;
    QTableView* m_grade;
    // Object name from Foco that was last given focus; it starts empty, so the first Atualiza
    // always applies focus.
    QString m_focoAplicado;
};
