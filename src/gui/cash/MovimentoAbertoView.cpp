/*
 * Binds the open-session screen to TFMovimentoAberto. The title and the operator's login are shown
 * read-only and only the password can be edited, so Copia hands the model just Senha.
 */
#include "gui/cash/MovimentoAbertoView.h"

#include "cash/TFMovimentoAberto.h"
#include "gui/app/InteracaoQt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFMovimentoAberto, MovimentoAbertoView)

MovimentoAbertoView::MovimentoAbertoView(TFMovimentoAberto& tela, QWidget* pai)
    : JanelaCaixa(tela, TFMovimentoAberto::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(m_tela.Titulo, this);
    titulo->setObjectName("Titulo");
    titulo->setStyleSheet("font-weight: bold");
    layout->addWidget(titulo);
    layout->addWidget(new QLabel(TFMovimentoAberto::Instrucao, this));
    auto* form = new QFormLayout;
    auto* login = new QLabel(m_tela.Login, this);
    login->setObjectName("Login");
    m_senha = CampoSenha(this);
    form->addRow("Usuário", login);
    form->addRow("Senha", m_senha);
    layout->addLayout(form);
    layout->addLayout(LinhaConfirmaCancela());
    // The focus goes straight to the password here; SegueFoco is not called at construction,
    // though the base class still moves the focus on later Alterada signals.
    m_senha->setFocus();
}

bool MovimentoAbertoView::Enter(const QString& controle) {
    return m_tela.Enter(controle);
}

void MovimentoAbertoView::Copia() {
    m_tela.Senha = m_senha->text();
}
