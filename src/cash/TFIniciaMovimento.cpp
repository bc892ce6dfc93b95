/*
 * Opens a cash session from the opening screen. Confirma reads the float with LeFundo and checks
 * the login with AutenticaGerente. AbreMovimento then stores the session and its float in one
 * transaction and puts it in the user session. The steps after that only log or warn when they
 * fail, and the opening slip is printed last.
 */
#include "cash/TFIniciaMovimento.h"

#include "cash/PersistenciaCaixa.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "cash/ReciboCaixa.h"
#include "config/ArquivoIni.h"
#include "config/TFDataModuleConexao.h"

#include <QLoggingCategory>

Q_DECLARE_LOGGING_CATEGORY(logCaixa)

TFIniciaMovimento::TFIniciaMovimento(QObject* pai) : TelaConfirmacao(pai) {}

void TFIniciaMovimento::FormShow() {
    Logins.clear();
    for (const auto& operador : TNfceOperadorController::ConsultaLista(Filtro("ID > 0 ORDER BY LOGIN")))
        Logins << operador->Login;
    Turnos.clear();
    Turnos.setHorizontalHeaderLabels({"ID", "DESCRICAO"});
    for (const auto& turno : TNfceTurnoController::ConsultaLista(Filtro("ID > 0 ORDER BY ID")))
        Turnos.appendRow(
            {new QStandardItem(QString::number(turno->Id)), new QStandardItem(turno->Descricao)});
    // Row 0, the first shift by ID, is selected by default.
    TurnoSelecionado = 0;
    DefineFoco("FundoCaixa");
}

bool TFIniciaMovimento::Enter(const QString& controle) {
    if (controle == "FundoCaixa")
        DefineFoco("Login");
    else if (controle == "Login")
        DefineFoco("Senha");
    else if (controle == "Senha")
        Confirma();
    else if (controle == "Turnos")
        TurnoEscolhido();
    else
        return false;
    return true;
}

bool TFIniciaMovimento::LeFundo(double& fundo) {
    try {
        // An empty field counts as 0. Text that cannot be read becomes -1, so it falls into the
        // same warning as a negative float.
        fundo = LeNumero(FundoCaixa.trimmed().isEmpty() ? "0" : FundoCaixa.trimmed());
    } catch (const ErroConversao&) {
        fundo = -1;
    }
    if (fundo >= 0)
        return true;
    MensagemAviso("Informe um Valor Válido!");
    DefineFoco("FundoCaixa");
    return false;
}

bool TFIniciaMovimento::AutenticaGerente() {
    // The login must pass the session's authentication and then also have level G or S; a login
    // with any other level is refused.
    if (!GetSessao().AutenticaUsuario(Login.trimmed(), Senha)) {
        MensagemAviso("Operador: dados incorretos.");
        DefineFoco("Senha");
        return false;
    }
    const auto gerente = TNfceOperadorController::Usuario(Login.trimmed(), Senha);
    if (!gerente) {
        MensagemAviso("Gerente ou Supervisor: dados incorretos.", "Aviso do sistema", true);
        DefineFoco("Senha");
        return false;
    }
    const QString nivel = gerente->NivelAutorizacao.trimmed();
    if (nivel != "G" && nivel != "S") {
        MensagemAviso("Gerente ou Supervisor: nível de acesso incorreto.", "Aviso do sistema", true);
        DefineFoco("Senha");
        return false;
    }
    return true;
}

// The session and its opening float are stored together.
void TFIniciaMovimento::AbreMovimento(double fundo) {
    TSessaoUsuario& sessao = GetSessao();
    const QDateTime agora = GetRelogio().Agora();
    TNfceMovimentoVO novo;
    const QModelIndex turno = Turnos.index(TurnoSelecionado, 0);
    novo.IdNfceTurno = turno.isValid() ? turno.data().toInt() : 0;
    if (sessao.Configuracao) {
        novo.IdEmpresa = sessao.Configuracao->IdEmpresa;
        novo.IdNfceCaixa = sessao.Configuracao->IdNfceCaixa;
    }
    // The logged-in user is recorded as both operator and manager. sessao.Usuario is read here,
    // which happens only after AutenticaGerente succeeded.
    novo.IdNfceOperador = novo.IdGerenteSupervisor = sessao.Usuario->Id;
    novo.DataAbertura = QDateTime(agora.date(), QTime(0, 0));
    novo.HoraAbertura = FormatDateTime("hh:nn:ss", agora);
    novo.TotalSuprimento = fundo;
    novo.StatusMovimento = "A";

    Transacao transacao(FDataModuleConexao().Conexao());
    std::unique_ptr<TNfceMovimentoVO> movimento = TNfceMovimentoController::IniciaMovimento(novo);
    // A null result throws before transacao.Confirma(), so the supply row is never written and
    // nothing is committed.
    if (!movimento)
        throw std::runtime_error("O movimento não foi gravado.");
    // The float is kept in TotalSuprimento and, when above zero, as a supply row dated at the
    // opening, which the closing totals add as a supply. A zero float writes no row.
    if (fundo > 0) {
        TNfceSuprimentoVO suprimento;
        suprimento.IdNfceMovimento = movimento->Id;
        suprimento.DataSuprimento = novo.DataAbertura;
        suprimento.Observacao = "Abertura do Caixa";
        suprimento.Valor = fundo;
        TNfceSuprimentoController::Insere(suprimento);
    }
    transacao.Confirma();
    sessao.Movimento = std::move(movimento);
}

void TFIniciaMovimento::Confirma() {
    double fundo = 0;
    if (!LeFundo(fundo) || !AutenticaGerente())
        return;
    try {
        AbreMovimento(fundo);
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()));
        return;
    }
    TSessaoUsuario& sessao = GetSessao();
    DefineNomeOperadorTela(sessao.LoginOperador);
    // Loading the permissions and clearing OFFLINE in PARAM.ini only log a warning when they fail.
    // The session is already stored and is marked open either way.
    try {
        FDataModuleConexao().Permissoes(QString::number(sessao.IdOperador));
        ArquivoIni::Grava(PastaPrograma() + "PARAM.ini", "CONFIGURA", "OFFLINE", "");
    } catch (const std::exception& erro) {
        qCWarning(logCaixa) << "abertura do movimento:" << erro.what();
    }
    MensagemAviso("Movimento aberto com sucesso.");
    sessao.StatusCaixa = scAberto;
    // A printing error is shown, but the screen still closes, since the session is already open.
    try {
        ReciboCaixa::Imprime(ReciboCaixa::Abertura(*sessao.Movimento, fundo));
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()));
    }
    Senha.clear();
    Fecha(mrOk);
}
