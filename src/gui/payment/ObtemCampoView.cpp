/*
 * Shows a line edit whose text belongs to a TFormObtemCampo: the box never edits itself. Each key
 * is offered first to TeclaPressionada, and printable text it declines goes one character at a
 * time to Digita. Every Alterada signal rewrites the box from Texto. Input-method and drop events
 * are swallowed so text can't arrive another way, and cancelling the dialog calls Cancelar.
 */
#include "gui/payment/ObtemCampoView.h"

#include "gui/app/InteracaoQt.h"
#include "gui/payment/BotoesDialogoTEF.h"
#include "payment/TFormObtemCampo.h"

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFormObtemCampo, ObtemCampoView)

ObtemCampoView::ObtemCampoView(TFormObtemCampo& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFormObtemCampo");
    setWindowTitle(m_tela.Titulo);
    auto* layout = new QVBoxLayout(this);
    auto* rotulo = new QLabel(m_tela.Titulo, this);
    rotulo->setObjectName("Titulo");
    rotulo->setWordWrap(true);
    layout->addWidget(rotulo);
    m_campo = new QLineEdit(this);
    m_campo->setObjectName("Edit");
    QFont fonte = m_campo->font();
    fonte.setPointSize(14);
    m_campo->setFont(fonte);
    m_campo->setMinimumWidth(360);
    // Read-only only blocks the box's own editing; the event filter still sees every key.
    m_campo->setReadOnly(m_tela.SomenteLeitura());
    // With no context menu there is no mouse route to paste.
    m_campo->setContextMenuPolicy(Qt::NoContextMenu);
    layout->addWidget(m_campo);

    layout->addLayout(BotoesDialogoTEF(*this, m_tela, "Cancel"));

    connect(&m_tela, &Tela::Alterada, this, &ObtemCampoView::Atualiza);
    m_campo->installEventFilter(this);
    Atualiza();
    m_campo->setFocus();
}

void ObtemCampoView::Atualiza() {
    m_campo->setText(m_tela.Texto());
    m_campo->setCursorPosition(int(m_campo->text().size()));
}

// The box does no editing of its own: keys and pasted text go to the view-model.
bool ObtemCampoView::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto != m_campo)
        return QDialog::eventFilter(objeto, evento);
    if (evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (m_tela.TeclaPressionada(tecla->key(), tecla->modifiers()))
            return true;
        const QString texto = tecla->text();
        // Only printable text typed without Ctrl reaches Digita: a plain "a" becomes Digita('a'),
        // while Ctrl+V types nothing unless TeclaPressionada handles it.
        if (!texto.isEmpty() && texto.at(0).isPrint() && !(tecla->modifiers() & Qt::ControlModifier))
            for (const QChar c : texto)
                m_tela.Digita(c);
        // Each key press is consumed even when nothing was typed, so QLineEdit's own Backspace,
        // paste and undo never run.
        return true;
    }
    if (evento->type() == QEvent::InputMethod || evento->type() == QEvent::Drop)
        return true;
    return QDialog::eventFilter(objeto, evento);
}

void ObtemCampoView::reject() {
    m_tela.Cancelar();
}
