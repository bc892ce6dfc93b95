/*
 * Login form: a combo filled from Usuarios, a masked password field and an "Acessar" button. The
 * button and Enter in the password field run the same step. That step copies the user and password
 * into TFrmOperador, empties the field and then calls Acessar.
 */
#include "gui/tables/OperadorView.h"

#include "gui/app/InteracaoQt.h"
#include "tables/TFrmOperador.h"

#include <QComboBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>

PDV_REGISTRA_TELA(TFrmOperador, OperadorView)

OperadorView::OperadorView(TFrmOperador& tela, QWidget* pai)
    : JanelaMesa(tela, TFrmOperador::Caption, pai), m_tela(tela) {
    auto* layout = new QFormLayout(this);
    auto* usuario = new QComboBox(this);
    usuario->addItems(tela.Usuarios);
    usuario->setMinimumHeight(40);
    auto* senha = new QLineEdit(this);
    senha->setEchoMode(QLineEdit::Password);
    senha->setMinimumHeight(40);
    auto* acessar = Botao("Acessar", this);
    layout->addRow("Selecione um Usuário", usuario);
    layout->addRow("Senha", senha);
    layout->addRow(acessar);
    auto confirma = [this, usuario, senha] {
        m_tela.Usuario = usuario->currentText();
        m_tela.Senha = senha->text();
        // The field is emptied before Acessar, so it is blank again whatever the result of the
        // attempt.
        senha->clear();
        m_tela.Acessar();
    };
    connect(acessar, &QPushButton::clicked, this, confirma);
    connect(senha, &QLineEdit::returnPressed, this, confirma);
    // Focus starts on the password, so the operator can type and press Enter without touching the
    // combo.
    senha->setFocus();
}
