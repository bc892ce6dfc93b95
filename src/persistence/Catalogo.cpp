#include "persistence/TVO.h"

#include "persistence/vo/TCfopVO.h"
#include "persistence/vo/TDavCabecalhoVO.h"
#include "persistence/vo/TDavDetalheVO.h"
#include "persistence/vo/TEmpresaEnderecoVO.h"
#include "persistence/vo/TEmpresaVO.h"
#include "persistence/vo/TFinLancamentoReceberVO.h"
#include "persistence/vo/TFinParcelaReceberVO.h"
#include "persistence/vo/TFiscalNotaFiscalEntradaVO.h"
#include "persistence/vo/TNfceCaixaVO.h"
#include "persistence/vo/TNfceConfiguracaoBalancaVO.h"
#include "persistence/vo/TNfceConfiguracaoLeitorSerVO.h"
#include "persistence/vo/TNfceConfiguracaoVO.h"
#include "persistence/vo/TNfceFechamentoVO.h"
#include "persistence/vo/TNfceMovimentoVO.h"
#include "persistence/vo/TNfceOperadorVO.h"
#include "persistence/vo/TNfcePosicaoComponentesVO.h"
#include "persistence/vo/TNfceResolucaoVO.h"
#include "persistence/vo/TNfceSangriaVO.h"
#include "persistence/vo/TNfceSuprimentoVO.h"
#include "persistence/vo/TNfceTipoPagamentoVO.h"
#include "persistence/vo/TNfceTurnoVO.h"
#include "persistence/vo/TNfeAcessoXmlVO.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "persistence/vo/TNfeCanaDeducoesSafraVO.h"
#include "persistence/vo/TNfeCanaFornecimentoDiarioVO.h"
#include "persistence/vo/TNfeCanaVO.h"
#include "persistence/vo/TNfeConfiguracaoVO.h"
#include "persistence/vo/TNfeCteReferenciadoVO.h"
#include "persistence/vo/TNfeCupomFiscalReferenciadoVO.h"
#include "persistence/vo/TNfeDeclaracaoImportacaoVO.h"
#include "persistence/vo/TNfeDestinatarioVO.h"
#include "persistence/vo/TNfeDetEspecificoArmamentoVO.h"
#include "persistence/vo/TNfeDetEspecificoCombustivelVO.h"
#include "persistence/vo/TNfeDetEspecificoMedicamentoVO.h"
#include "persistence/vo/TNfeDetEspecificoVeiculoVO.h"
#include "persistence/vo/TNfeDetalheImpostoCofinsVO.h"
#include "persistence/vo/TNfeDetalheImpostoIcmsVO.h"
#include "persistence/vo/TNfeDetalheImpostoIiVO.h"
#include "persistence/vo/TNfeDetalheImpostoIpiVO.h"
#include "persistence/vo/TNfeDetalheImpostoIssqnVO.h"
#include "persistence/vo/TNfeDetalheImpostoPisVO.h"
#include "persistence/vo/TNfeDetalheVO.h"
#include "persistence/vo/TNfeDuplicataVO.h"
#include "persistence/vo/TNfeEmitenteVO.h"
#include "persistence/vo/TNfeExportacaoVO.h"
#include "persistence/vo/TNfeFaturaVO.h"
#include "persistence/vo/TNfeFormaPagamentoVO.h"
#include "persistence/vo/TNfeImportacaoDetalheVO.h"
#include "persistence/vo/TNfeLocalEntregaVO.h"
#include "persistence/vo/TNfeLocalRetiradaVO.h"
#include "persistence/vo/TNfeNfReferenciadaVO.h"
#include "persistence/vo/TNfeNumeroVO.h"
#include "persistence/vo/TNfeProcessoReferenciadoVO.h"
#include "persistence/vo/TNfeProdRuralReferenciadaVO.h"
#include "persistence/vo/TNfeReferenciadaVO.h"
#include "persistence/vo/TNfeTransporteReboqueVO.h"
#include "persistence/vo/TNfeTransporteVO.h"
#include "persistence/vo/TNfeTransporteVolumeLacreVO.h"
#include "persistence/vo/TNfeTransporteVolumeVO.h"
#include "persistence/vo/TProdutoLoteVO.h"
#include "persistence/vo/TProdutoVO.h"
#include "persistence/vo/TTributOperacaoFiscalVO.h"
#include "persistence/vo/TUnidadeProdutoVO.h"
#include "persistence/vo/TVendedorVO.h"
#include "persistence/vo/TViewNfceClienteVO.h"

QList<const Mapeamento*> TodosOsMapas() {
    static const QList<const Mapeamento*> mapas = {
        &TNfceCaixaVO::Mapa(),
        &TEmpresaEnderecoVO::Mapa(),
        &TEmpresaVO::Mapa(),
        &TNfceTurnoVO::Mapa(),
        &TNfceOperadorVO::Mapa(),
        &TNfceFechamentoVO::Mapa(),
        &TNfceSuprimentoVO::Mapa(),
        &TNfceSangriaVO::Mapa(),
        &TNfceMovimentoVO::Mapa(),
        &TNfcePosicaoComponentesVO::Mapa(),
        &TNfceResolucaoVO::Mapa(),
        &TNfceConfiguracaoBalancaVO::Mapa(),
        &TNfceConfiguracaoLeitorSerVO::Mapa(),
        &TNfceConfiguracaoVO::Mapa(),
        &TNfceTipoPagamentoVO::Mapa(),
        &TCfopVO::Mapa(),
        &TTributOperacaoFiscalVO::Mapa(),
        &TNfeEmitenteVO::Mapa(),
        &TNfeDestinatarioVO::Mapa(),
        &TNfeLocalRetiradaVO::Mapa(),
        &TNfeLocalEntregaVO::Mapa(),
        &TNfeAcessoXmlVO::Mapa(),
        &TNfeTransporteReboqueVO::Mapa(),
        &TNfeTransporteVolumeLacreVO::Mapa(),
        &TNfeTransporteVolumeVO::Mapa(),
        &TNfeTransporteVO::Mapa(),
        &TNfeFaturaVO::Mapa(),
        &TNfeCanaFornecimentoDiarioVO::Mapa(),
        &TNfeCanaDeducoesSafraVO::Mapa(),
        &TNfeCanaVO::Mapa(),
        &TNfeReferenciadaVO::Mapa(),
        &TNfeNfReferenciadaVO::Mapa(),
        &TNfeCteReferenciadoVO::Mapa(),
        &TNfeProdRuralReferenciadaVO::Mapa(),
        &TNfeCupomFiscalReferenciadoVO::Mapa(),
        &TUnidadeProdutoVO::Mapa(),
        &TProdutoVO::Mapa(),
        &TNfeDetEspecificoVeiculoVO::Mapa(),
        &TNfeDetEspecificoCombustivelVO::Mapa(),
        &TNfeDetalheImpostoIcmsVO::Mapa(),
        &TNfeDetalheImpostoIpiVO::Mapa(),
        &TNfeDetalheImpostoIiVO::Mapa(),
        &TNfeDetalheImpostoPisVO::Mapa(),
        &TNfeDetalheImpostoCofinsVO::Mapa(),
        &TNfeDetalheImpostoIssqnVO::Mapa(),
        &TNfeImportacaoDetalheVO::Mapa(),
        &TNfeDeclaracaoImportacaoVO::Mapa(),
        &TNfeExportacaoVO::Mapa(),
        &TNfeDetEspecificoMedicamentoVO::Mapa(),
        &TNfeDetEspecificoArmamentoVO::Mapa(),
        &TNfeDetalheVO::Mapa(),
        &TNfeDuplicataVO::Mapa(),
        &TNfeFormaPagamentoVO::Mapa(),
        &TNfeProcessoReferenciadoVO::Mapa(),
        &TFiscalNotaFiscalEntradaVO::Mapa(),
        &TNfeCabecalhoVO::Mapa(),
        &TFinParcelaReceberVO::Mapa(),
        &TFinLancamentoReceberVO::Mapa(),
        &TViewNfceClienteVO::Mapa(),
        &TDavDetalheVO::Mapa(),
        &TDavCabecalhoVO::Mapa(),
        &TVendedorVO::Mapa(),
        &TNfeConfiguracaoVO::Mapa(),
        &TNfeNumeroVO::Mapa(),
        &TProdutoLoteVO::Mapa(),
    };
    // Returns the QList by value; Qt's implicit sharing makes that copy cheap, and a caller that
    // changes its copy leaves the static list untouched.
    return mapas;
}

// Finds the mapping whose classe equals the given name exactly, as QString comparison is
// case-sensitive: "tprodutovo" would not match a class recorded as "TProdutoVO".
const Mapeamento* MapaDaClasse(const QString& classe) {
    // A linear scan in list order, so if two mappings carried the same class name the one listed
    // first would always be returned.
    for (const Mapeamento* mapa : TodosOsMapas())
        if (mapa->classe == classe)
            return mapa;
    // An unknown or empty name gives nullptr, which callers must check before using the result.
    return nullptr;
}
