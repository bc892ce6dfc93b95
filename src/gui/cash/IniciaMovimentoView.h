#pragma once

#include "gui/cash/JanelaCaixa.h"

class QComboBox;
class QLineEdit;
class QTableView;
class TFIniciaMovimento;

// "Inicia Movimento do Terminal de Caixa": login, password, shift and float.
class IniciaMovimentoView : public JanelaCaixa {
    Q_OBJECT
public:
    explicit IniciaMovimentoView(TFIniciaMovimento& tela, QWidget* pai = nullptr);

protected:
    void Copia() override;
    bool Enter(const QString& controle) override;

private:
    TFIniciaMovimento& m_tela;
    QComboBox* m_login;
    QLineEdit* m_senha;
    QTableView* m_turnos;
    QLineEdit* m_fundo;
};
