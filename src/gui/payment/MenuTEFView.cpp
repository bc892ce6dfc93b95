/*
 * Shows the options of a TFormMenuTEF in a list and keeps the list's current row and the
 * view-model's ItemSelecionado in step in both directions. A row picked by the user goes to
 * Seleciona, and each Alterada signal pushes ItemSelecionado back into the list. Keys reaching the
 * list are offered to the view-model through an event filter, a double click confirms with OK, and
 * reject becomes Cancelar.
 */
#include "gui/payment/MenuTEFView.h"

#include "gui/app/InteracaoQt.h"
#include "gui/payment/BotoesDialogoTEF.h"
#include "payment/TFormMenuTEF.h"

#include <QKeyEvent>
#include <QListWidget>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFormMenuTEF, MenuTEFView)

MenuTEFView::MenuTEFView(TFormMenuTEF& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFormMenuTEF");
    setWindowTitle(m_tela.Titulo);
    auto* layout = new QVBoxLayout(this);
    m_opcoes = new QListWidget(this);
    m_opcoes->setObjectName("Opcoes");
    QFont fonte = m_opcoes->font();
    fonte.setPointSize(12);
    m_opcoes->setFont(fonte);
    m_opcoes->addItems(m_tela.Opcoes);
    m_opcoes->setMinimumWidth(420);
    layout->addWidget(m_opcoes);

    layout->addLayout(BotoesDialogoTEF(*this, m_tela, "Cancelar"));

    connect(m_opcoes, &QListWidget::currentRowChanged, this, [this](int linha) { m_tela.Seleciona(linha); });
    connect(m_opcoes, &QListWidget::itemDoubleClicked, &m_tela, &TFormMenuTEF::OK);
    connect(&m_tela, &Tela::Alterada, this, &MenuTEFView::Atualiza);
    m_opcoes->installEventFilter(this);
    Atualiza();
    m_opcoes->setFocus();
}

void MenuTEFView::Atualiza() {
    // The guard skips setCurrentRow when the rows already agree, so a redraw doesn't emit
    // currentRowChanged and call Seleciona again.
    if (m_opcoes->currentRow() != m_tela.ItemSelecionado)
        m_opcoes->setCurrentRow(m_tela.ItemSelecionado);
}

// Every key of the list goes to the view-model first (digits, Enter, Esc, arrows).
bool MenuTEFView::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_opcoes && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        if (m_tela.TeclaPressionada(tecla->key(), tecla->modifiers()))
            return true;
    }
    // Keys the view-model declines, and every other event, keep the list's normal handling, such
    // as arrow navigation.
    return QDialog::eventFilter(objeto, evento);
}

void MenuTEFView::reject() {
    m_tela.Cancelar();
}
