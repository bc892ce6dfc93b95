/*
 * Describes how TEmpresaVO is stored in EMPRESA: Id is the key and each remaining field is one
 * column. Most fields map to a column named by their words in upper case. IdMatriz is the
 * exception and is bound to ID_EMPRESA, so code filtering on IdMatriz must use that column name.
 */
#include "persistence/vo/TEmpresaVO.h"

// Each call returns one shared Mapeamento, and GetMapa forwards here, so every TEmpresaVO uses the
// same description.
const Mapeamento& TEmpresaVO::Mapa() {
    using V = TEmpresaVO;
    // A function-local static, so the builder chain runs once, on the first call, and concurrent
    // first callers wait for it. A field added to the class is absent from this map until a Coluna
    // entry names it here.
    static const Mapeamento mapa = MapaDe<V>("TEmpresaVO", "EMPRESA")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdMatriz), "ID_EMPRESA")
                                       .Coluna(PROP(IdContador), "ID_CONTADOR")
                                       .Coluna(PROP(RazaoSocial), "RAZAO_SOCIAL")
                                       .Coluna(PROP(NomeFantasia), "NOME_FANTASIA")
                                       .Coluna(PROP(Cnpj), "CNPJ")
                                       .Coluna(PROP(InscricaoEstadual), "INSCRICAO_ESTADUAL")
                                       .Coluna(PROP(InscricaoEstadualSt), "INSCRICAO_ESTADUAL_ST")
                                       .Coluna(PROP(InscricaoMunicipal), "INSCRICAO_MUNICIPAL")
                                       .Coluna(PROP(InscricaoJuntaComercial), "INSCRICAO_JUNTA_COMERCIAL")
                                       .Coluna(PROP(DataInscJuntaComercial), "DATA_INSC_JUNTA_COMERCIAL")
                                       .Coluna(PROP(Tipo), "TIPO")
                                       .Coluna(PROP(DataCadastro), "DATA_CADASTRO")
                                       .Coluna(PROP(DataInicioAtividades), "DATA_INICIO_ATIVIDADES")
                                       .Coluna(PROP(Suframa), "SUFRAMA")
                                       .Coluna(PROP(Email), "EMAIL")
                                       .Coluna(PROP(ImagemLogotipo), "IMAGEM_LOGOTIPO")
                                       .Coluna(PROP(Crt), "CRT")
                                       .Coluna(PROP(TipoRegime), "TIPO_REGIME")
                                       .Coluna(PROP(AliquotaPis), "ALIQUOTA_PIS")
                                       .Coluna(PROP(Contato), "CONTATO")
                                       .Coluna(PROP(AliquotaCofins), "ALIQUOTA_COFINS")
                                       .Coluna(PROP(CodigoIbgeCidade), "CODIGO_IBGE_CIDADE")
                                       .Coluna(PROP(CodigoIbgeUf), "CODIGO_IBGE_UF")
                                       .Coluna(PROP(CodigoTerceiros), "CODIGO_TERCEIROS")
                                       .Coluna(PROP(CodigoGps), "CODIGO_GPS")
                                       .Coluna(PROP(AliquotaSat), "ALIQUOTA_SAT")
                                       .Coluna(PROP(Cei), "CEI")
                                       .Coluna(PROP(CodigoCnaePrincipal), "CODIGO_CNAE_PRINCIPAL")
                                       .Coluna(PROP(TipoControleEstoque), "TIPO_CONTROLE_ESTOQUE");
    // Returned by reference; the static outlives every caller.
    return mapa;
}
