/*
 * A dialog that moves a table's order to another table. "Da Mesa" starts with the form's DaMesa,
 * and the focus starts in "Para Mesa". Confirming writes both fields back to the TFrmTransfere and
 * calls its Concluir; "Fechar" only rejects the dialog.
 */
#include "gui/tables/TransfereView.h"

#include "gui/app/InteracaoQt.h"
#include "tables/TFrmTransfere.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

PDV_REGISTRA_TELA(TFrmTransfere, TransfereView)

TransfereView::TransfereView(TFrmTransfere& tela, QWidget* pai)
    : JanelaMesa(tela, TFrmTransfere::Caption, pai), m_tela(tela) {
    auto* layout = new QFormLayout(this);
    auto* de = new QLineEdit(tela.DaMesa, this);
    auto* para = new QLineEdit(this);
    de->setMinimumHeight(40);
    para->setMinimumHeight(40);
    layout->addRow("Da Mesa", de);
    layout->addRow("Para Mesa", para);
    auto* botoes = new QHBoxLayout;
    auto* concluir = Botao("Concluir", this);
    auto* fechar = Botao("Fechar", this);
    botoes->addWidget(concluir);
    botoes->addWidget(fechar);
    layout->addRow(botoes);
    // Clicking "Concluir" and pressing Enter in "Para Mesa" both run this. Both fields are copied
    // before Concluir, so the form always sees what is on screen, even if the user edited "Da
    // Mesa".
    auto confirma = [this, de, para] {
        m_tela.DaMesa = de->text();
        m_tela.ParaMesa = para->text();
        m_tela.Concluir();
    };
    connect(concluir, &QPushButton::clicked, this, confirma);
    connect(para, &QLineEdit::returnPressed, this, confirma);
    connect(fechar, &QPushButton::clicked, this, &QDialog::reject);
    para->setFocus();
}
