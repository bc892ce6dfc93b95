#pragma once

#include <QDialog>

class QLabel;
class TFFechaEfetuaPagamento;

// The blinking "close the drawer" panel with the amount received and the change,
// bound to TFFechaEfetuaPagamento.
class FechaEfetuaPagamentoView : public QDialog {
    Q_OBJECT
public:
    explicit FechaEfetuaPagamentoView(TFFechaEfetuaPagamento& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void showEvent(QShowEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void reject() override;

private:
    void Atualiza();

    TFFechaEfetuaPagamento& m_tela;
    QLabel* m_painel;
    QLabel* m_valores;
};
