/*
 * Maps TNfeConfiguracaoVO to NFE_CONFIGURACAO: the key, the owning company id, and flat columns
 * for certificate, emission, file path, web service and email settings, with no links to other
 * rows.
 */
#include "persistence/vo/TNfeConfiguracaoVO.h"

const Mapeamento& TNfeConfiguracaoVO::Mapa() {
    using V = TNfeConfiguracaoVO;
    // Built once on the first call and shared by every instance through GetMapa. Column names are
    // the member names split at capitals and upper-cased; for example, WebserviceProxyPorta
    // becomes WEBSERVICE_PROXY_PORTA. A member left out of this chain is not one of the mapped
    // columns. The entries follow the order of the members in the header, which makes the two easy
    // to compare when adding a setting. TipoEmissao, FormatoImpressaoDanfe, ProcessoEmissao,
    // WebserviceAmbiente, WebserviceProxyPorta and EmailPorta are ints in the header; the other
    // settings are strings.
    static const Mapeamento mapa = MapaDe<V>("TNfeConfiguracaoVO", "NFE_CONFIGURACAO")
                                       .Id(PROP(Id))
                                       .Coluna(PROP(IdEmpresa), "ID_EMPRESA")
                                       .Coluna(PROP(CertificadoDigitalSerie), "CERTIFICADO_DIGITAL_SERIE")
                                       .Coluna(PROP(CertificadoDigitalCaminho), "CERTIFICADO_DIGITAL_CAMINHO")
                                       .Coluna(PROP(CertificadoDigitalSenha), "CERTIFICADO_DIGITAL_SENHA")
                                       .Coluna(PROP(TipoEmissao), "TIPO_EMISSAO")
                                       .Coluna(PROP(FormatoImpressaoDanfe), "FORMATO_IMPRESSAO_DANFE")
                                       .Coluna(PROP(ProcessoEmissao), "PROCESSO_EMISSAO")
                                       .Coluna(PROP(VersaoProcessoEmissao), "VERSAO_PROCESSO_EMISSAO")
                                       .Coluna(PROP(CaminhoLogomarca), "CAMINHO_LOGOMARCA")
                                       .Coluna(PROP(SalvarXml), "SALVAR_XML")
                                       .Coluna(PROP(CaminhoSalvarXml), "CAMINHO_SALVAR_XML")
                                       .Coluna(PROP(CaminhoSchemas), "CAMINHO_SCHEMAS")
                                       .Coluna(PROP(CaminhoArquivoDanfe), "CAMINHO_ARQUIVO_DANFE")
                                       .Coluna(PROP(CaminhoSalvarPdf), "CAMINHO_SALVAR_PDF")
                                       .Coluna(PROP(WebserviceUf), "WEBSERVICE_UF")
                                       .Coluna(PROP(WebserviceAmbiente), "WEBSERVICE_AMBIENTE")
                                       .Coluna(PROP(WebserviceProxyHost), "WEBSERVICE_PROXY_HOST")
                                       .Coluna(PROP(WebserviceProxyPorta), "WEBSERVICE_PROXY_PORTA")
                                       .Coluna(PROP(WebserviceProxyUsuario), "WEBSERVICE_PROXY_USUARIO")
                                       .Coluna(PROP(WebserviceProxySenha), "WEBSERVICE_PROXY_SENHA")
                                       .Coluna(PROP(WebserviceVisualizar), "WEBSERVICE_VISUALIZAR")
                                       .Coluna(PROP(EmailServidorSmtp), "EMAIL_SERVIDOR_SMTP")
                                       .Coluna(PROP(EmailPorta), "EMAIL_PORTA")
                                       .Coluna(PROP(EmailUsuario), "EMAIL_USUARIO")
                                       .Coluna(PROP(EmailSenha), "EMAIL_SENHA")
                                       .Coluna(PROP(EmailAssunto), "EMAIL_ASSUNTO")
                                       .Coluna(PROP(EmailAutenticaSsl), "EMAIL_AUTENTICA_SSL")
                                       .Coluna(PROP(EmailTexto), "EMAIL_TEXTO");
    return mapa;
}
