#pragma once

#include "gui/cash/JanelaCaixa.h"

class QLineEdit;
class TFMovimentoAberto;

// "Movimento Aberto": the open session's operator types his password.
class MovimentoAbertoView : public JanelaCaixa {
    Q_OBJECT
public:
    explicit MovimentoAbertoView(TFMovimentoAberto& tela, QWidget* pai = nullptr);

protected:
    void Copia() override;
    bool Enter(const QString& controle) override;

private:
    TFMovimentoAberto& m_tela;
    QLineEdit* m_senha;
};
