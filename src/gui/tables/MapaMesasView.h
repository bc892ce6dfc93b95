#pragma once

#include "gui/tables/JanelaMesa.h"

class QLabel;
class TFrmMesas;
class PainelMesas;

// "Controle de Mesas": the table icons laid out by TFrmMesas, its message line and status bar.
class MapaMesasView : public JanelaMesa {
    Q_OBJECT
public:
    explicit MapaMesasView(TFrmMesas& tela, QWidget* pai = nullptr);

protected:
    void Atualiza() override;
    void showEvent(QShowEvent* evento) override;

private:
    TFrmMesas& m_tela;
    PainelMesas* m_painel;
    QLabel* m_mensagem;
    QList<QLabel*> m_paineis;
    bool m_construido = false;
};
