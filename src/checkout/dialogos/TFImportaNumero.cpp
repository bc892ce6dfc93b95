#include "checkout/dialogos/TFImportaNumero.h"

#include "Util/Biblioteca.h"

namespace {

std::optional<int> LeInteiro(const QString& texto) {
    const QString numero = texto.trimmed();
    if (numero.isEmpty())
        return 0;
    bool ok = false;
    const int valor = numero.toInt(&ok);
    if (!ok)
        return std::nullopt;
    return valor;
}

} // namespace

TFImportaNumero::TFImportaNumero(QObject* pai) : TelaConfirmacao(pai) {
    PedeFoco("EditEntrada");
}

void TFImportaNumero::DefineEntrada(const QString& texto) {
    if (texto == m_entrada)
        return;
    m_entrada = texto;
    emit Alterada();
}

int TFImportaNumero::Valor() const {
    return LeInteiro(m_entrada).value_or(0);
}

void TFImportaNumero::Confirma() {
    if (!LeInteiro(m_entrada)) {
        MensagemAviso("Informe um número inteiro.", "Informação do Sistema", true);
        PedeFoco("EditEntrada");
        return;
    }
    Fecha(mrOk);
}
