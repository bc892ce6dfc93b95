#pragma once

#include "gui/checkout/dialogos/JanelaDialogo.h"

class QLabel;
class QLineEdit;
class QTableView;
class TFrmF3Dav;

// "Listagem de DAV(s) não emitidos": today's pending pre-sales, "Nº do DAV" and the buttons.
class F3DavView : public JanelaDialogo {
    Q_OBJECT
public:
    F3DavView(TFrmF3Dav& tela, QWidget* pai = nullptr);

protected:
    bool Enter(const QString& controle) override;
    void Atualiza() override;

private:
    TFrmF3Dav& m_tela;
    QTableView* m_grade;
    QLineEdit* m_numero;
    QLabel* m_registros;
};
