#include "gui/cash/MovimentoAbertoView.h"

#include "cash/TFMovimentoAberto.h"
#include "gui/app/InteracaoQt.h"
#include "gui/cash/FocoTela.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFMovimentoAberto, MovimentoAbertoView)

MovimentoAbertoView::MovimentoAbertoView(TFMovimentoAberto& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFMovimentoAberto");
    setWindowTitle(TFMovimentoAberto::Caption);
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(m_tela.Titulo, this);
    titulo->setObjectName("Titulo");
    titulo->setStyleSheet("font-weight: bold");
    layout->addWidget(titulo);
    layout->addWidget(new QLabel(TFMovimentoAberto::Instrucao, this));
    auto* form = new QFormLayout;
    auto* login = new QLabel(m_tela.Login, this);
    login->setObjectName("Login");
    m_senha = new QLineEdit(this);
    m_senha->setObjectName("Senha");
    m_senha->setEchoMode(QLineEdit::Password);
    form->addRow("Usuário", login);
    form->addRow("Senha", m_senha);
    layout->addLayout(form);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* confirma = Botao("Confirmar (F12)", "btnConfirma", this);
    auto* cancela = Botao("Cancela (ESC)", "btnCancela", this);
    botoes->addWidget(confirma);
    botoes->addWidget(cancela);
    layout->addLayout(botoes);
    connect(confirma, &QPushButton::clicked, this, [this] {
        m_tela.Senha = m_senha->text();
        m_tela.ConfirmarClick();
    });
    connect(cancela, &QPushButton::clicked, &m_tela, &TFMovimentoAberto::Cancela);
    connect(&m_tela, &Tela::Alterada, this, [this] { AplicaFoco(*this, m_tela.Foco()); });
    m_senha->setFocus();
}

void MovimentoAbertoView::keyPressEvent(QKeyEvent* evento) {
    m_tela.Senha = m_senha->text();
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}

void MovimentoAbertoView::reject() {
    m_tela.Cancela();
}
