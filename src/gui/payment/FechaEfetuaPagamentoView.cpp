/*
 * Shows a frameless notice at the end of a payment. A large centred text is read once from the
 * screen's Texto, and a line above it shows the received amount and the change; that line and the
 * colours are refreshed whenever the screen emits Alterada. The window places itself near the
 * bottom of its parent window. A click anywhere, Esc and a close request all go to the screen's
 * Clique.
 */
#include "gui/payment/FechaEfetuaPagamentoView.h"

#include "gui/app/InteracaoQt.h"
#include "payment/TFFechaEfetuaPagamento.h"

#include <QKeyEvent>
#include <QLabel>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFFechaEfetuaPagamento, FechaEfetuaPagamentoView)

FechaEfetuaPagamentoView::FechaEfetuaPagamentoView(TFFechaEfetuaPagamento& tela, QWidget* pai)
    : QDialog(pai, Qt::FramelessWindowHint), m_tela(tela) {
    setObjectName("TFFechaEfetuaPagamento");
    resize(520, 160);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(12, 8, 12, 8);
    m_valores = new QLabel(this);
    m_valores->setObjectName("labelValoresGaveta");
    m_valores->setAlignment(Qt::AlignCenter);
    QFont fonte = m_valores->font();
    fonte.setPointSize(16);
    fonte.setBold(true);
    m_valores->setFont(fonte);
    layout->addWidget(m_valores);
    m_painel = new QLabel(m_tela.Texto(), this);
    m_painel->setObjectName("Panel1");
    m_painel->setAlignment(Qt::AlignCenter);
    fonte.setPointSize(20);
    m_painel->setFont(fonte);
    layout->addWidget(m_painel, 1);
    connect(&m_tela, &Tela::Alterada, this, &FechaEfetuaPagamentoView::Atualiza);
    Atualiza();
}

// The colours go in a style sheet of the window's own: the program's visual style sets
// every widget's background and would hide a palette change.
void FechaEfetuaPagamentoView::Atualiza() {
    setStyleSheet(QString("QDialog#TFFechaEfetuaPagamento, QDialog#TFFechaEfetuaPagamento QLabel "
                          "{ background: %1; color: %2; }")
                      .arg(m_tela.CorFundo.name(), m_tela.CorTexto.name()));
    // Each part is added only when it has text. With TotalRecebido at 50,00 and an empty Troco,
    // the line reads just "Total Recebido: 50,00"; with both empty, the line is hidden.
    QStringList valores;
    if (!m_tela.TotalRecebido.isEmpty())
        valores << "Total Recebido: " + m_tela.TotalRecebido;
    if (!m_tela.Troco.isEmpty())
        valores << "Troco: " + m_tela.Troco;
    m_valores->setText(valores.join("     "));
    m_valores->setVisible(!valores.isEmpty());
}

// Over the lower part of the payment screen, below its amounts, so that "Total
// Recebido", "Saldo Restante" and "Troco" stay in view.
void FechaEfetuaPagamentoView::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    QWidget* pai = parentWidget() ? parentWidget()->window() : nullptr;
    if (!pai)
        return;
    const QRect area = pai->frameGeometry();
    // With the parent frame at 0,0 and 1024x768, the centre x is 511 and the bottom is 767. A
    // 520x160 window therefore goes to 251,599, which leaves 8 pixels above the bottom edge.
    move(area.center().x() - width() / 2, area.bottom() - height() - 8);
}

void FechaEfetuaPagamentoView::keyPressEvent(QKeyEvent* evento) {
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}

void FechaEfetuaPagamentoView::mousePressEvent(QMouseEvent*) {
    m_tela.Clique();
}

void FechaEfetuaPagamentoView::reject() {
    m_tela.Clique();
}
