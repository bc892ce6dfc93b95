/*
 * Builds the column mapping for TNfceConfiguracaoVO: the key, fifteen scalar columns and five
 * one-to-one links to the nested rows that the header holds by value.
 */
#include "persistence/vo/TNfceConfiguracaoVO.h"

const Mapeamento& TNfceConfiguracaoVO::Mapa() {
    using V = TNfceConfiguracaoVO;
    // The static local is built the first time control reaches it, thread-safe since C++11, and
    // every later call returns that same object. In each Um entry the first name is a column of
    // the linked row and the second a column of this row, as the fields show. Resolution, caixa
    // and empresa are found by their ID matching a foreign key here. Balanca and leitor ser are
    // the other way round: their ID_NFCE_CONFIGURACAO must match this row's ID, which is why
    // TNfceConfiguracaoLeitorSerVO carries IdNfceConfiguracao.
    static const Mapeamento mapa = MapaDe<V>("TNfceConfiguracaoVO", "NFCE_CONFIGURACAO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdEmpresa), "ID_EMPRESA")
                                       .Coluna(PROP(IdNfceCaixa), "ID_NFCE_CAIXA")
                                       .Coluna(PROP(IdNfceResolucao), "ID_NFCE_RESOLUCAO")
                                       .Coluna(PROP(MensagemCupom), "MENSAGEM_CUPOM")
                                       .Coluna(PROP(TituloTelaCaixa), "TITULO_TELA_CAIXA")
                                       .Coluna(PROP(CaminhoImagensProdutos), "CAMINHO_IMAGENS_PRODUTOS")
                                       .Coluna(PROP(CaminhoImagensMarketing), "CAMINHO_IMAGENS_MARKETING")
                                       .Coluna(PROP(CaminhoImagensLayout), "CAMINHO_IMAGENS_LAYOUT")
                                       .Coluna(PROP(CorJanelasInternas), "COR_JANELAS_INTERNAS")
                                       .Coluna(PROP(MarketingAtivo), "MARKETING_ATIVO")
                                       .Coluna(PROP(Cfop), "CFOP")
                                       .Coluna(PROP(DecimaisQuantidade), "DECIMAIS_QUANTIDADE")
                                       .Coluna(PROP(DecimaisValor), "DECIMAIS_VALOR")
                                       .Coluna(PROP(QuantidadeMaximaParcela), "QUANTIDADE_MAXIMA_PARCELA")
                                       .Coluna(PROP(ImprimeParcela), "IMPRIME_PARCELA")
                                       .Um(PROP(NfceResolucaoVO), "ID", "ID_NFCE_RESOLUCAO")
                                       .Um(PROP(NfceCaixaVO), "ID", "ID_NFCE_CAIXA")
                                       .Um(PROP(EmpresaVO), "ID", "ID_EMPRESA")
                                       .Um(PROP(NfceConfiguracaoBalancaVO), "ID_NFCE_CONFIGURACAO", "ID")
                                       .Um(PROP(NfceConfiguracaoLeitorSerVO), "ID_NFCE_CONFIGURACAO", "ID");
    return mapa;
}
