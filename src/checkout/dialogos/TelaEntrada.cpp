/*
 * Holds the single text field of an entry dialog and refuses confirmation until the subclass's
 * EntradaValida accepts the text.
 */
#include "checkout/dialogos/TelaEntrada.h"

#include "Util/Biblioteca.h"

TelaEntrada::TelaEntrada(const QString& mensagemInvalida, QObject* pai)
    : TelaConfirmacao(pai), m_mensagemInvalida(mensagemInvalida) {}

void TelaEntrada::DefineEntrada(const QString& texto) {
    // Setting the same text again emits no Alterada.
    if (texto == m_entrada)
        return;
    m_entrada = texto;
    emit Alterada();
}

void TelaEntrada::Confirma() {
    if (!EntradaValida()) {
        MensagemAviso(m_mensagemInvalida, "Informação do Sistema", true);
        PedeFoco("EditEntrada");
        return;
    }
    Fecha(mrOk);
}
