#pragma once

#include <QDialog>

class QPlainTextEdit;
class TFStatusOperacional;

// The SAT status window: the text area with the device's values and "Fechar (ESC)".
class StatusOperacionalView : public QDialog {
    Q_OBJECT
public:
    explicit StatusOperacionalView(TFStatusOperacional& tela, QWidget* pai = nullptr);

protected:
    void showEvent(QShowEvent* evento) override;
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Atualiza();

    TFStatusOperacional& m_tela;
    QPlainTextEdit* m_memo;
    bool m_consultado = false;
};
