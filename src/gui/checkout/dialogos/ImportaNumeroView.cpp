/*
 * Builds a one-number prompt on JanelaEntrada, with a label above the shared field. The title and
 * prompt are instance values re-read on each Atualiza, so one window can ask for different
 * numbers.
 */
#include "gui/checkout/dialogos/ImportaNumeroView.h"

#include "checkout/dialogos/TFImportaNumero.h"
#include "gui/app/InteracaoQt.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFImportaNumero, ImportaNumeroView)

ImportaNumeroView::ImportaNumeroView(TFImportaNumero& tela, QWidget* pai)
    : JanelaEntrada(tela, tela.Caption, pai), m_tela(tela) {
    auto* layout = new QVBoxLayout(this);
    m_rotulo = Rotulo("LabelEntrada");
    QLineEdit* entrada = CriaEntrada();
    // At most nine digits, with no sign or separator.
    entrada->setValidator(new QRegularExpressionValidator(QRegularExpression("[0-9]{0,9}"), entrada));
    layout->addWidget(m_rotulo);
    layout->addWidget(entrada);
    layout->addLayout(LinhaConfirmaCancela(m_tela));
    AplicaCorJanela();
    Vincula();
}

void ImportaNumeroView::Atualiza() {
    setWindowTitle(m_tela.Caption);
    m_rotulo->setText(m_tela.LabelEntrada);
    JanelaEntrada::Atualiza();
}
