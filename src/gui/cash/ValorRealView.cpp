#include "gui/cash/ValorRealView.h"

#include "cash/TFValorReal.h"
#include "gui/app/InteracaoQt.h"
#include "gui/cash/FocoTela.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFValorReal, ValorRealView)

ValorRealView::ValorRealView(TFValorReal& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFValorReal");
    setWindowTitle(m_tela.Caption);
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_descricao = new QLineEdit(this);
    m_descricao->setObjectName("edtDescricao");
    m_valor = new QLineEdit(m_tela.EditEntrada, this);
    m_valor->setObjectName("EditEntrada");
    m_valor->setAlignment(Qt::AlignRight);
    form->addRow("Descrição  do lançamento", m_descricao);
    form->addRow(m_tela.LabelEntrada, m_valor);
    layout->addLayout(form);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* confirma = Botao("Confirmar (F12)", "btnConfirma", this);
    auto* cancela = Botao("Cancela (ESC)", "btnCancela", this);
    botoes->addWidget(confirma);
    botoes->addWidget(cancela);
    layout->addLayout(botoes);
    connect(confirma, &QPushButton::clicked, this, [this] {
        Copia();
        m_tela.Confirma();
    });
    connect(cancela, &QPushButton::clicked, &m_tela, &TFValorReal::Cancela);
    connect(&m_tela, &Tela::Alterada, this, [this] { AplicaFoco(*this, m_tela.Foco()); });
    AplicaFoco(*this, m_tela.Foco());
}

void ValorRealView::Copia() {
    m_tela.edtDescricao = m_descricao->text();
    m_tela.EditEntrada = m_valor->text();
}

void ValorRealView::keyPressEvent(QKeyEvent* evento) {
    Copia();
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}

void ValorRealView::reject() {
    m_tela.Cancela();
}
