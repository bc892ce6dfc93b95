/*
 * Shows the Colunas model of a TFrmColunas in a list with OK and Cancelar wired to Confirma and
 * Cancela. Keys are offered to the view-model first, and the dialog handles only those it
 * declines.
 */
#include "gui/reports/ColunasView.h"

#include "gui/app/InteracaoQt.h"
#include "reports/TFrmColunas.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QListView>
#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmColunas, ColunasView)

ColunasView::ColunasView(TFrmColunas& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFrmColunas");
    setWindowTitle(TFrmColunas::Caption);
    auto* layout = new QVBoxLayout(this);
    auto* lista = new QListView(this);
    lista->setObjectName("lstColunas");
    lista->setModel(&m_tela.Colunas());
    // With an empty model, index(0, 0) is invalid and the list starts with no current item.
    lista->setCurrentIndex(m_tela.Colunas().index(0, 0));
    layout->addWidget(lista);

    auto* botoes = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    botoes->button(QDialogButtonBox::Cancel)->setText("Cancelar");
    connect(botoes, &QDialogButtonBox::accepted, &m_tela, &TFrmColunas::Confirma);
    connect(botoes, &QDialogButtonBox::rejected, &m_tela, &TFrmColunas::Cancela);
    layout->addWidget(botoes);
    resize(260, 360);
}

void ColunasView::keyPressEvent(QKeyEvent* evento) {
    // A declined key reaches QDialog, so Esc still calls reject, and thus the button box's Cancela
    // is not involved.
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}
