/*
 * Holds one NFCE_CONFIGURACAO row together with the rows it links to. Each nested object is a
 * by-value member, so a loaded configuration carries its resolution, caixa, empresa, balanca and
 * serial reader settings in one object.
 */
#pragma once

#include "persistence/TVO.h"

#include "persistence/vo/TEmpresaVO.h"
#include "persistence/vo/TNfceCaixaVO.h"
#include "persistence/vo/TNfceConfiguracaoBalancaVO.h"
#include "persistence/vo/TNfceConfiguracaoLeitorSerVO.h"
#include "persistence/vo/TNfceResolucaoVO.h"

// A row of NFCE_CONFIGURACAO.
class TNfceConfiguracaoVO : public TVO {
public:
    int Id = 0;
    int IdEmpresa = 0;
    int IdNfceCaixa = 0;
    int IdNfceResolucao = 0;
    QString MensagemCupom;
    QString TituloTelaCaixa;
    QString CaminhoImagensProdutos;
    QString CaminhoImagensMarketing;
    QString CaminhoImagensLayout;
    QString CorJanelasInternas;
    QString MarketingAtivo;
    int Cfop = 0;
    int DecimaisQuantidade = 0;
    int DecimaisValor = 0;
    int QuantidadeMaximaParcela = 0;
    QString ImprimeParcela;

    // Linked through IdNfceResolucao; a default-constructed TNfceResolucaoVO has Id 0, the same
    // value as the unset foreign key.
    TNfceResolucaoVO NfceResolucaoVO;
    TNfceCaixaVO NfceCaixaVO;
    TEmpresaVO EmpresaVO;
    TNfceConfiguracaoBalancaVO NfceConfiguracaoBalancaVO;
    TNfceConfiguracaoLeitorSerVO NfceConfiguracaoLeitorSerVO;

    static const Mapeamento& Mapa();
    const Mapeamento& GetMapa() const override { return Mapa(); }
};
