/*
 * Declares the card/PIX dialog, which holds its TFrminfoCartao by reference plus the flag combo
 * and cAut box.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class TFrminfoCartao;

// "Informações do Cartão / PIX", bound to TFrminfoCartao.
class InfoCartaoView : public QDialog {
    Q_OBJECT
public:
    explicit InfoCartaoView(TFrminfoCartao& tela, QWidget* pai = nullptr);

protected:
    void reject() override;

private:
    // Only a reference is held, so the view-model has to outlive the dialog.
    TFrminfoCartao& m_tela;
    QComboBox* m_bandeira;
    QLineEdit* m_caut;
};
