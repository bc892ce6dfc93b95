/*
 * Holds one NFE_CONFIGURACAO row as flat settings, tied to a company by IdEmpresa. Flags such as
 * SalvarXml, WebserviceVisualizar and EmailAutenticaSsl are strings, not bools.
 */
#pragma once

#include "persistence/TVO.h"

// A row of NFE_CONFIGURACAO.
class TNfeConfiguracaoVO : public TVO {
public:
    int Id = 0;
    int IdEmpresa = 0;
    QString CertificadoDigitalSerie;
    QString CertificadoDigitalCaminho;
    QString CertificadoDigitalSenha;
    int TipoEmissao = 0;
    int FormatoImpressaoDanfe = 0;
    int ProcessoEmissao = 0;
    QString VersaoProcessoEmissao;
    QString CaminhoLogomarca;
    QString SalvarXml;
    QString CaminhoSalvarXml;
    QString CaminhoSchemas;
    QString CaminhoArquivoDanfe;
    QString CaminhoSalvarPdf;
    QString WebserviceUf;
    // Integer settings default to 0, so an unset port or environment reads as 0.
    int WebserviceAmbiente = 0;
    QString WebserviceProxyHost;
    int WebserviceProxyPorta = 0;
    QString WebserviceProxyUsuario;
    QString WebserviceProxySenha;
    QString WebserviceVisualizar;
    QString EmailServidorSmtp;
    int EmailPorta = 0;
    QString EmailUsuario;
    QString EmailSenha;
    QString EmailAssunto;
    QString EmailAutenticaSsl;
    QString EmailTexto;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
