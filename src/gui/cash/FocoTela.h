#pragma once

#include <QLineEdit>
#include <QPushButton>
#include <QString>
#include <QWidget>

// The child named as the control the view-model wants focused takes the focus; a
// text field gets its text selected, so what is typed replaces it.
inline void AplicaFoco(QWidget& janela, const QString& controle) {
    auto* alvo = janela.findChild<QWidget*>(controle);
    if (!alvo)
        return;
    alvo->setFocus();
    if (auto* campo = qobject_cast<QLineEdit*>(alvo))
        campo->selectAll();
}

// A button that does not take Enter as the window's default.
inline QPushButton* Botao(const QString& texto, const QString& nome, QWidget* pai) {
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    return botao;
}
