/*
 * Builds the NFE_TRANSPORTE mapping once and returns that static instance; besides its own columns
 * it declares two Muitos lists that tie TNfeTransporteVolumeVO and TNfeTransporteReboqueVO rows to
 * this row.
 */
#include "persistence/vo/TNfeTransporteVO.h"

// Shared through GetMapa too, so a change here reaches every TNfeTransporteVO, whether the caller
// holds it as itself or as TVO.
const Mapeamento& TNfeTransporteVO::Mapa() {
    using V = TNfeTransporteVO;
    // Each Muitos pairs a list with the child column ID_NFE_TRANSPORTE and this row's ID, matching
    // the IdNfeTransporte column in each child's own mapping; Persiste goes through Transiente,
    // and IdTransportadora and IdNfeCabecalho are two separate int columns.
    static const Mapeamento mapa = MapaDe<V>("TNfeTransporteVO", "NFE_TRANSPORTE")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdTransportadora), "ID_TRANSPORTADORA")
                                       .Coluna(PROP(IdNfeCabecalho), "ID_NFE_CABECALHO")
                                       .Coluna(PROP(ModalidadeFrete), "MODALIDADE_FRETE")
                                       .Coluna(PROP(CpfCnpj), "CPF_CNPJ")
                                       .Coluna(PROP(Nome), "NOME")
                                       .Coluna(PROP(InscricaoEstadual), "INSCRICAO_ESTADUAL")
                                       .Coluna(PROP(EmpresaEndereco), "EMPRESA_ENDERECO")
                                       .Coluna(PROP(NomeMunicipio), "NOME_MUNICIPIO")
                                       .Coluna(PROP(Uf), "UF")
                                       .Coluna(PROP(ValorServico), "VALOR_SERVICO")
                                       .Coluna(PROP(ValorBcRetencaoIcms), "VALOR_BC_RETENCAO_ICMS")
                                       .Coluna(PROP(AliquotaRetencaoIcms), "ALIQUOTA_RETENCAO_ICMS")
                                       .Coluna(PROP(ValorIcmsRetido), "VALOR_ICMS_RETIDO")
                                       .Coluna(PROP(Cfop), "CFOP")
                                       .Coluna(PROP(Municipio), "MUNICIPIO")
                                       .Coluna(PROP(PlacaVeiculo), "PLACA_VEICULO")
                                       .Coluna(PROP(UfVeiculo), "UF_VEICULO")
                                       .Coluna(PROP(RntcVeiculo), "RNTC_VEICULO")
                                       .Coluna(PROP(Vagao), "VAGAO")
                                       .Coluna(PROP(Balsa), "BALSA")
                                       .Transiente(PROP(Persiste), "PERSISTE")
                                       .Muitos(PROP(ListaNfeTransporteVolumeVO), "ID_NFE_TRANSPORTE", "ID")
                                       .Muitos(PROP(ListaNfeTransporteReboqueVO), "ID_NFE_TRANSPORTE", "ID");
    return mapa;
}
