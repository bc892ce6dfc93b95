/*
 * Builds the daily password dialog for TFSenhaDiaria and wires it one way only. Each keystroke
 * goes to the view-model, and Ok and Cancelar call its Confirma and Cancela. It is a plain QDialog
 * rather than a JanelaDialogo, so it never reads the view-model back and handles keys the usual Qt
 * way.
 */
#include "gui/checkout/comandos/SenhaDiariaView.h"

#include "checkout/TFSenhaDiaria.h"
#include "gui/app/InteracaoQt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFSenhaDiaria, SenhaDiariaView)

SenhaDiariaView::SenhaDiariaView(TFSenhaDiaria& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFSenhaDiaria");
    setWindowTitle(TFSenhaDiaria::Caption);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(new QLabel(TFSenhaDiaria::Rotulo, this));
    auto* senha = new QLineEdit(this);
    senha->setObjectName("Senha");
    senha->setEchoMode(QLineEdit::Password);
    // Input is masked and capped at TamanhoMaximo characters, so longer text never reaches
    // DefineSenha.
    senha->setMaxLength(TFSenhaDiaria::TamanhoMaximo);
    layout->addWidget(senha);
    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* ok = new QPushButton("Ok", this);
    ok->setObjectName("btnOk");
    ok->setDefault(true);
    auto* cancelar = new QPushButton("Cancelar", this);
    cancelar->setObjectName("btnCancelar");
    botoes->addWidget(ok);
    botoes->addWidget(cancelar);
    layout->addLayout(botoes);

    // textEdited fires only on user edits, so the view-model gets exactly what was typed.
    connect(senha, &QLineEdit::textEdited, &m_tela, &TFSenhaDiaria::DefineSenha);
    connect(ok, &QPushButton::clicked, &m_tela, &TFSenhaDiaria::Confirma);
    connect(cancelar, &QPushButton::clicked, &m_tela, &TFSenhaDiaria::Cancela);
    senha->setFocus();
}
