/*
 * Reads the typed amount when confirmed and closes with OK only if it converts to a number of zero
 * or more.
 */
#include "cash/TFValorReal.h"

#include "Util/Biblioteca.h"

TFValorReal::TFValorReal(const QString& caption, const QString& rotulo, QObject* pai)
    : TelaConfirmacao(pai), Caption(caption), LabelEntrada(rotulo) {
    DefineFoco("edtDescricao");
}

void TFValorReal::Confirma() {
    try {
        m_valor = LeNumero(EditEntrada.trimmed());
    } catch (const ErroConversao&) {
        // An unreadable amount becomes -1, so the one check below rejects it together with
        // negative input.
        m_valor = -1;
    }
    if (m_valor < 0) {
        MensagemAviso("Informe um Valor Válido!");
        DefineFoco("EditEntrada");
        return;
    }
    Fecha(mrOk);
}
