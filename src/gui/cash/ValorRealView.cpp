/*
 * Builds the value window for a TFValorReal screen: an empty description line and a right-aligned
 * value line that starts with the screen's EditEntrada and uses the screen's own label, followed
 * by the base window's confirm and cancel row. Copia writes both texts back into the screen's
 * edtDescricao and EditEntrada fields.
 */
#include "gui/cash/ValorRealView.h"

#include "cash/TFValorReal.h"
#include "gui/app/InteracaoQt.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFValorReal, ValorRealView)

ValorRealView::ValorRealView(TFValorReal& tela, QWidget* pai)
    : JanelaCaixa(tela, tela.Caption, pai), m_tela(tela) {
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
    layout->addLayout(LinhaConfirmaCancela());
    SegueFoco();
}

void ValorRealView::Copia() {
    m_tela.edtDescricao = m_descricao->text();
    m_tela.EditEntrada = m_valor->text();
}
