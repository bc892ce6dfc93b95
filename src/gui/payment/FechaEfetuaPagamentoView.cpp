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
    layout->setContentsMargins(0, 0, 0, 0);
    m_painel = new QLabel(m_tela.Texto(), this);
    m_painel->setObjectName("Panel1");
    m_painel->setAlignment(Qt::AlignCenter);
    m_painel->setAutoFillBackground(true);
    QFont fonte = m_painel->font();
    fonte.setPointSize(20);
    fonte.setBold(true);
    m_painel->setFont(fonte);
    layout->addWidget(m_painel);
    connect(&m_tela, &Tela::Alterada, this, &FechaEfetuaPagamentoView::Atualiza);
    Atualiza();
}

void FechaEfetuaPagamentoView::Atualiza() {
    QPalette paleta = m_painel->palette();
    paleta.setColor(QPalette::Window, m_tela.CorFundo);
    paleta.setColor(QPalette::WindowText, m_tela.CorTexto);
    m_painel->setPalette(paleta);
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
