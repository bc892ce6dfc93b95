/*
 * Lays out the customer search from JanelaPesquisa's pieces: the search box with its Pesquisar
 * button, the results grid and the Confirmar/Cancela row. The base class binds and refreshes all
 * of them.
 */
#include "gui/checkout/dialogos/ImportaClienteView.h"

#include "checkout/dialogos/TFImportaCliente.h"
#include "gui/app/InteracaoQt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFImportaCliente, ImportaClienteView)

ImportaClienteView::ImportaClienteView(TFImportaCliente& tela, QWidget* pai)
    : JanelaPesquisa(tela, TFImportaCliente::Caption, pai) {
    auto* layout = new QVBoxLayout(this);
    auto* pesquisa = new QHBoxLayout;
    pesquisa->addWidget(new QLabel("Procura por:", this));
    pesquisa->addWidget(CampoLocaliza(this), 1);
    pesquisa->addWidget(BotaoLocaliza("Pesquisar"));
    layout->addLayout(pesquisa);
    layout->addWidget(GradeResultados(), 1);
    layout->addLayout(LinhaConfirmaCancela(tela));
    resize(720, 480);
    Vincula();
}
