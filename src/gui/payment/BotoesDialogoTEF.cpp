/*
 * Builds the OK, cancel and Voltar row for a TEF client dialog and wires each button to the
 * matching DialogoTEF slot.
 */
#include "gui/payment/BotoesDialogoTEF.h"

#include "payment/DialogoTEF.h"

#include <QHBoxLayout>
#include <QPushButton>

QHBoxLayout* BotoesDialogoTEF(QWidget& janela, DialogoTEF& tela, const QString& cancelar) {
    // The layout has no parent, so the caller must add it to a layout of the window; the buttons
    // already belong to janela.
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* ok = new QPushButton("&OK", &janela);
    ok->setObjectName("BotaoOK");
    auto* cancela = new QPushButton(cancelar, &janela);
    cancela->setObjectName("BotaoCancelar");
    auto* voltar = new QPushButton("Voltar", &janela);
    voltar->setObjectName("BotaoVoltar");
    // BotaoVoltar is read only here, when the row is built.
    voltar->setVisible(tela.BotaoVoltar);
    for (QPushButton* b : {ok, cancela, voltar}) {
        b->setAutoDefault(false);
        botoes->addWidget(b);
    }
    QObject::connect(ok, &QPushButton::clicked, &tela, &DialogoTEF::OK);
    QObject::connect(cancela, &QPushButton::clicked, &tela, &DialogoTEF::Cancelar);
    QObject::connect(voltar, &QPushButton::clicked, &tela, &DialogoTEF::Voltar);
    return botoes;
}
