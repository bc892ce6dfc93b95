#pragma once

#include <QDialog>

class TFrmFuncoes;

// "Menu Principal": a panel per function with its key, and "Sair (Esc)".
class FuncoesView : public QDialog {
    Q_OBJECT
public:
    explicit FuncoesView(TFrmFuncoes& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    TFrmFuncoes& m_tela;
};
