#pragma once

#include <QDialog>

class QLabel;
class TFFechaEfetuaPagamento;

// The blinking "close the drawer" panel, bound to TFFechaEfetuaPagamento.
class FechaEfetuaPagamentoView : public QDialog {
    Q_OBJECT
public:
    explicit FechaEfetuaPagamentoView(TFFechaEfetuaPagamento& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void mousePressEvent(QMouseEvent* evento) override;
    void reject() override;

private:
    void Atualiza();

    TFFechaEfetuaPagamento& m_tela;
    QLabel* m_painel;
};
