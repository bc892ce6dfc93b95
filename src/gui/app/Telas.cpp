/*
 * Calls the stub function that each view's PDV_REGISTRA_TELA defines. This makes the linker keep
 * those views' files, and with them their static registrations, in the program.
 */
#include "gui/app/Telas.h"

#include "gui/app/InteracaoQt.h"

// Each line declares and calls PdvTela_<View>, which does nothing at run time; the registering is
// done by the static initializer in the view's file. A view left out here may never be linked, so
// its view-model then has no entry in the registry. A name listed here without a matching
// PDV_REGISTRA_TELA fails to link.
void RegistraTelas() {
    PDV_USA_TELA(CaixaView);
    PDV_USA_TELA(ConfigConexaoView);
    PDV_USA_TELA(ColunasView);
    PDV_USA_TELA(DescontoAcrescimoView);
    PDV_USA_TELA(IdentificaClienteView);
    PDV_USA_TELA(ImportaClienteView);
    PDV_USA_TELA(ImportaProdutoView);
    PDV_USA_TELA(ImportaNumeroView);
    PDV_USA_TELA(CarregaVendasView);
    PDV_USA_TELA(F3DavView);
    PDV_USA_TELA(OperacoesView);
    PDV_USA_TELA(StatusOperacionalView);
    PDV_USA_TELA(ListaVendasView);
    PDV_USA_TELA(ExtratoView);
    PDV_USA_TELA(ConfiguracoesView);
    PDV_USA_TELA(SelecionaCertificadoView);
    PDV_USA_TELA(LoginGerenteSupervisorView);
    PDV_USA_TELA(SenhaDiariaView);
    PDV_USA_TELA(BalancaView);
    PDV_USA_TELA(GavetaView);
    PDV_USA_TELA(EfetuaPagamentoView);
    PDV_USA_TELA(ParcelamentoView);
    PDV_USA_TELA(InfoCartaoView);
    PDV_USA_TELA(ExibeMensagemView);
    PDV_USA_TELA(MenuTEFView);
    PDV_USA_TELA(ObtemCampoView);
    PDV_USA_TELA(FechaEfetuaPagamentoView);
    PDV_USA_TELA(IniciaMovimentoView);
    PDV_USA_TELA(MovimentoAbertoView);
    PDV_USA_TELA(EncerraMovimentoView);
    PDV_USA_TELA(ValorRealView);
    PDV_USA_TELA(MovimentoView);
    PDV_USA_TELA(FuncoesView);
    PDV_USA_TELA(MapaMesasView);
    PDV_USA_TELA(AdicionaItemView);
    PDV_USA_TELA(TouchView);
    PDV_USA_TELA(AdiantamentoView);
    PDV_USA_TELA(ConsMesaView);
    PDV_USA_TELA(OperadorView);
    PDV_USA_TELA(TransfereView);
    PDV_USA_TELA(JuntarMesasView);
    PDV_USA_TELA(GarconView);
    PDV_USA_TELA(OpcoesView);
    PDV_USA_TELA(SaboresView);
}
