/*
 * Maps TNfceMovimentoVO to NFCE_MOVIMENTO: the key, twenty scalar columns, five one-to-one links
 * and three one-to-many lists. The scalar columns cover five foreign keys, opening and closing
 * dates and times, ten money totals and a status string.
 */
#include "persistence/vo/TNfceMovimentoVO.h"

const Mapeamento& TNfceMovimentoVO::Mapa() {
    using V = TNfceMovimentoVO;
    // The static local is built once, on the first call, and shared afterwards. NfceOperadorVO and
    // NfceGerenteVO are both TNfceOperadorVO, mapped to NFCE_OPERADOR. Their entries differ only
    // in the second name, ID_NFCE_OPERADOR or ID_GERENTE_SUPERVISOR, so that string alone decides
    // which operator row each field refers to. Each Muitos list gathers child rows whose
    // ID_NFCE_MOVIMENTO equals this row's ID, and all three child mappings declare that column.
    static const Mapeamento mapa = MapaDe<V>("TNfceMovimentoVO", "NFCE_MOVIMENTO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdNfceCaixa), "ID_NFCE_CAIXA")
                                       .Coluna(PROP(IdNfceOperador), "ID_NFCE_OPERADOR")
                                       .Coluna(PROP(IdNfceTurno), "ID_NFCE_TURNO")
                                       .Coluna(PROP(IdEmpresa), "ID_EMPRESA")
                                       .Coluna(PROP(IdGerenteSupervisor), "ID_GERENTE_SUPERVISOR")
                                       .Coluna(PROP(DataAbertura), "DATA_ABERTURA")
                                       .Coluna(PROP(HoraAbertura), "HORA_ABERTURA")
                                       .Coluna(PROP(DataFechamento), "DATA_FECHAMENTO")
                                       .Coluna(PROP(HoraFechamento), "HORA_FECHAMENTO")
                                       .Coluna(PROP(TotalSuprimento), "TOTAL_SUPRIMENTO")
                                       .Coluna(PROP(TotalSangria), "TOTAL_SANGRIA")
                                       .Coluna(PROP(TotalNaoFiscal), "TOTAL_NAO_FISCAL")
                                       .Coluna(PROP(TotalVenda), "TOTAL_VENDA")
                                       .Coluna(PROP(TotalDesconto), "TOTAL_DESCONTO")
                                       .Coluna(PROP(TotalAcrescimo), "TOTAL_ACRESCIMO")
                                       .Coluna(PROP(TotalFinal), "TOTAL_FINAL")
                                       .Coluna(PROP(TotalRecebido), "TOTAL_RECEBIDO")
                                       .Coluna(PROP(TotalTroco), "TOTAL_TROCO")
                                       .Coluna(PROP(TotalCancelado), "TOTAL_CANCELADO")
                                       .Coluna(PROP(StatusMovimento), "STATUS_MOVIMENTO")
                                       .Um(PROP(NfceCaixaVO), "ID", "ID_NFCE_CAIXA")
                                       .Um(PROP(NfceEmpresaVO), "ID", "ID_EMPRESA")
                                       .Um(PROP(NfceTurnoVO), "ID", "ID_NFCE_TURNO")
                                       .Um(PROP(NfceOperadorVO), "ID", "ID_NFCE_OPERADOR")
                                       .Um(PROP(NfceGerenteVO), "ID", "ID_GERENTE_SUPERVISOR")
                                       .Muitos(PROP(ListaNfceFechamentoVO), "ID_NFCE_MOVIMENTO", "ID")
                                       .Muitos(PROP(ListaNfceSuprimentoVO), "ID_NFCE_MOVIMENTO", "ID")
                                       .Muitos(PROP(ListaNfceSangriaVO), "ID_NFCE_MOVIMENTO", "ID");
    return mapa;
}
