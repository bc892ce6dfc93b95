/*
 * Shows the TEF client's message in a wrapping 12-point label, with an OK button wired to the
 * screen's OK. The text is read once, when the window is built.
 */
#include "gui/payment/ExibeMensagemView.h"

#include "gui/app/InteracaoQt.h"
#include "payment/TFormExibeMensagem.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFormExibeMensagem, ExibeMensagemView)

ExibeMensagemView::ExibeMensagemView(TFormExibeMensagem& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFormExibeMensagem");
    setWindowTitle(TFormExibeMensagem::Caption);
    auto* layout = new QVBoxLayout(this);
    auto* texto = new QLabel(m_tela.Mensagem, this);
    texto->setWordWrap(true);
    QFont fonte = texto->font();
    fonte.setPointSize(12);
    texto->setFont(fonte);
    layout->addWidget(texto);
    auto* ok = new QPushButton("OK", this);
    layout->addWidget(ok, 0, Qt::AlignHCenter);
    connect(ok, &QPushButton::clicked, &m_tela, &TFormExibeMensagem::OK);
    ok->setFocus();
}

// Every key goes to the screen and none reaches QDialog, so Esc and Enter act only through
// TeclaPressionada.
void ExibeMensagemView::keyPressEvent(QKeyEvent* evento) {
    m_tela.TeclaPressionada(evento->key(), evento->modifiers());
}

// Closing the window counts as pressing OK.
void ExibeMensagemView::reject() {
    m_tela.OK();
}
