/*
 * Helpers for the fiscal sale tests. SetUp stores cash session 1 as open, loads the session
 * objects and puts the sale screen in its idle state. Linha writes a header row's fiscal columns
 * straight into the database. VendaEmitida instead drives a full sale through the fiscal issuer.
 */
#include "VendasCaixa.h"

#include "fiscal/EmissorFiscal.h"
#include "persistence/TSessaoUsuario.h"

void VendasCaixa::SetUp() {
    AmbienteFiscal::SetUp();
    // Cash session 1 is stored as open ('A') before the session objects are loaded on the next
    // line.
    ambiente.Executa(
        ambiente.Local(),
        "INSERT INTO NFCE_MOVIMENTO (ID, ID_NFCE_CAIXA, ID_NFCE_OPERADOR, ID_NFCE_TURNO, ID_EMPRESA, "
        "DATA_ABERTURA, HORA_ABERTURA, STATUS_MOVIMENTO) VALUES (1, 1, 2, 1, 1, '2026-03-05', "
        "'08:00:00', 'A')");
    GetSessao().PopulaObjetosPrincipais();
    GetSessao().StatusCaixa = scAberto;
    caixa = std::make_unique<TFCaixa>();
    caixa->TelaPadrao();
}

int VendasCaixa::Linha(const QString& numero, int status, const QString& contingencia,
                       const QDateTime& emissao, double total, int cfe, const QString& npv) {
    auto venda = NovaVenda(numero, total);
    // Empty strings become null QVariants, so those columns get NULL rather than ''.
    // CODIGO_NUMERICO takes the number's last 8 characters, so "000000123" gives "00000123".
    // CHAVECFE is "CFe" plus cfe zero-padded to 44 digits (cfe 7 gives 43 zeros then "7"), and
    // NULL when cfe is 0.
    ambiente.Executa(
        ambiente.Local(),
        "UPDATE NFE_CABECALHO SET STATUS_NOTA=?, CONTINGENCIA=?, DATA_HORA_EMISSAO=?, CFE=?, NPV=?, "
        "CODIGO_NUMERICO=?, CHAVECFE=? WHERE ID=?",
        {status, contingencia.isEmpty() ? QVariant() : contingencia, emissao, cfe,
         npv.isEmpty() ? QVariant() : npv, numero.right(8),
         cfe > 0 ? QVariant(QString("CFe%1").arg(cfe, 44, 10, QChar('0'))) : QVariant(), venda->Id});
    return venda->Id;
}

int VendasCaixa::VendaEmitida(int movimento) {
    // The static counter is shared by every call in the process, so each sale gets its own number:
    // "000000501", then "000000502".
    static int numero = 500;
    auto venda = NovaVenda(QString::number(++numero).rightJustified(9, u'0'), 139.80);
    venda->IdNfceMovimento = movimento;
    venda->DataHoraEmissao = QDateTime(QDate(2026, 3, 5), QTime(10, 0));
    AdicionaItem(*venda, "101", "PIZZA GRANDE 2 SABORES", 2, 69.90);
    // 150 is paid against 2 × 69,90 = 139,80 of products.
    AdicionaPagamento(*venda, 1, 150);
    GetEmissorFiscal().ConcluiEncerramentoVenda(*venda, false);
    // EXPECT rather than ASSERT, so the ID is still returned after a failed issue. The last
    // interaction message explains the failure.
    EXPECT_TRUE(GetEmissorFiscal().UltimoDocumentoOk) << ambiente.interacao.UltimaMensagem().toStdString();
    return venda->Id;
}
