#pragma once

#include <QDialog>

class TFormExibeMensagem;

// "Atenção": the TEF client's message with "OK", bound to TFormExibeMensagem.
class ExibeMensagemView : public QDialog {
    Q_OBJECT
public:
    explicit ExibeMensagemView(TFormExibeMensagem& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    TFormExibeMensagem& m_tela;
};
