#pragma once

#include <QDialog>

class QLineEdit;
class TFValorReal;

// The value window of withdrawals and supplies.
class ValorRealView : public QDialog {
    Q_OBJECT
public:
    explicit ValorRealView(TFValorReal& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    void Copia();
    TFValorReal& m_tela;
    QLineEdit* m_descricao;
    QLineEdit* m_valor;
};
