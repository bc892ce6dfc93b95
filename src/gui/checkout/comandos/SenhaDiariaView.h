#pragma once

#include <QDialog>

class TFSenhaDiaria;

// "Senha Diária": the password box of the administrator menu.
class SenhaDiariaView : public QDialog {
    Q_OBJECT
public:
    explicit SenhaDiariaView(TFSenhaDiaria& tela, QWidget* pai = nullptr);

private:
    TFSenhaDiaria& m_tela;
};
