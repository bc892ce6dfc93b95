/*
 * Runs the checkout's function menu: TeclaPressionada sends F1 to F12 to Executa and closes on
 * Esc, and Executa maps each key to its handler. Handlers guarded by a right call AutorizaFuncao
 * first. The SAT commands also require the configured application to be SAT or MFE. Opening or
 * closing a session, and opening the drawer, call back into the owning screen through the
 * TelaPadrao and AbreGaveta callbacks it fills in.
 */
#include "cash/TFrmFuncoes.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "cash/OperacoesCaixa.h"
#include "cash/TFrmMovimento.h"
#include "config/ArquivoIni.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "fiscal/OperacoesSAT.h"
#include "payment/TEFPagamento.h"
#include "persistence/TSessaoUsuario.h"

#include <QSqlQuery>

namespace {

// Whether the checkout issues its documents through a SAT device (or MF-e).
bool EmiteComSAT() {
    QSqlQuery q(FDataModuleConexao().Conexao());
    // Only the first configuration row by ID decides. A failed query or an empty table counts as
    // not SAT, so the SAT functions refuse.
    if (!q.exec("SELECT APLICACAO FROM NFCE_CONFIGURACAO ORDER BY ID") || !q.next())
        return false;
    const QString aplicacao = q.value(0).toString().trimmed().toUpper();
    // The value is trimmed and uppercased before comparing, so " sat " also matches.
    return aplicacao == "SAT" || aplicacao == "MFE";
}

} // namespace

TFrmFuncoes::TFrmFuncoes(QObject* pai) : Tela(pai) {}

const QList<TFrmFuncoes::Painel>& TFrmFuncoes::Paineis() {
    // Built once on the first call. The F1 to F12 order here is the order in which the panels
    // appear.
    static const QList<Painel> paineis = {
        {Qt::Key_F1, "Abrir Movimento"},
        {Qt::Key_F2, "Fechar Movimento"},
        {Qt::Key_F3, "Sangria (Retirada)"},
        {Qt::Key_F4, "Suprimento (Entrada)"},
        {Qt::Key_F5, "Abrir Gaveta"},
        {Qt::Key_F6, "Emitir Conferência do Caixa"},
        {Qt::Key_F7, "Consultar Movimentos Fechados"},
        {Qt::Key_F8, "Gerenciamento do TEF"},
        {Qt::Key_F9, "Consultar SAT"},
        {Qt::Key_F10, "Bloquear SAT"},
        {Qt::Key_F11, "Desbloquear SAT"},
        {Qt::Key_F12, "Ativar Modo OFFLINE"},
    };
    return paineis;
}

void TFrmFuncoes::Executa(int tecla) {
    switch (tecla) {
    case Qt::Key_F1:
        AbrirMovimento();
        break;
    case Qt::Key_F2:
        FecharMovimento();
        break;
    case Qt::Key_F3:
        Sangria();
        break;
    case Qt::Key_F4:
        Suprimento();
        break;
    case Qt::Key_F6:
        if (AutorizaFuncao("MF6", true))
            EmiteConferenciaCaixa();
        break;
    case Qt::Key_F7:
        if (AutorizaFuncao("MF7", true))
            ConsultarMovimentosFechados();
        break;
    case Qt::Key_F8:
        GerenciamentoTEF();
        break;
    case Qt::Key_F9:
        FuncaoSAT("MF9", OperacoesSAT::ConsultarSAT);
        break;
    case Qt::Key_F10:
        FuncaoSAT("MF10", OperacoesSAT::BloquearSAT);
        break;
    case Qt::Key_F11:
        FuncaoSAT("MF11", OperacoesSAT::DesbloquearSAT);
        break;
    case Qt::Key_F12:
        AtivarModoOffline();
        break;
    // The drawer has no right check, unlike F6 to F11.
    case Qt::Key_F5:
        AbrirGaveta();
        break;
    default:
        break;
    }
}

// Modifiers are ignored. Keys outside F1 to F12 return false so the caller can handle them. Every
// F key is consumed.
bool TFrmFuncoes::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Escape) {
        Sair();
        return true;
    }
    if (tecla < Qt::Key_F1 || tecla > Qt::Key_F12)
        return false;
    Executa(tecla);
    return true;
}

// The sale screen shows the session just opened (status line, checkout, operator).
void TFrmFuncoes::AbrirMovimento() {
    // Taken before IniciaMovimento, so the idle layout is redrawn only when this call opened a new
    // session, not when one was already open.
    const bool jaAberto = GetSessao().Movimento != nullptr;
    IniciaMovimento();
    if (!jaAberto && GetSessao().Movimento && TelaPadrao)
        TelaPadrao();
}

void TFrmFuncoes::FecharMovimento() {
    // The layout is reset only when EncerraMovimento reports that the session was closed.
    const bool encerrado = EncerraMovimento();
    if (encerrado && TelaPadrao)
        TelaPadrao();
}

void TFrmFuncoes::ConsultarMovimentosFechados() {
    TFrmMovimento tela;
    tela.FormShow();
    GetInteracao().AbreTelaModal(tela);
}

// The right is checked before the application, so someone without the right never sees the "not
// available" notice.
void TFrmFuncoes::FuncaoSAT(const char* direito, bool (*comando)()) {
    if (!AutorizaFuncao(direito, true))
        return;
    if (!EmiteComSAT()) {
        MensagemAviso("Função Não Disponível para esta Aplicação...", "Aviso do Sistema...");
        return;
    }
    comando();
}

void TFrmFuncoes::GerenciamentoTEF() {
    if (!AutorizaFuncao("MF8", true))
        return;
    // An empty text from FuncaoAdministrativaTEF means success; any other text is shown below the
    // TEF heading line.
    if (const QString erro = FuncaoAdministrativaTEF(); !erro.isEmpty())
        MensagemAviso("Problemas no GP TEFDIAL.\r\n" + erro, "Aviso do Sistema");
}

void TFrmFuncoes::AbrirGaveta() {
    // The comparison is exact and case-sensitive: only "SIM" enables the drawer.
    if (ParametrosSistema().UsaGaveta != "SIM") {
        MensagemAviso("Este caixa não tem gaveta configurada (\"Usa\" da gaveta em Balanca.ini).",
                      "Aviso do sistema");
        return;
    }
    if (AbreGaveta)
        AbreGaveta();
}

void TFrmFuncoes::AtivarModoOffline() {
    try {
        // Writes OFFLINE=SIM in the CONFIGURA section of PARAM.ini in the program folder. If the
        // write throws, the error text is shown and the confirmation is skipped.
        ArquivoIni::Grava(PastaPrograma() + "PARAM.ini", "CONFIGURA", "OFFLINE", "SIM");
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()));
        return;
    }
    MensagemAviso("Modo OFLLINE ativo", "Aviso do sistema.");
}
