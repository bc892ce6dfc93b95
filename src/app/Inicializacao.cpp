/*
 * Runs start-up in a fixed order: carried files, the single-instance lock, style, data module and
 * schema hooks, the databases (with the settings screen as fallback), e-mail, splash steps,
 * initial settings, TEF and SEFAZ simulators, and recovery of card transactions. Prepara stops
 * early with SegundaInstancia or ConexaoCancelada. Executa opens the sale screen only when Prepara
 * returns Encerrada. Each optional hook is checked before it is called.
 */
#include "app/Inicializacao.h"

#include "Util/Interacao.h"
#include "app/ArquivosExecucao.h"
#include "app/Contexto.h"
#include "app/InstanciaUnica.h"
#include "app/TFSplash.h"
#include "checkout/TFCaixa.h"
#include "config/TFConfigConexao.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/SefazNFCe.h"
#include "payment/TEFPagamento.h"
#include "services/ServicosFabricante.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(logInicio, "pdv.inicio")

namespace {

// Without e-mail settings the checkout still sells: a failure is only logged.
void ConfiguraEmail() {
    try {
        FDataModule().ConfiguraEmail();
    } catch (const std::exception& e) {
        qCWarning(logInicio) << "Configuração de e-mail:" << e.what();
    }
}

} // namespace

Inicializacao::Resultado Inicializacao::Prepara(InstanciaUnica& instancia) {
    // Extraction runs before the lock, so even a second instance that is about to end writes the
    // missing files.
    ExtraiArquivosExecucao();
    if (!instancia.Adquire())
        return Resultado::SegundaInstancia;
    if (AplicaEstilo)
        AplicaEstilo();

    FDataModule().DataModuleCreate();
    ServicosFabricante::LigaAtualizacaoSchemas();
    if (!ConectaBancos())
        return Resultado::ConexaoCancelada;
    if (BancosConectados)
        BancosConectados();

    ConfiguraEmail();

    // When the settings screen was confirmed, the connections may still be closed; they are opened
    // here, and a failure now propagates as an exception instead of reopening the screen.
    TFDataModuleConexao& dm = FDataModuleConexao();
    if (!dm.Conexao().isOpen())
        dm.Conectar("Firebird");
    if (!dm.ConexaoBalcao().isOpen())
        dm.ConectarBalcao("Firebird");

    TFSplash splash;
    Splash(splash);
    dm.BaixaEmissorCOntingencia();
    dm.CarregaParametrosIniciais();
    dm.CarregaTiposPagamentoDAV();
    if (FechaSplash)
        FechaSplash();
    // Card transactions a crash left are finished before any sale.
    if (const QString simulador = IniciaSimuladorTEF(); !simulador.isEmpty())
        qCInfo(logInicio) << simulador;
    if (const QString sefaz = SefazNFCe::IniciaSimuladorSefaz(); !sefaz.isEmpty())
        qCInfo(logInicio) << sefaz;
    RecuperaTransacoesTEF();
    // Encerrada here means preparation completed; Executa takes it as the signal to open the sale
    // screen.
    return Resultado::Encerrada;
}

Inicializacao::Resultado Inicializacao::Executa(InstanciaUnica& instancia) {
    const Resultado preparo = Prepara(instancia);
    if (preparo != Resultado::Encerrada)
        return preparo;
    TFCaixa caixa;
    qCInfo(logInicio) << "Tela de venda aberta.";
    caixa.FormShow();
    GetInteracao().AbreTelaModal(caixa);
    return Resultado::Encerrada;
}

// Opens both databases; when either fails, the connection settings screen decides.
bool Inicializacao::ConectaBancos() {
    TFDataModuleConexao& dm = FDataModuleConexao();
    try {
        dm.Conectar("Firebird");
        dm.ConectarBalcao("Firebird");
        return true;
    } catch (const std::exception& e) {
        qCWarning(logInicio) << "Falha ao conectar:" << e.what();
    }
    TFConfigConexao config;
    config.FormShow();
    const bool confirmada = GetInteracao().AbreTelaModal(config) == Tela::mrOk;
    // Confirming hides the desktop again for the full-screen window, while cancelling shows it
    // before the program ends.
    ExibeBarraTarefas(!confirmada);
    return confirmada;
}

void Inicializacao::Splash(TFSplash& splash) {
    // The empty wait removes the splash's fixed pauses but keeps every step.
    if (SemPausas)
        splash.Espera = [](int) {};
    if (MostraSplash)
        MostraSplash(splash);
    splash.MostraEtapasConexao();
    if (AtualizaBanco)
        AtualizaBanco(splash);
    else
        qCInfo(logInicio) << "Atualização do banco: módulo de atualização ainda não instalado";
}
