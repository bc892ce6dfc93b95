/*
 * Builds the customer form from text fields, each bound to the TFIdentificaCliente property of the
 * same name. A user edit sets the property, and Atualiza reads every property back into its field.
 * Leaving the CPF/CNPJ field, or pressing Enter in it, calls the view-model.
 */
#include "gui/checkout/dialogos/IdentificaClienteView.h"

#include "checkout/dialogos/TFIdentificaCliente.h"
#include "gui/app/InteracaoQt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFIdentificaCliente, IdentificaClienteView)

IdentificaClienteView::IdentificaClienteView(TFIdentificaCliente& tela, QWidget* pai)
    : JanelaDialogo(tela, TFIdentificaCliente::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    QLineEdit* id = Campo("editIDCliente");
    // The ID accepts up to 12 characters, digits and dots only.
    id->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9.]{0,12}"), id));
    campos->addRow("ID", id);
    campos->addRow("Nome:", Campo("editNome"));
    QLineEdit* documento = Campo("editCpfCnpj");
    documento->setMaxLength(20);
    campos->addRow("CPF/CNPJ:", documento);
    campos->addRow("RG/IE:", Campo("Edit1"));
    campos->addRow("Endereço:", Campo("editEndereco", true));
    layout->addLayout(campos);

    QPushButton* localizar = Botao("Localizar (F2)", "btnLocalizar");
    QHBoxLayout* botoes = LinhaConfirmaCancela(m_tela);
    // Index 0 places Localizar before the stretch, at the left of the row.
    botoes->insertWidget(0, localizar);
    layout->addLayout(botoes);

    connect(documento, &QLineEdit::editingFinished, &m_tela, &TFIdentificaCliente::SaiCpfCnpj);
    connect(localizar, &QPushButton::clicked, &m_tela, &TFIdentificaCliente::Localizar);
    resize(480, sizeHint().height());
    Vincula();
}

// The property name is also the object name and the key in m_campos. Callers pass string literals,
// so the pointer captured by the lambda stays valid.
QLineEdit* IdentificaClienteView::Campo(const char* propriedade, bool somenteLeitura) {
    auto* campo = new QLineEdit(this);
    campo->setObjectName(propriedade);
    campo->setReadOnly(somenteLeitura);
    connect(campo, &QLineEdit::textEdited, this,
            [this, propriedade](const QString& texto) { m_tela.setProperty(propriedade, texto); });
    m_campos.insert(propriedade, campo);
    return campo;
}

// Only the CPF/CNPJ field has its own Enter; other controls fall through to the base routing.
bool IdentificaClienteView::Enter(const QString& controle) {
    if (controle != "editCpfCnpj")
        return false;
    m_tela.EnterCpfCnpj();
    return true;
}

// The read-only Endereço field is refreshed too; MostraTexto leaves alone any field whose text
// already matches.
void IdentificaClienteView::Atualiza() {
    for (auto campo = m_campos.cbegin(); campo != m_campos.cend(); ++campo)
        MostraTexto(campo.value(), m_tela.property(campo.key().constData()).toString());
}
