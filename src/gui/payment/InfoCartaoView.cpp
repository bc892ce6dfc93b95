/*
 * Builds a dialog that edits the card flag and the cAut code held by a TFrminfoCartao. Each user
 * edit is written straight into the view-model's Bandeira and edtCaut fields. Salvar, Fechar and
 * closing the window call the view-model's own slots, so the dialog keeps no state beyond its
 * widget pointers. Values are read from the view-model only once, here in the constructor.
 */
#include "gui/payment/InfoCartaoView.h"

#include "gui/app/InteracaoQt.h"
#include "payment/TFrminfoCartao.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrminfoCartao, InfoCartaoView)

InfoCartaoView::InfoCartaoView(TFrminfoCartao& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFrminfoCartao");
    setWindowTitle(TFrminfoCartao::Caption);
    auto* layout = new QVBoxLayout(this);
    auto* titulo = new QLabel(TFrminfoCartao::Titulo, this);
    QFont fonte = titulo->font();
    fonte.setBold(true);
    titulo->setFont(fonte);
    layout->addWidget(titulo);

    auto* form = new QFormLayout;
    m_bandeira = new QComboBox(this);
    m_bandeira->setObjectName("Bandeira");
    m_bandeira->addItems(TFrminfoCartao::Bandeiras());
    // On this non-editable combo, setCurrentText changes the selection only when Bandeira matches
    // one of the listed flags; otherwise the first flag stays selected.
    m_bandeira->setCurrentText(m_tela.Bandeira);
    m_caut = new QLineEdit(m_tela.edtCaut, this);
    m_caut->setObjectName("edtCaut");
    form->addRow("Bandeira", m_bandeira);
    form->addRow("Informe o cAut do comprovante de pagamento", m_caut);
    layout->addLayout(form);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* salvar = new QPushButton("Salvar", this);
    auto* fechar = new QPushButton("Fechar", this);
    // Fechar alone loses auto-default, so Enter pressed in a field can't land on it.
    fechar->setAutoDefault(false);
    botoes->addWidget(salvar);
    botoes->addWidget(fechar);
    layout->addLayout(botoes);

    connect(m_bandeira, &QComboBox::currentTextChanged, this,
            [this](const QString& t) { m_tela.Bandeira = t; });
    // textEdited fires only for user typing, so filling the box programmatically never writes
    // back.
    connect(m_caut, &QLineEdit::textEdited, this, [this](const QString& t) { m_tela.edtCaut = t; });
    connect(salvar, &QPushButton::clicked, &m_tela, &TFrminfoCartao::Salvar);
    connect(fechar, &QPushButton::clicked, &m_tela, &TFrminfoCartao::Fechar);
    // Focus and a full selection on the prefilled code let the first keystroke replace it.
    m_caut->setFocus();
    m_caut->selectAll();
}

// QDialog::reject is not called, so Esc or the close box do not hide the dialog here; what happens
// next is up to Fechar.
void InfoCartaoView::reject() {
    m_tela.Fechar();
}
