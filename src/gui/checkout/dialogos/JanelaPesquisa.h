#pragma once

#include "gui/checkout/dialogos/JanelaDialogo.h"

class TelaPesquisa;

// The window of a search dialog: the search box and its button, and the grid of
// what was found, following the view-model. Enter in the box goes to the grid;
// Enter in the grid is the button "Confirmar (F12)".
class JanelaPesquisa : public JanelaDialogo {
    Q_OBJECT
public:
    JanelaPesquisa(TelaPesquisa& tela, const QString& titulo, QWidget* pai);

protected:
    // The search box "EditLocaliza", its button and the grid; the derived
    // constructor creates them where they stand, before Vincula.
    QLineEdit* CampoLocaliza(QWidget* pai);
    QPushButton* BotaoLocaliza(const QString& texto);
    QTableView* GradeResultados(bool destaque = false);

    bool Enter(const QString& controle) override;
    void Atualiza() override;

private:
    TelaPesquisa& m_tela;
    QLineEdit* m_localiza = nullptr;
    QTableView* m_grade = nullptr;
};
