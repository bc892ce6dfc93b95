/*
 * Adds the single field EditEntrada to a dialog window. User edits go to DefineEntrada, Atualiza
 * writes EditEntrada back, and Enter in the field calls Confirma.
 */
#include "gui/checkout/dialogos/JanelaEntrada.h"

#include "checkout/dialogos/TelaEntrada.h"

#include <QLineEdit>

JanelaEntrada::JanelaEntrada(TelaEntrada& tela, const QString& titulo, QWidget* pai)
    : JanelaDialogo(tela, titulo, pai), m_tela(tela) {}

QLineEdit* JanelaEntrada::CriaEntrada() {
    m_entrada = new QLineEdit(this);
    m_entrada->setObjectName("EditEntrada");
    m_entrada->setAlignment(Qt::AlignRight);
    connect(m_entrada, &QLineEdit::textEdited, &m_tela, &TelaEntrada::DefineEntrada);
    return m_entrada;
}

bool JanelaEntrada::Enter(const QString& controle) {
    if (controle != "EditEntrada")
        return false;
    m_tela.Confirma();
    return true;
}

void JanelaEntrada::Atualiza() {
    MostraTexto(m_entrada, m_tela.EditEntrada());
}
