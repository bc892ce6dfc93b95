/*
 * Test fixture that writes an open cash session for cashier 1 and operator 2 straight into the
 * local table, loads it into the session and leaves the sale screen idle on it. Each test then
 * drives the screen through Digita, Preco and the counters below.
 */
#include "CaixaTeste.h"

void CaixaTeste::SetUp() {
    GetSessao().Camadas = 2;
    // The session row must be written before PopulaObjetosPrincipais, which is what makes the
    // session see an open movement; status 'A' is what later tests change to show other states.
    ambiente.Executa(
        ambiente.Local(),
        "INSERT INTO NFCE_MOVIMENTO (ID, ID_NFCE_CAIXA, ID_NFCE_OPERADOR, ID_NFCE_TURNO, ID_EMPRESA, "
        "DATA_ABERTURA, HORA_ABERTURA, STATUS_MOVIMENTO) VALUES (1, 1, 2, 1, 1, '2026-03-05', "
        "'08:00:00', 'A')");
    GetSessao().PopulaObjetosPrincipais();
    GetSessao().StatusCaixa = scAberto;
    caixa = std::make_unique<TFCaixa>();
    // The screen is built only after the session is loaded, so its idle labels start from the open
    // session.
    caixa->TelaPadrao();
}

void CaixaTeste::Digita(const QString& linha) {
    caixa->editCodigo = linha;
    // Runs the same path as Enter on the code line, so quantity prefixes, scale labels and
    // searches all apply.
    caixa->ConfirmaCodigo();
}

void CaixaTeste::Preco(const QString& gtin, double valor) {
    ambiente.Executa(ambiente.Local(), "UPDATE PRODUTO SET VALOR_VENDA = ? WHERE GTIN = ?", {valor, gtin});
}

int CaixaTeste::ContaItensGravados() {
    // Counts every detail row in the table, not only the current sale's.
    return ambiente.Valor(ambiente.Local(), "SELECT COUNT(*) FROM NFE_DETALHE").toInt();
}
