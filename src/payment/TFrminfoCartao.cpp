/*
 * Card or PIX data typed by hand: the constructor preselects a brand from the payment type's name
 * and presets the authorisation code, and Salvar closes with mrOk only when the code is not blank
 * and Bandeira is one of Bandeiras, storing the code trimmed.
 */
#include "payment/TFrminfoCartao.h"

#include "Util/Biblioteca.h"

TFrminfoCartao::TFrminfoCartao(const QString& tipoPagamento, const QString& codigoAutorizacao, QObject* pai)
    : Tela(pai), Bandeira(BandeiraDoTipo(tipoPagamento)), edtCaut(codigoAutorizacao) {
    DefineFoco("edtCaut");
}

const QStringList& TFrminfoCartao::Bandeiras() {
    static const QStringList bandeiras = {
        "AURA",     "ALELO",      "AMERICANEXPRESS", "BANESCARD", "CABAL",
        "CALCARD",  "CREDZ",      "DINERSCLUB",      "DISCOVER",  "ELO",
        "GOODCARD", "GREENCARD",  "HIPER",           "HIPERCARD", "JCB",
        "MAIS",     "MASTERCARD", "MAXVAN",          "POLICARD",  "REDECOMPRAS",
        "SODEXO",   "SOROCRED",   "TICKET",          "VALECARD",  "VEROCHEQUE",
        "VISA",     "VR"};
    return bandeiras;
}

QString TFrminfoCartao::BandeiraDoTipo(const QString& tipoPagamento) {
    // The match is a case-insensitive substring test in list order, so "hiper" gives "HIPER"
    // before "HIPERCARD" and "master" gives "MASTERCARD"; the empty check matters because every
    // brand contains an empty string.
    const QString tipo = tipoPagamento.trimmed();
    if (!tipo.isEmpty())
        for (const QString& bandeira : Bandeiras())
            if (bandeira.contains(tipo, Qt::CaseInsensitive))
                return bandeira;
    return "VISA";
}

void TFrminfoCartao::Salvar() {
    if (edtCaut.trimmed().isEmpty()) {
        MensagemAviso("Informe o cAut do comprovante de pagamento.", "Aviso do sistema", true);
        DefineFoco("edtCaut");
        return;
    }
    // Bandeira can be set freely through its property, so a name outside the list is refused here
    // and focus goes to the brand choice.
    if (!Bandeiras().contains(Bandeira)) {
        MensagemAviso("Escolha a bandeira do cartão.", "Aviso do sistema", true);
        DefineFoco("Bandeira");
        return;
    }
    edtCaut = edtCaut.trimmed();
    Fecha(mrOk);
}

void TFrminfoCartao::Fechar() {
    Fecha(mrCancel);
}

// Only Esc is handled, as a cancel; every other key returns false.
bool TFrminfoCartao::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Escape) {
        Fechar();
        return true;
    }
    return false;
}
