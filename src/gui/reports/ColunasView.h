#pragma once

#include <QDialog>

class TFrmColunas;

// The column chooser window: a list of the grid's column titles with ticks, OK and Cancel.
class ColunasView : public QDialog {
    Q_OBJECT
public:
    explicit ColunasView(TFrmColunas& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    TFrmColunas& m_tela;
};
