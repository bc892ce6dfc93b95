#pragma once

#include <QDialog>

class QLineEdit;
class TFMovimentoAberto;

// "Movimento Aberto": the open session's operator types his password.
class MovimentoAbertoView : public QDialog {
    Q_OBJECT
public:
    explicit MovimentoAbertoView(TFMovimentoAberto& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    TFMovimentoAberto& m_tela;
    QLineEdit* m_senha;
};
