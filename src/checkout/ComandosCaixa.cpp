/*
 * Drives the checkout screen (TFCaixa). FormShow resets the screen and the session, connects the
 * devices and starts the timers. TeclaPressionada routes keys to menus, device actions and
 * right-guarded commands, but only while the sale controls are enabled. Guarded commands run when
 * the operator holds the right; otherwise a manager who holds it must log in. A clock ticks every
 * second and ends the program at 03:00. A single-shot timer asks for the password of a session
 * found open at start. An integration countdown starts ExecucaoIntegracao and re-arms when it
 * finishes. With DAVAUTO, a pre-sale countdown loads pending pre-sales and issues them. The
 * session's MenuAberto and StatusCaixa flags gate the menus.
 */
#include "checkout/ComandosCaixa.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "cash/OperacoesCaixa.h"
#include "cash/TFLoginGerenteSupervisor.h"
#include "cash/TFMovimentoAberto.h"
#include "cash/TFrmFuncoes.h"
#include "checkout/DispositivosCaixa.h"
#include "checkout/TFCaixa.h"
#include "checkout/TFSenhaDiaria.h"
#include "checkout/dialogos/TFrmOperacoes.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TFrmConfiguracoes.h"
#include "config/TParametrosSistema.h"
#include "fiscal/CancelaVenda.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/SefazNFCe.h"
#include "fiscal/TFStatusOperacional.h"
#include "integration/ExecucaoIntegracao.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/TVornORM.h"
#include "persistence/Transacao.h"
#include "tables/TFrmMesas.h"

#include <QHostInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>

Q_LOGGING_CATEGORY(logComandos, "pdv.caixa.comandos")

namespace {

const char* const SemPrivilegio = "Você não tem privilégios para executar essa Função";
const char* const VendaEmAndamento = "Existe uma venda em andamento.";
const char* const FuncaoComVenda = "Não é permitido acessar esta função com uma venda em andamento";
// The nightly exit time checked by TickRelogio.
const QTime SaidaNoturna(3, 0, 0);

// Reads the operator's own flag from the session. An unlisted value returns empty, which is not
// "SIM", so the guard falls back to asking for a manager.
QString DireitoDoOperador(ComandosCaixa::Direito direito) {
    const TSessaoUsuario& s = GetSessao();
    switch (direito) {
    case ComandosCaixa::Direito::F8:
        return s.F8;
    case ComandosCaixa::Direito::F9:
        return s.F9;
    case ComandosCaixa::Direito::F10:
        return s.F10;
    case ComandosCaixa::Direito::MFF8:
        return s.MFF8;
    }
    return {};
}

QString NomeDireito(ComandosCaixa::Direito direito) {
    switch (direito) {
    case ComandosCaixa::Direito::F8:
        return "F8";
    case ComandosCaixa::Direito::F9:
        return "F9";
    case ComandosCaixa::Direito::F10:
        return "F10";
    case ComandosCaixa::Direito::MFF8:
        return "MFF8";
    }
    return {};
}

// The manager's right is looked up under the same name as the operator's (e.g. "MFF8").
QString DireitoDoGerente(const TNfceOperadorVO& gerente, ComandosCaixa::Direito direito) {
    return DireitoOperador(gerente, NomeDireito(direito));
}

// "hh:nn:ss" as seconds; nothing when the text is not a time.
std::optional<int> SegundosDoTexto(const QString& texto) {
    // The text is trimmed first; for example, "00:02:30" parses to 02:30 and gives 150 below.
    const QTime hora = QTime::fromString(texto.trimmed(), "hh:mm:ss");
    if (!hora.isValid())
        return std::nullopt;
    // Milliseconds since midnight divided by 1000, e.g. 150000 ms gives 150 seconds.
    return hora.msecsSinceStartOfDay() / 1000;
}

// Turns a failed statement into an exception carrying the driver's text. This lets a Transacao
// block exit before Confirma, and lets callers show the error in their catch.
void Executa(QSqlQuery& consulta) {
    if (!consulta.exec())
        throw std::runtime_error(consulta.lastError().text().toStdString());
}

} // namespace

ComandosCaixa::ComandosCaixa(TFCaixa& caixa)
    : m_caixa(caixa), m_dispositivos(std::make_unique<DispositivosCaixa>(caixa)),
      m_integracao(std::make_unique<ExecucaoIntegracao>()) {
    // Progress text goes straight to the integration label. The completion handler below also
    // re-arms the countdown.
    connect(m_integracao.get(), &ExecucaoIntegracao::Progresso, this, &ComandosCaixa::EstadoIntegracao);
    connect(m_integracao.get(), &ExecucaoIntegracao::Concluida, this, [this](const QString& estado) {
        EstadoIntegracao(estado);
        IntegracaoConcluida();
    });
    // IniciaIntegracao can be replaced or cleared; TickIntegracao checks it for empty before
    // calling it.
    IniciaIntegracao = [this] { m_integracao->Inicia(); };
    m_relogio.setInterval(1000);
    connect(&m_relogio, &QTimer::timeout, this, &ComandosCaixa::TickRelogio);
    // Single-shot, so the open-session confirmation appears once, shortly after FormShow has laid
    // out the screen.
    m_timerMovimento.setSingleShot(true);
    m_timerMovimento.setInterval(300);
    connect(&m_timerMovimento, &QTimer::timeout, this, &ComandosCaixa::TickMovimentoAberto);
    m_timerIntegracao.setInterval(1000);
    connect(&m_timerIntegracao, &QTimer::timeout, this, &ComandosCaixa::TickIntegracao);
    m_timerPreVenda.setInterval(1000);
    connect(&m_timerPreVenda, &QTimer::timeout, this, &ComandosCaixa::TickPreVenda);
}

ComandosCaixa::~ComandosCaixa() = default;

// Each caption is paired with the key it sends. F5 and F7 share one button because both end the
// sale.
const QList<QPair<QString, int>>& ComandosCaixa::BotoesFuncao() {
    static const QList<QPair<QString, int>> botoes = {
        {"F2\r\nMenu Principal", Qt::Key_F2},
        {"F3\r\nOperações", Qt::Key_F3},
        {"F4\r\nStatus", Qt::Key_F4},
        {"F5 / F7\r\nEncerra Venda", Qt::Key_F5},
        {"F8\r\nConsulta", Qt::Key_F8},
        {"F9\r\nCancela Cupom", Qt::Key_F9},
        {"F10\r\nDesc. / Acrésc.", Qt::Key_F10},
        {"F11\r\nMesas", Qt::Key_F11},
        {"F12\r\nSair do Sistema", Qt::Key_F12},
    };
    return botoes;
}

QStringList ComandosCaixa::EntradasAdministrador() {
    return {"Apagar Clientes / Produtos / Formas de Pgto", "Apagar Operadores", "Configurações do PDV"};
}

// The key is day*100+month, e.g. 7 September gives 709. The text returned for 0 means "no date",
// so it is replaced by an empty string.
QString ComandosCaixa::TextoDataComemorativa(const QDate& dia) {
    const QString texto = DataComemorativa(dia.day() * 100 + dia.month());
    return texto == DataComemorativa(0) ? QString() : texto;
}

// ---------------------------------------------------------------- Showing

void ComandosCaixa::FormShow() {
    TFCaixa& c = m_caixa;
    TSessaoUsuario& sessao = GetSessao();
    c.labelComputador = "Computador: " + QHostInfo::localHostName();
    c.labelDataComemorativa = TextoDataComemorativa(GetRelogio().Hoje());

    // The item list is cleared and the controls disabled while the session objects are loaded.
    c.cdsProd.Limpa();
    c.HabilitaControlesVenda(false);
    sessao.PopulaObjetosPrincipais();
    // Records whether a session was already open at start; TickMovimentoAberto asks for the
    // password only in that case.
    m_movimentoNaPartida = sessao.Movimento != nullptr;
    sessao.MenuAberto = snNao;
    // The checkout starts closed with no menu open, so the first menu key is not ignored.
    sessao.StatusCaixa = scFechado;

    c.TelaPadrao();
    c.HabilitaControlesVenda(true);
    m_dispositivos->ConectaDispositivos();
    GetEmissorFiscal().ConfiguraSAT();

    const QString aplicacao = ColunaConfiguracao("APLICACAO");
    c.labelTitulo = aplicacao == "SAT"    ? "Emissor de SAT CF-e"
                    : aplicacao == "NFCE" ? "Emissor de NFC-e"
                    : aplicacao == "MFE"  ? "Emissor de MDF-e"
                                          : QString();
    c.Caption = QString("Emissor de Cupom Fiscal Eletrônico - Versão: %1 %2")
                    .arg(PDV_VERSAO, ParametrosSistema().RAZAOSOCIAL)
                    .trimmed();

    // The integration countdown restarts and the company is marked as not yet integrated.
    m_segundosIntegracao = SegundosIntegracaoInicial;
    m_integracao->EmpresaIntegrada = false;
    // The pre-sale countdown comes from DAVTEMPO, but its timer only runs when DAVAUTO is "SIM".
    m_segundosPreVenda = LeDavTempo();
    m_timerIntegracao.start();
    if (ParametrosSistema().DAVAUTO == "SIM")
        m_timerPreVenda.start();
    AtualizaRelogio();
    // Seeds the previous-tick time used by TickRelogio's check for crossing 03:00.
    m_ultimoTickRelogio = GetRelogio().Hora();
    m_relogio.start();
    m_timerMovimento.start();
}

// ---------------------------------------------------------------- Keys

bool ComandosCaixa::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    // While the controls are disabled (a menu open, a screen loading), keys are not handled here.
    if (!m_caixa.ControlesVendaHabilitados)
        return false;
    if (modificadores & Qt::ControlModifier) {
        switch (tecla) {
        case Qt::Key_G:
            // The argument tells the drawer command whether the code line has the focus.
            m_dispositivos->AbreGavetaTeclado(m_caixa.Foco() == "editCodigo");
            return true;
        case Qt::Key_B:
            m_dispositivos->LePesoBalanca();
            return true;
        case Qt::Key_D:
            AbreConfiguracoes();
            return true;
        }
        // Other Ctrl combinations are left to the caller.
        return false;
    }
    switch (tecla) {
    case Qt::Key_Up:
    case Qt::Key_Down:
        return MoveLinha(tecla == Qt::Key_Up ? -1 : 1);
    case Qt::Key_Delete:
        // with a code being typed, Del edits it
        if (!m_caixa.editCodigo.isEmpty() || m_caixa.cdsProd.rowCount() == 0)
            return false;
        RemoveItemSelecionado();
        return true;
    case Qt::Key_F1:
        m_caixa.IdentificaCliente();
        return true;
    case Qt::Key_F2:
        MenuPrincipal();
        return true;
    case Qt::Key_F3:
        MenuOperacoes();
        return true;
    case Qt::Key_F4:
        StatusFiscal();
        return true;
    case Qt::Key_F5:
    case Qt::Key_F7:
        m_caixa.IniciaEncerramentoVenda();
        return true;
    case Qt::Key_F6:
        m_caixa.LocalizaProduto();
        return true;
    case Qt::Key_F8:
        // Recovering a sale is guarded by the MFF8 right, while the F8 right guards removing an
        // item.
        ExecutaGuardado(Direito::MFF8, [this] { m_caixa.RecuperarVenda(); });
        return true;
    case Qt::Key_F9:
        ExecutaGuardado(Direito::F9, [this] { CancelaVenda(m_caixa); });
        return true;
    case Qt::Key_F10:
        ExecutaGuardado(Direito::F10, [this] { m_caixa.DescontoOuAcrescimo(); });
        return true;
    case Qt::Key_F11:
        Mesas();
        return true;
    case Qt::Key_F12:
        SairDoSistema();
        return true;
    }
    return false;
}

// The selected row of the item list moves with the arrows while the code line keeps
// the focus, so that Del can remove any item.
bool ComandosCaixa::MoveLinha(int passo) {
    const int linhas = m_caixa.cdsProd.rowCount();
    if (linhas == 0)
        return false;
    // With no selection, the move starts from the last row. For example, with 5 rows and none
    // selected, Up selects row 3 and Down stays at 4 because of qBound.
    const int atual = m_caixa.LinhaSelecionada < 0 ? linhas - 1 : m_caixa.LinhaSelecionada;
    m_caixa.LinhaSelecionada = qBound(0, atual + passo, linhas - 1);
    emit m_caixa.Alterada();
    return true;
}

void ComandosCaixa::RemoveItemSelecionado() {
    ExecutaGuardado(Direito::F8, [this] { m_caixa.ExcluiItemSelecionado(); });
}

// ---------------------------------------------------------------- Rights

bool ComandosCaixa::GuardaDeDireito(Direito direito) {
    // Only the exact text "SIM" grants the right.
    if (DireitoDoOperador(direito) == "SIM")
        return true;
    MensagemAviso(SemPrivilegio, "Aviso do Sistema...");
    // The callback runs when the supervisor's data is wrong; the right's name is passed to the
    // login dialog.
    const auto gerente = TFLoginGerenteSupervisor::PedeAutorizacao(
        "G", [] { MensagemAviso("Supervisor - dados incorretos."); }, NomeDireito(direito));
    if (!gerente)
        return false;
    // A valid manager login is not enough: the manager must hold the same right.
    if (DireitoDoGerente(*gerente, direito) != "SIM") {
        MensagemAviso(SemPrivilegio, "Aviso do Sistema...");
        return false;
    }
    return true;
}

void ComandosCaixa::ExecutaGuardado(Direito direito, const std::function<void()>& comando) {
    if (GuardaDeDireito(direito))
        comando();
}

// Only checks that a manager logged in; no right is tested. The lambda captures falha by
// reference, which stays valid because it is used only during this call.
bool ComandosCaixa::LoginGerente(const QString& falha) {
    return TFLoginGerenteSupervisor::PedeAutorizacao("G",
                                                     [&] { MensagemAviso(falha, "Aviso do sistema", true); })
        .has_value();
}

// ---------------------------------------------------------------- Menus

void ComandosCaixa::MenuPrincipal() {
    TSessaoUsuario& sessao = GetSessao();
    // Items in the list block the menu even before the status becomes scVendaEmAndamento.
    if (m_caixa.cdsProd.rowCount() > 0) {
        MensagemAviso(FuncaoComVenda, "Aviso do sistema");
        return;
    }
    if (sessao.StatusCaixa == scVendaEmAndamento) {
        MensagemAviso(VendaEmAndamento, "Informação do Sistema", true);
        return;
    }
    if (sessao.MenuAberto == snSim)
        return;
    // Set before the modal opens, so a second F2 while the menu is open returns above.
    sessao.MenuAberto = snSim;
    m_caixa.HabilitaControlesVenda(false);
    // The menu opens only after a manager login. FechaMenu runs either way, so the flag is cleared
    // and the controls come back.
    if (LoginGerente("Gerente - dados incorretos.")) {
        TFrmFuncoes funcoes;
        // These callbacks let the menu redraw the idle layout and open the drawer without reaching
        // into the screen.
        funcoes.TelaPadrao = [this] { m_caixa.TelaPadrao(); };
        funcoes.AbreGaveta = [this] { Dispositivos().AbreGavetaTeclado(false); };
        GetInteracao().AbreTelaModal(funcoes);
    }
    FechaMenu();
}

void ComandosCaixa::MenuOperacoes() {
    TSessaoUsuario& sessao = GetSessao();
    if (sessao.StatusCaixa == scVendaEmAndamento) {
        MensagemAviso(VendaEmAndamento, "Informação do Sistema", true);
        return;
    }
    if (sessao.MenuAberto == snSim)
        return;
    m_caixa.HabilitaControlesVenda(false);
    TFrmOperacoes operacoes;
    GetInteracao().AbreTelaModal(operacoes);
    FechaMenu();
    // If no DAV was chosen there is nothing to load; the controls were already restored by
    // FechaMenu.
    if (operacoes.DAVs.isEmpty())
        return;
    QStringList agrupadas;
    for (int npv : operacoes.PreVendasAgrupadas)
        agrupadas << QString::number(npv);
    // The grouped pre-sale numbers reach the fiscal emitter before the DAVs are loaded.
    GetEmissorFiscal().PreVendasAgrupadas = agrupadas;
    m_caixa.CarregaDAV(operacoes.DAVs);
}

void ComandosCaixa::FechaMenu() {
    // Restores the last message, which the menu may have replaced on the label.
    m_caixa.labelMensagens = m_caixa.UltimaMensagem;
    GetSessao().MenuAberto = snNao;
    m_caixa.HabilitaControlesVenda(true);
    m_caixa.FocaCodigo();
}

void ComandosCaixa::StatusFiscal() {
    const QString aplicacao = ColunaConfiguracao("APLICACAO");
    // Anything other than SAT or MFE asks the SEFAZ service for its status text; a thrown error is
    // shown instead.
    if (aplicacao != "SAT" && aplicacao != "MFE") {
        try {
            MensagemAviso(SefazNFCe::StatusServico());
        } catch (const std::exception& e) {
            MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
        }
        return;
    }
    TFStatusOperacional status;
    GetInteracao().AbreTelaModal(status);
}

void ComandosCaixa::Mesas() {
    if (m_caixa.cdsProd.rowCount() > 0) {
        MensagemAviso(FuncaoComVenda, "Aviso do sistema");
        return;
    }
    // the tables follow the back office's current settings (TOUCH, PERGPDV, DIVGRUPO, ...)
    try {
        // If reloading the back-office parameters fails, it is only logged and the map opens with
        // the parameters already loaded.
        FDataModuleConexao().ConfiguracoesdoSistema();
    } catch (const std::exception& erro) {
        qCWarning(logComandos) << "parâmetros da retaguarda:" << erro.what();
    }
    TFrmMesas mapa;
    GetInteracao().AbreTelaModal(mapa);
    if (mapa.PreVendas.isEmpty())
        return;
    QStringList numeros;
    for (int npv : mapa.PreVendas)
        numeros << QString::number(npv);
    m_caixa.HabilitaControlesVenda(true);
    m_caixa.FocaCodigo();
    // The numbers are joined with '|', e.g. 12 and 15 become "12|15".
    m_caixa.CarregaDAV(numeros.join('|'));
}

// The settings reach the SAT library the program loads, the printer ports, the
// activation code and the document numbers: only with the day's administrator password.
void ComandosCaixa::AbreConfiguracoes() {
    if (SenhaDiaria())
        TFrmConfiguracoes::Exibe();
}

void ComandosCaixa::SairDoSistema() {
    // Items in the list block leaving just as a sale status does.
    if (m_caixa.cdsProd.rowCount() > 0 || GetSessao().StatusCaixa == scVendaEmAndamento) {
        MensagemAviso(VendaEmAndamento, "Informação do Sistema", true);
        return;
    }
    JanelaPergunta j;
    j.titulo = "Sair do Sistema";
    j.mensagem = "Tem Certeza Que Deseja Sair do Sistema?";
    j.textoOk = "&Sim";
    j.textoCancelar = "&Não";
    if (GetInteracao().ExibePergunta(j))
        EncerraAplicacao();
}

void ComandosCaixa::EncerraAplicacao() {
    // The timers stop first, so no tick opens a dialog or restarts integration while closing; then
    // integration stops and the taskbar is shown again.
    m_relogio.stop();
    m_timerMovimento.stop();
    m_timerIntegracao.stop();
    m_timerPreVenda.stop();
    m_integracao->Encerra();
    ExibeBarraTarefas(true);
    m_caixa.Fecha(Tela::mrOk);
}

// ---------------------------------------------------------------- Administrator menu

bool ComandosCaixa::SenhaDiaria() {
    TFSenhaDiaria dialogo;
    // Cancelling, or confirming an empty password, returns false with no message. The typed
    // password is uppercased before being compared with SenhaADM.
    if (GetInteracao().AbreTelaModal(dialogo) != Tela::mrOk)
        return false;
    const QString senha = dialogo.Senha.toUpper();
    if (senha.isEmpty())
        return false;
    if (senha != FDataModule().SenhaADM) {
        MensagemAviso("Senha diária informada errada", "Aviso do sistema", true);
        return false;
    }
    return true;
}

void ComandosCaixa::MenuAdministrador(EntradaAdministrador entrada) {
    // The configuration entry asks for the daily password inside AbreConfiguracoes, so it is not
    // asked twice.
    if (entrada == EntradaAdministrador::ConfiguracoesPDV) {
        AbreConfiguracoes();
        return;
    }
    if (!SenhaDiaria())
        return;
    // Either the three catalog tables (products, clients, payment types) or the operators table is
    // emptied.
    const QStringList comandos =
        entrada == EntradaAdministrador::ApagarCadastros
            ? QStringList{"DELETE FROM PRODUTO", "DELETE FROM CLIENTE", "DELETE FROM NFCE_TIPO_PAGAMENTO"}
            : QStringList{"DELETE FROM NFCE_OPERADOR"};
    try {
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        // Confirma is reached only after every DELETE succeeded, because Executa throws on the
        // first failure.
        Transacao transacao(banco);
        for (const QString& sql : comandos) {
            QSqlQuery consulta(banco);
            consulta.prepare(sql);
            Executa(consulta);
        }
        transacao.Confirma();
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()), "Aviso do sistema", true);
        return;
    }
    MensagemAviso("Dados apagados com sucesso");
}

void ComandosCaixa::ClicaIntegracao() {
    MensagemAviso(m_caixa.labelIntegracao, "Aviso do sistema");
}

// ---------------------------------------------------------------- Clock and timers

void ComandosCaixa::AtualizaRelogio() {
    const QDateTime agora = GetRelogio().Agora();
    m_caixa.labelHora = FormatDateTime("hh:nn:ss", agora);
    m_caixa.labelData = FormatDateTime("dddd, dd \"de\" mmmm \"de\" yyyy ", agora);
    emit m_caixa.Alterada();
}

void ComandosCaixa::TickRelogio() {
    AtualizaRelogio();
    // A tick may come a little late and skip the exact second; crossing 03:00:00 within
    // the last minute counts as reaching it.
    const QTime agora = GetRelogio().Hora();
    const QTime anterior = m_ultimoTickRelogio;
    m_ultimoTickRelogio = agora;
    // Relies on labelHora having just been formatted as "hh:nn:ss" by AtualizaRelogio.
    const bool exato = m_caixa.labelHora == "03:00:00";
    // Example: previous tick 02:59:58, this tick 03:00:01, 3 seconds apart, counts as reaching
    // 03:00. A jump from 02:50:00 to 03:05:00 (900 s) does not.
    const bool cruzou = anterior.isValid() && anterior < SaidaNoturna && agora >= SaidaNoturna &&
                        anterior.secsTo(agora) <= 60;
    if (exato || cruzou)
        EncerraAplicacao();
}

void ComandosCaixa::TickMovimentoAberto() {
    // Stopped explicitly, which also covers a direct call while the timer is still pending.
    m_timerMovimento.stop();
    // a session opened since the screen was shown has just been logged into
    if (!m_movimentoNaPartida || !GetSessao().Movimento)
        return;
    TFMovimentoAberto confirmacao;
    confirmacao.FormShow();
    // Anything other than OK ends the program, as the dialog's cancel path requires.
    if (GetInteracao().AbreTelaModal(confirmacao) != Tela::mrOk) {
        EncerraAplicacao();
        return;
    }
    m_caixa.FocaCodigo();
}

void ComandosCaixa::TickIntegracao() {
    --m_segundosIntegracao;
    // The counter drops by one each second, and integration starts only on the tick where it
    // equals SegundosIntegracaoInicia.
    if (m_segundosIntegracao != SegundosIntegracaoInicia)
        return;
    m_timerIntegracao.stop();
    // With no starter set, a notice is shown and the countdown stays stopped.
    if (!IniciaIntegracao) {
        EstadoIntegracao("Integração com a retaguarda não instalada nesta versão.");
        return;
    }
    IniciaIntegracao();
}

void ComandosCaixa::EstadoIntegracao(const QString& estado) {
    m_caixa.labelIntegracao = estado;
    emit m_caixa.Alterada();
}

void ComandosCaixa::IntegracaoConcluida() {
    // After each run, the countdown restarts from SegundosIntegracaoSeguinte.
    m_segundosIntegracao = SegundosIntegracaoSeguinte;
    m_timerIntegracao.start();
}

int ComandosCaixa::LeDavTempo() const {
    // An empty or malformed DAVTEMPO falls back to SegundosPreVendaPadrao; "00:01:00" gives 60.
    return SegundosDoTexto(ColunaConfiguracao("DAVTEMPO")).value_or(SegundosPreVendaPadrao);
}

void ComandosCaixa::TickPreVenda() {
    // The counter stops at zero. While a sale is on screen, each tick waits at zero and retries.
    if (m_segundosPreVenda > 0)
        --m_segundosPreVenda;
    if (m_segundosPreVenda > 0 || GetSessao().VendaAtual)
        return;
    // The timer is stopped while processing because ProcessaPreVendas sleeps and opens dialogs. It
    // is restarted only when processing succeeds.
    m_timerPreVenda.stop();
    try {
        ProcessaPreVendas();
    } catch (const std::exception& erro) {
        // Left off until the screen is shown again.
        qCWarning(logComandos) << "finalização automática de pré-vendas:" << erro.what();
        MensagemAviso(QString::fromUtf8(erro.what()), "Aviso do sistema", true);
        return;
    }
    m_segundosPreVenda = LeDavTempo();
    m_timerPreVenda.start();
}

void ComandosCaixa::ProcessaPreVendas() {
    TParametrosSistema& p = ParametrosSistema();
    // TiposPagamentoDAV is a comma list of payment type IDs; entries that are not numbers are
    // skipped, e.g. "1, x,3" gives 1 and 3.
    if (p.DAVAUTO != "SIM" || p.TiposPagamentoDAV.trimmed().isEmpty())
        return;
    FDataModuleConexao().ConfiguracoesdoSistema();
    QList<int> tipos;
    for (const QString& tipo : p.TiposPagamentoDAV.split(',', Qt::SkipEmptyParts)) {
        bool ok = false;
        const int id = tipo.trimmed().toInt(&ok);
        if (ok)
            tipos << id;
    }
    if (tipos.isEmpty())
        return;
    QStringList marcas;
    // One placeholder per ID (":p1,:p2,..."), so the IN list is bound rather than spliced into the
    // SQL.
    for (int i = 0; i < tipos.size(); ++i)
        marcas << QString(":p%1").arg(i + 1);
    // Pending pre-sales (SITUACAO 'P') are read from the counter connection, lowest ID first.
    QSqlQuery consulta(FDataModuleConexao().ConexaoBalcao());
    consulta.prepare("SELECT ID FROM PRE_VENDA_CABECALHO WHERE SITUACAO='P' AND FPGTO IN (" +
                     marcas.join(',') + ") ORDER BY ID");
    for (int i = 0; i < tipos.size(); ++i)
        consulta.bindValue(marcas[i], tipos[i]);
    Executa(consulta);
    // All IDs are collected before loading any, so the query is finished before CarregaDAV runs.
    QList<int> preVendas;
    while (consulta.next())
        preVendas << consulta.value(0).toInt();
    for (int npv : preVendas) {
        // A pre-sale left on the screen (no payment matched, or not issued) waits for
        // the operator; the next one is not loaded over it.
        if (!FinalizaPreVenda(npv))
            return;
        Espera(EsperaEntrePreVendasMs);
    }
}

bool ComandosCaixa::FinalizaPreVenda(int npv) {
    TSessaoUsuario& sessao = GetSessao();
    m_caixa.CarregaDAV(QString::number(npv));
    // If loading produced no sale, the pre-sale counts as handled and the next one proceeds.
    if (!sessao.VendaAtual)
        return true;
    Espera(EsperaCarregaPreVendaMs);
    TNfeCabecalhoVO& venda = *sessao.VendaAtual;
    // Without a configuration, amounts use 2 decimals.
    const int decimais = sessao.Configuracao ? sessao.Configuracao->DecimaisValor : 2;

    QSqlQuery consulta(FDataModuleConexao().ConexaoBalcao());
    consulta.prepare("SELECT F.DESCRICAO,P.VALOR FROM TBTIPOPAGTOPV P INNER JOIN TBFORMAPGTO F ON "
                     "F.ID=P.IDFORMA WHERE P.NPV=:p1");
    consulta.bindValue(":p1", npv);
    Executa(consulta);
    ListaVO<TNfeFormaPagamentoVO>& pagamentos = venda.ListaNfeFormaPagamentoVO;
    pagamentos.Limpa();
    while (consulta.next()) {
        const QString descricao = consulta.value(0).toString();
        auto pagamento = std::make_unique<TNfeFormaPagamentoVO>();
        pagamento->IdNfeCabecalho = venda.Id;
        // Each amount is passed through TruncaDecimais with the session's decimals before being
        // stored.
        pagamento->Valor = TruncaDecimais(decimais, consulta.value(1).toDouble());
        pagamento->Estorno = "N";
        // The back-office payment is matched to a local type by exact description. The first match
        // wins; with no match, the code stays empty.
        for (const auto& tipo : sessao.ListaTipoPagamento) {
            if (tipo->Descricao != descricao)
                continue;
            pagamento->Forma = pagamento->Codigopagamento = tipo->Codigo.trimmed();
            pagamento->IdNfceTipoPagamento = tipo->Id;
            pagamento->Temtef = tipo->Tef;
            // The matched type's GeraParcelas sets the sale's indicator, so the last matched
            // payment decides.
            venda.IndicadorFormaPagamento = tipo->GeraParcelas != "N" ? 1 : 0;
            break;
        }
        pagamentos.Adiciona(std::move(pagamento));
    }
    // Only the last payment's code is checked. Returning false leaves the sale on screen for the
    // operator and stops the batch.
    if (pagamentos.empty() || pagamentos[pagamentos.size() - 1].Codigopagamento.isEmpty())
        return false;

    venda.ValorTotal = Currency(TruncaDecimais(decimais, venda.ValorTotal.ToDouble()));
    // The total is truncated like the payments, and no change is given.
    venda.Troco = Currency();
    sessao.StatusCaixa = scAberto;
    // The payments are stored before the emitter concludes the sale.
    GravaPagamentos(venda);
    GetEmissorFiscal().ConcluiEncerramentoVenda(venda, false);
    // Counts as issued only when the emitter cleared VendaAtual.
    return !sessao.VendaAtual;
}

void ComandosCaixa::GravaPagamentos(const TNfeCabecalhoVO& venda) {
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    Transacao transacao(banco);
    QSqlQuery exclui(banco);
    // The sale's stored payments are replaced as a whole: delete, then insert, committed together.
    exclui.prepare("DELETE FROM NFE_FORMA_PAGAMENTO WHERE ID_NFE_CABECALHO=:p1");
    exclui.bindValue(":p1", venda.Id);
    Executa(exclui);
    for (const auto& pagamento : venda.ListaNfeFormaPagamentoVO)
        TVornORM::Inserir(*pagamento);
    transacao.Confirma();
}

void ComandosCaixa::Espera(int ms) {
    // Sleeps on the calling (GUI) thread. Zero or negative values do not wait.
    if (ms > 0)
        QThread::msleep(static_cast<unsigned long>(ms));
}
