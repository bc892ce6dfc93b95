/*
 * Base dialog tied to a Tela view-model. The view-model's Alterada signal triggers Atualiza. Each
 * key first runs Copia and then goes to TeclaPressionada; Escape is handled only if that call
 * declines the key. Rejecting the dialog records mrCancel unless a result was already set.
 */
#include "gui/tables/JanelaMesa.h"

#include "Util/Tela.h"

#include <QKeyEvent>
#include <QPushButton>

JanelaMesa::JanelaMesa(Tela& tela, const QString& titulo, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setWindowTitle(titulo);
    // The object name is the view-model's class name.
    setObjectName(tela.metaObject()->className());
    connect(&tela, &Tela::Alterada, this, [this] { Atualiza(); });
}

QPushButton* JanelaMesa::Botao(const QString& texto, QWidget* pai) {
    auto* botao = new QPushButton(texto, pai);
    botao->setMinimumHeight(48);
    botao->setAutoDefault(false);
    return botao;
}

void JanelaMesa::keyPressEvent(QKeyEvent* evento) {
    // Copia runs before the key is offered, so the view-model handles the key with the current
    // text of the fields.
    Copia();
    if (m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        return;
    if (evento->key() == Qt::Key_Escape) {
        reject();
        return;
    }
    QDialog::keyPressEvent(evento);
}

void JanelaMesa::reject() {
    // A result set earlier through Fecha is kept; only a dialog closed without one becomes
    // mrCancel.
    if (m_tela.ModalResult() == Tela::mrNone)
        m_tela.Fecha(Tela::mrCancel);
    QDialog::reject();
}
