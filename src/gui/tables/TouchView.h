#pragma once

#include "gui/tables/JanelaMesa.h"

class QCheckBox;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTableView;
class TFrmTouch;

// The touch order screen: group tiles on the left, the chosen group's product tiles in
// the middle, the quantity with its numeric pad on the right, the table's lines and the
// function buttons below. Every control is large enough for a finger at 1024×768.
class TouchView : public JanelaMesa {
    Q_OBJECT
public:
    explicit TouchView(TFrmTouch& tela, QWidget* pai = nullptr);

protected:
    void Atualiza() override;
    void resizeEvent(QResizeEvent* evento) override;

private:
    void MontaGrupos();
    void MontaProdutos();
    int Colunas() const;
    TFrmTouch& m_tela;
    QGridLayout *m_grupos, *m_produtos;
    QLineEdit* m_quantidade;
    QCheckBox* m_meiaPizza;
    QTableView* m_grade;
    QLabel *m_consumo, *m_antecipado;
    int m_grupoMontado = -2;
    int m_gruposMontados = -1;
    int m_colunas = 0;
};
