/*
 * Builds the discount-or-surcharge window on JanelaEntrada: an operations combo above the shared
 * value field. The combo pushes its index to the view-model. Atualiza sets it back under a signal
 * blocker before the base refreshes the field. An event filter turns a typed point into a comma.
 */
#include "gui/checkout/dialogos/DescontoAcrescimoView.h"

#include "checkout/dialogos/TFDescontoAcrescimo.h"
#include "gui/app/InteracaoQt.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFDescontoAcrescimo, DescontoAcrescimoView)

DescontoAcrescimoView::DescontoAcrescimoView(TFDescontoAcrescimo& tela, QWidget* pai)
    : JanelaEntrada(tela, TFDescontoAcrescimo::Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    auto* campos = new QFormLayout;
    m_operacao = new QComboBox(this);
    m_operacao->setObjectName("ComboOperacao");
    m_operacao->addItems(TFDescontoAcrescimo::Operacoes());
    m_entrada = CriaEntrada();
    m_entrada->installEventFilter(this);
    campos->addRow("Operação", m_operacao);
    campos->addRow("Valor", m_entrada);
    layout->addLayout(campos);
    layout->addLayout(LinhaConfirmaCancela(m_tela));

    // currentIndexChanged also fires on programmatic changes, which is why Atualiza blocks the
    // combo.
    connect(m_operacao, &QComboBox::currentIndexChanged, &m_tela, &TFDescontoAcrescimo::DefineOperacao);
    Vincula();
}

void DescontoAcrescimoView::Atualiza() {
    const QSignalBlocker bloqueio(m_operacao);
    m_operacao->setCurrentIndex(m_tela.ComboOperacao());
    JanelaEntrada::Atualiza();
}

// The keypad's point is typed as the decimal comma.
bool DescontoAcrescimoView::eventFilter(QObject* objeto, QEvent* evento) {
    if (objeto == m_entrada && evento->type() == QEvent::KeyPress &&
        static_cast<QKeyEvent*>(evento)->text() == ".") {
        m_entrada->insert(",");
        // insert does not emit textEdited, so the new text is handed over directly; returning true
        // keeps the point out of the field.
        m_tela.DefineEntrada(m_entrada->text());
        return true;
    }
    return JanelaEntrada::eventFilter(objeto, evento);
}
