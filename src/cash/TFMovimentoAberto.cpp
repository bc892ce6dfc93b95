/*
 * Resumes a cash session that is already open: the session's operator re-enters the password, and
 * Confirma marks the session open, switching a stored status "T" back to "A" first. ConfirmarClick
 * serves both the button and Enter on the password. It runs its update checks and warnings before
 * Confirma, and none of them stop it.
 */
#include "cash/TFMovimentoAberto.h"

#include "cash/PersistenciaCaixa.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/ArquivoIni.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/SefazNFCe.h"
#include "services/ServicosFabricante.h"
#include "schema/AtualizacaoSchemas.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_DECLARE_LOGGING_CATEGORY(logCaixa)

TFMovimentoAberto::TFMovimentoAberto(QObject* pai) : TelaConfirmacao(pai) {}

void TFMovimentoAberto::FormShow() {
    const TNfceMovimentoVO* m = GetSessao().Movimento.get();
    if (m) {
        Titulo = m->NfceTurnoVO.Descricao + " - Terminal: " + m->NfceCaixaVO.Nome +
                 " - Data Abertura: " + FormatDateTime("dd/mm/yyyy", m->DataAbertura) + " - " +
                 m->HoraAbertura;
        // Login starts as the session's operator, which Confirma then authenticates.
        Login = m->NfceOperadorVO.Login;
    }
    DefineFoco("Senha");
}

void TFMovimentoAberto::Confirma() {
    TSessaoUsuario& sessao = GetSessao();
    if (!sessao.AutenticaUsuario(Login, Senha)) {
        MensagemAviso("Operador: dados incorretos.");
        DefineFoco("Senha");
        return;
    }
    DefineNomeOperadorTela(sessao.LoginOperador);
    try {
        // A failure to load the permissions is only logged; the session still resumes.
        FDataModuleConexao().Permissoes(QString::number(sessao.IdOperador));
    } catch (const std::exception& erro) {
        qCWarning(logCaixa) << "permissões do operador:" << erro.what();
    }
    if (sessao.Movimento && sessao.Movimento->StatusMovimento == "T") {
        // The copy is written first, and the session in memory changes only after Altera succeeds.
        // On failure the screen stays open.
        const auto retorno = Clone(sessao.Movimento.get());
        retorno->StatusMovimento = "A";
        try {
            TNfceMovimentoController::Altera(*retorno);
            sessao.Movimento->StatusMovimento = "A";
        } catch (const std::exception& erro) {
            MensagemAviso(QString::fromUtf8(erro.what()));
            return;
        }
    }
    sessao.StatusCaixa = scAberto;
    AtualizaSchemas();
    Senha.clear();
    Fecha(mrOk);
}

void TFMovimentoAberto::ConfirmarClick() {
    ServicosFabricante::AtualizaURLsSefaz();
    if (FDataModuleConexao().VerificaAtualizacao())
        MensagemAviso("Existe uma nova versão do sistema disponível para atualização.");
    if (SefazNFCe::ExisteContingenciaPendente())
        MensagemAviso(
            "Existem Vendas Emitidas em Contingência que Precisam ser validadas...\r\nPara Isso Siga "
            "os Procedimento Abaixo:\r\n\r\n* Consulta (F8),\r\n* Opção Contingência,\r\n* Clique "
            "no botao Enviar Vendas Emitidas em Contingência");
    Confirma();
}

bool TFMovimentoAberto::Enter(const QString& controle) {
    if (controle != "Senha")
        return false;
    // Enter on the password goes through the same checks as the button.
    ConfirmarClick();
    return true;
}

void TFMovimentoAberto::Cancela() {
    ExibeBarraTarefas(true);
    Fecha(mrCancel);
}
