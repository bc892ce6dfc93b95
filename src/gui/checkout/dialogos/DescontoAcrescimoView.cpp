#include "gui/checkout/dialogos/DescontoAcrescimoView.h"

#include "checkout/dialogos/TFDescontoAcrescimo.h"
#include "gui/app/InteracaoQt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFDescontoAcrescimo, DescontoAcrescimoView)

DescontoAcrescimoView::DescontoAcrescimoView(TFDescontoAcrescimo& tela, QWidget* pai)
    : JanelaDialogo(tela, TFDescontoAcrescimo::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    m_operacao = new QComboBox(this);
    m_operacao->setObjectName("ComboOperacao");
    m_operacao->addItems(TFDescontoAcrescimo::Operacoes());
    m_entrada = new QLineEdit(this);
    m_entrada->setObjectName("EditEntrada");
    m_entrada->setAlignment(Qt::AlignRight);
    m_entrada->installEventFilter(this);
    campos->addRow("Operação", m_operacao);
    campos->addRow("Valor", m_entrada);
    layout->addLayout(campos);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    QPushButton* confirma = Botao("Confirmar (F12)", "btnConfirma");
    QPushButton* cancela = Botao("Cancela (ESC)", "btnCancela");
    botoes->addWidget(confirma);
    botoes->addWidget(cancela);
    layout->addLayout(botoes);

    connect(m_operacao, &QComboBox::currentIndexChanged, &m_tela, &TFDescontoAcrescimo::DefineOperacao);
    connect(m_entrada, &QLineEdit::textEdited, &m_tela, &TFDescontoAcrescimo::DefineEntrada);
    connect(confirma, &QPushButton::clicked, &m_tela, &TFDescontoAcrescimo::Confirma);
    connect(cancela, &QPushButton::clicked, &m_tela, &TFDescontoAcrescimo::Cancela);
    Vincula();
}

bool DescontoAcrescimoView::Enter(const QString& controle) {
    if (controle != "EditEntrada")
        return false;
    m_tela.Confirma();
    return true;
}

void DescontoAcrescimoView::Atualiza() {
    const QSignalBlocker bloqueio(m_operacao);
    m_operacao->setCurrentIndex(m_tela.ComboOperacao());
    if (m_entrada->text() != m_tela.EditEntrada())
        m_entrada->setText(m_tela.EditEntrada());
}

// The keypad's point is typed as the decimal comma.
bool DescontoAcrescimoView::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_entrada && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->text() == ".") {
        m_entrada->insert(",");
        m_tela.DefineEntrada(m_entrada->text());
        return true;
    }
    return JanelaDialogo::eventFilter(objeto, evento);
}
