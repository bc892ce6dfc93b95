/*
 * Implements the behaviour shared by the cash dialogs. It builds the confirm/cancel row, the
 * password field and the manager group, and it keeps the focus on the control the model names. Its
 * key routing copies the fields, then offers the key in turn to a focused button, to the
 * subclass's Enter, to the model, and finally turns a leftover Enter into a move to the next
 * control.
 */
#include "gui/cash/JanelaCaixa.h"

#include "Util/TelaDialogo.h"
#include "gui/cash/FocoTela.h"

#include <QComboBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>

JanelaCaixa::JanelaCaixa(TelaConfirmacao& tela, const QString& titulo, QWidget* pai)
    : QDialog(pai), m_tela(tela) {
    // The window is named after the view-model's class.
    setObjectName(tela.metaObject()->className());
    setWindowTitle(titulo);
    // Every Alterada moves the focus to the control the model names at that moment.
    connect(&m_tela, &Tela::Alterada, this, &JanelaCaixa::SegueFoco);
}

QHBoxLayout* JanelaCaixa::LinhaBotoes(const QString& confirma, const QString& nomeConfirma,
                                      const QString& cancela, const QString& nomeCancela) {
    auto* linha = new QHBoxLayout;
    linha->addStretch();
    QPushButton* botaoConfirma = Botao(confirma, nomeConfirma, this);
    QPushButton* botaoCancela = Botao(cancela, nomeCancela, this);
    linha->addWidget(botaoConfirma);
    linha->addWidget(botaoCancela);
    // Copia runs before ConfirmarClick so the model confirms the values now in the widgets.
    connect(botaoConfirma, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.ConfirmarClick();
    });
    // Cancel goes straight to the model without copying the fields.
    connect(botaoCancela, &QPushButton::clicked, &m_tela, &TelaConfirmacao::Cancela);
    return linha;
}

QHBoxLayout* JanelaCaixa::LinhaConfirmaCancela() {
    return LinhaBotoes("Confirmar (F12)", "btnConfirma", "Cancela (ESC)", "btnCancela");
}

QLineEdit* JanelaCaixa::CampoSenha(QWidget* pai) {
    auto* senha = new QLineEdit(pai);
    senha->setObjectName("Senha");
    senha->setEchoMode(QLineEdit::Password);
    return senha;
}

JanelaCaixa::DadosGerente JanelaCaixa::CriaDadosGerente(const QString& nomeLogin, const QStringList& logins) {
    auto* grupo = new QGroupBox("Dados Gerente/Supervisor:", this);
    auto* form = new QFormLayout(grupo);
    auto* login = new QComboBox(grupo);
    login->setObjectName(nomeLogin);
    login->addItems(logins);
    QLineEdit* senha = CampoSenha(grupo);
    form->addRow("Login:", login);
    form->addRow("Senha:", senha);
    return {grupo, login, senha};
}

void JanelaCaixa::SegueFoco() {
    AplicaFoco(*this, m_tela.Foco());
}

void JanelaCaixa::keyPressEvent(QKeyEvent* evento) {
    // Copying on every key means whichever step handles the key sees the current field values.
    Copia();
    const bool enter = evento->key() == Qt::Key_Return || evento->key() == Qt::Key_Enter;
    QWidget* foco = focusWidget();
    // Enter on a focused button clicks it; buttons made by Botao are not auto-default, so QDialog
    // would not.
    if (auto* botao = qobject_cast<QPushButton*>(foco); enter && botao) {
        botao->click();
        return;
    }
    // Next, the subclass may claim Enter for the focused control by its object name.
    if (enter && foco && Enter(foco->objectName()))
        return;
    if (m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        return;
    // An Enter nobody claimed acts like Tab.
    if (enter) {
        focusNextChild();
        return;
    }
    // Leftover keys go to QDialog, whose Escape calls reject, which here is Cancela.
    QDialog::keyPressEvent(evento);
}

void JanelaCaixa::reject() {
    m_tela.Cancela();
}
