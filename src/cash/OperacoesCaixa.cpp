/*
 * Cash-session commands for the sale screen. Each one checks the open session in GetSessao and,
 * where needed, a right through AutorizaFuncao, then opens a modal screen through GetInteracao.
 * Withdrawals and supplies share Lanca, which stores the new record and the session's updated
 * total in one transaction before printing the slip from ReciboCaixa. A printer failure only shows
 * a warning, so what was stored stays stored.
 */
#include "cash/OperacoesCaixa.h"

#include "cash/PersistenciaCaixa.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "cash/ReciboCaixa.h"
#include "cash/TFEncerraMovimento.h"
#include "cash/TFIniciaMovimento.h"
#include "cash/TFLoginGerenteSupervisor.h"
#include "cash/TFValorReal.h"
#include "config/TFDataModuleConexao.h"

#include <QLoggingCategory>

Q_LOGGING_CATEGORY(logCaixa, "pdv.caixa")

const char* const SemPermissao = "Você não tem permissão para acessar esta funcão.";

namespace {

const char* const TituloCaixa = "Informação do Sistema";

void AvisoErro(const QString& mensagem, const QString& titulo = TituloCaixa) {
    MensagemAviso(mensagem, titulo, true);
}

// Shows an error-style message when no session is open.
bool ExisteMovimento() {
    if (GetSessao().Movimento)
        return true;
    AvisoErro("Não existe um movimento aberto.");
    return false;
}

// Prints a slip; a printer failure is shown and what was stored stays.
void ImprimeComAviso(const QStringList& linhas, bool cortaParcial = true) {
    try {
        ReciboCaixa::Imprime(linhas, cortaParcial);
    } catch (const std::exception& erro) {
        qCWarning(logCaixa) << "impressão:" << erro.what();
        MensagemAviso(QString::fromUtf8(erro.what()));
    }
}

// One entry per kind of entry: the slip type, the right's name, whether to warn before asking for
// a manager, the dialog's caption and label, and the fixed text stored as Observacao.
struct DadosLancamento {
    ReciboCaixa::TipoLancamento tipo;
    const char* direito;
    bool avisaAntes;
    const char* caption;
    const char* rotulo;
    const char* observacao;
};

// The record and the session's new total are stored together.
template <class Controller, class VO>
void Lanca(const DadosLancamento& dados, QDateTime VO::*data, double TNfceMovimentoVO::*total) {
    if (!ExisteMovimento() || !AutorizaFuncao(dados.direito, dados.avisaAntes))
        return;
    TFValorReal dialogo(dados.caption, dados.rotulo);
    if (GetInteracao().AbreTelaModal(dialogo) != Tela::mrOk)
        return;

    TNfceMovimentoVO& sessao = *GetSessao().Movimento;
    const QDateTime agora = GetRelogio().Agora();
    VO registro;
    registro.IdNfceMovimento = sessao.Id;
    // Only the date is stored, at midnight; the time of day appears only on the slip through
    // `agora`.
    registro.*data = QDateTime(agora.date(), QTime(0, 0));
    registro.Observacao = dados.observacao;
    registro.Valor = dialogo.Valor();
    registro.Descricao = dialogo.edtDescricao;
    try {
        // The total is added on a clone, and the session in memory gets the new total only after
        // Confirma. If anything throws before that, sessao keeps its old total and the message is
        // shown.
        const auto alterado = Clone(&sessao);
        (*alterado).*total += dialogo.Valor();
        Transacao transacao(FDataModuleConexao().Conexao());
        Controller::Insere(registro);
        TNfceMovimentoController::Altera(*alterado);
        transacao.Confirma();
        sessao.*total = (*alterado).*total;
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()));
        return;
    }
    // Printing comes after the store. Printer errors are caught inside ImprimeComAviso and do not
    // undo anything.
    ImprimeComAviso(
        ReciboCaixa::Lancamento(dados.tipo, sessao, agora, dialogo.edtDescricao, dialogo.Valor()));
}

} // namespace

// The name is upper-cased first, so "Libera" finds LIBERA. The stored value is trimmed, so "SIM "
// compares equal to "SIM". An unknown name gives an empty string, which never equals "SIM".
QString DireitoOperador(const TNfceOperadorVO& o, const QString& direito) {
    static const QHash<QString, QString TNfceOperadorVO::*> direitos = {
        {"F8", &TNfceOperadorVO::F8},     {"F9", &TNfceOperadorVO::F9},
        {"F10", &TNfceOperadorVO::F10},   {"MFF8", &TNfceOperadorVO::Mff8},
        {"MF1", &TNfceOperadorVO::Mf1},   {"MF2", &TNfceOperadorVO::Mf2},
        {"MF3", &TNfceOperadorVO::Mf3},   {"MF4", &TNfceOperadorVO::Mf4},
        {"MF5", &TNfceOperadorVO::Mf5},   {"MF6", &TNfceOperadorVO::Mf6},
        {"MF7", &TNfceOperadorVO::Mf7},   {"MF8", &TNfceOperadorVO::Mf8},
        {"MF9", &TNfceOperadorVO::Mf9},   {"MF10", &TNfceOperadorVO::Mf10},
        {"MF11", &TNfceOperadorVO::Mf11}, {"LIBERA", &TNfceOperadorVO::Libera}};
    const auto campo = direitos.constFind(direito.toUpper());
    return campo == direitos.cend() ? QString() : (o.*campo.value()).trimmed();
}

// With no logged operator, or one without the right, the manager prompt follows. A null result
// means the login was cancelled or failed and gives false. A manager without the right gets
// SemPermissao and false.
bool AutorizaFuncao(const QString& direito, bool avisaAntes, const QString& titulo) {
    const TSessaoUsuario& sessao = GetSessao();
    if (sessao.Usuario && DireitoOperador(*sessao.Usuario, direito) == "SIM")
        return true;
    if (avisaAntes)
        AvisoErro(SemPermissao, titulo);
    const auto gerente = TFLoginGerenteSupervisor::PedeAutorizacao(
        "G", [&] { AvisoErro("Gerente - dados incorretos.", titulo); }, direito);
    if (!gerente)
        return false;
    if (DireitoOperador(*gerente, direito) != "SIM") {
        AvisoErro(SemPermissao, titulo);
        return false;
    }
    return true;
}

void IniciaMovimento() {
    // Opening a session asks for no right.
    if (GetSessao().Movimento) {
        MensagemAviso("Já existe um movimento aberto.", TituloCaixa);
        return;
    }
    TFIniciaMovimento tela;
    tela.FormShow();
    GetInteracao().AbreTelaModal(tela);
}

bool EncerraMovimento() {
    // The right is checked before the session, so without MF2 the manager prompt comes even when
    // no session is open.
    if (!AutorizaFuncao("MF2", true) || !ExisteMovimento())
        return false;
    TFEncerraMovimento tela;
    tela.FormShow();
    return GetInteracao().AbreTelaModal(tela) == Tela::mrOk;
}

void Sangria() {
    // Sangria warns SemPermissao before the manager prompt; Suprimento goes straight to it.
    Lanca<TNfceSangriaController, TNfceSangriaVO>({ReciboCaixa::TipoLancamento::Sangria, "MF3", true,
                                                   "Sangria", "Informe o valor da sangria:", "SANGRIA"},
                                                  &TNfceSangriaVO::DataSangria,
                                                  &TNfceMovimentoVO::TotalSangria);
}

void Suprimento() {
    Lanca<TNfceSuprimentoController, TNfceSuprimentoVO>(
        {ReciboCaixa::TipoLancamento::Suprimento, "MF4", false, "Suprimento",
         "Informe o valor do suprimento:", "SUPRIMENTO"},
        &TNfceSuprimentoVO::DataSuprimento, &TNfceMovimentoVO::TotalSuprimento);
}

void EmiteConferenciaCaixa() {
    if (!ExisteMovimento())
        return;
    const TNfceMovimentoVO& sessao = *GetSessao().Movimento;
    try {
        // Errors from computing the summary are shown and nothing is printed. The conference slip
        // uses a full cut (cortaParcial false).
        const ResumoMovimento resumo = ResumoMovimento::Calcula(sessao.Id);
        ImprimeComAviso(ReciboCaixa::Conferencia(sessao, resumo), false);
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()));
    }
}
