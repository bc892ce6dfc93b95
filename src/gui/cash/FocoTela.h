#pragma once

#include <QPushButton>
#include <QString>
#include <QWidget>

// The child named as the control the view-model wants focused takes the focus.
inline void AplicaFoco(QWidget& janela, const QString& controle) {
    if (auto* alvo = janela.findChild<QWidget*>(controle))
        alvo->setFocus();
}

// A button that does not take Enter as the window's default.
inline QPushButton* Botao(const QString& texto, const QString& nome, QWidget* pai) {
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    return botao;
}
