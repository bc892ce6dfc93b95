/*
 * Runs the closing screen of the open cash session. Adicionar and Remover store or delete closing
 * entries at once, and Atualiza rereads them and the total after each change. Confirma checks the
 * passwords and asks for the counted cash. It then hands that amount to Encerra, which closes the
 * session in one transaction, drops it from the user session and prints the report.
 */
#include "cash/TFEncerraMovimento.h"

#include "cash/PersistenciaCaixa.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "cash/ReciboCaixa.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"

#include <QSqlQuery>

namespace {

// A number typed the Brazilian way; nullopt for anything else.
std::optional<double> Numero(const QString& texto) {
    try {
        // LeNumero throws ErroConversao on text it cannot read; that is turned into nullopt, so
        // callers only test the optional.
        return LeNumero(texto.trimmed());
    } catch (const ErroConversao&) {
        return std::nullopt;
    }
}

// Cash: the fiscal payment code 01, or a description naming it.
bool Dinheiro(const TNfceTipoPagamentoVO& tipo) {
    return tipo.Codigo.trimmed() == "01" || tipo.Descricao.contains("DINHEIRO");
}

void Executa(const QString& sql, const QVariant& valor, int id) {
    ExecutaSql(FDataModuleConexao().Conexao(), sql, {valor, id});
}

} // namespace

TFEncerraMovimento::TFEncerraMovimento(QObject* pai) : TelaConfirmacao(pai) {}

void TFEncerraMovimento::FormShow() {
    const TSessaoUsuario& sessao = GetSessao();
    if (const TNfceMovimentoVO* m = sessao.Movimento.get()) {
        Turno = m->NfceTurnoVO.Descricao;
        Terminal = m->NfceCaixaVO.Nome;
        Operador = m->NfceOperadorVO.Login;
    }
    TiposPagamento.clear();
    TipoSelecionado = -1;
    for (const auto& tipo : sessao.ListaTipoPagamento) {
        // The index counts the types added so far, so it is the position of the first cash type.
        // With no cash type the first entry is chosen, and an empty list leaves -1.
        if (TipoSelecionado < 0 && Dinheiro(*tipo))
            TipoSelecionado = int(TiposPagamento.size());
        TiposPagamento << tipo->Descricao;
    }
    if (TipoSelecionado < 0 && !TiposPagamento.isEmpty())
        TipoSelecionado = 0;
    Logins.clear();
    LoginGerente.clear();
    for (const auto& operador : TNfceOperadorController::ConsultaLista(Filtro("ID > 0 ORDER BY LOGIN"))) {
        Logins << operador->Login;
        const QString nivel = operador->NivelAutorizacao.trimmed();
        // Logins come sorted, so the preselected manager is the first login whose trimmed level is
        // G or S.
        if (LoginGerente.isEmpty() && (nivel == "G" || nivel == "S"))
            LoginGerente = operador->Login;
    }
    Atualiza();
    DefineFoco("TipoPagamento");
}

void TFEncerraMovimento::Atualiza() {
    Entradas.clear();
    Entradas.setHorizontalHeaderLabels({"ID", "Tipo de Pagamento", "Valor"});
    double soma = 0;
    const int id = GetSessao().Movimento ? GetSessao().Movimento->Id : 0;
    for (const auto& e :
         TNfceFechamentoController::ConsultaLista(Filtro("ID_NFCE_MOVIMENTO = ? ORDER BY ID", {id}))) {
        Entradas.appendRow({new QStandardItem(QString::number(e->Id)), new QStandardItem(e->TipoPagamento),
                            new QStandardItem(FormatFloat("#,##0.00", e->Valor))});
        soma += e->Valor;
    }
    Total = FormatFloat("#,##0.00", soma);
    // The selection goes back to the first row after every reload, or to -1 when there are no
    // entries, so Remover never keeps an index past the end.
    EntradaSelecionada = Entradas.rowCount() > 0 ? 0 : -1;
    emit Alterada();
}

void TFEncerraMovimento::Adicionar() {
    if (TipoSelecionado < 0 || TipoSelecionado >= TiposPagamento.size()) {
        MensagemAviso("Informe um tipo de Pagamento Válido!");
        DefineFoco("TipoPagamento");
        return;
    }
    const std::optional<double> valor = Numero(Valor);
    if (!valor || *valor <= 0) {
        MensagemAviso("Informe um Valor Válido!");
        DefineFoco("Valor");
        return;
    }
    TNfceFechamentoVO entrada;
    // Entries are inserted right away, not when the session closes. This line needs an open
    // session, because Movimento is dereferenced without a check.
    entrada.IdNfceMovimento = GetSessao().Movimento->Id;
    entrada.TipoPagamento = TiposPagamento[TipoSelecionado];
    entrada.Valor = *valor;
    TNfceFechamentoController::Insere(entrada);
    Valor.clear();
    Atualiza();
    DefineFoco("TipoPagamento");
}

void TFEncerraMovimento::Remover() {
    // Column 0 holds the entry's ID. With EntradaSelecionada at -1 the index is invalid and
    // nothing is removed.
    const QModelIndex linha = Entradas.index(EntradaSelecionada, 0);
    if (!linha.isValid())
        return;
    TNfceFechamentoController::Exclui(linha.data().toInt());
    Atualiza();
}

void TFEncerraMovimento::SaiValor() {
    // An empty field counts as 0; text that is not a number leaves the focus where it is.
    const std::optional<double> valor = Numero(Valor.isEmpty() ? "0" : Valor);
    if (valor && *valor == 0)
        DefineFoco("LoginGerente");
}

bool TFEncerraMovimento::Enter(const QString& controle) {
    if (controle == "TipoPagamento") {
        DefineFoco("Valor");
    } else if (controle == "Valor") {
        const std::optional<double> valor = Numero(Valor.trimmed().isEmpty() ? "0" : Valor);
        if (valor && *valor == 0)
            DefineFoco("LoginGerente");
        else
            Adicionar();
    } else if (controle == "LoginGerente") {
        DefineFoco("Senha");
    } else if (controle == "Senha") {
        Confirma();
    } else {
        return false;
    }
    return true;
}

bool TFEncerraMovimento::ConfereSenhas() {
    // The session's operator login and the chosen manager login are both checked against the one
    // Senha field, and the manager must also have level G or S.
    if (!TNfceOperadorController::Usuario(Operador, Senha)) {
        MensagemAviso("Operador: dados incorretos.");
        DefineFoco("Senha");
        return false;
    }
    const auto gerente = TNfceOperadorController::Usuario(LoginGerente.trimmed(), Senha);
    if (!gerente) {
        MensagemAviso("Gerente ou Supervisor: dados incorretos.");
        DefineFoco("Senha");
        return false;
    }
    const QString nivel = gerente->NivelAutorizacao.trimmed();
    if (nivel != "G" && nivel != "S") {
        MensagemAviso("Gerente ou Supervisor: nível de acesso incorreto.");
        DefineFoco("Senha");
        return false;
    }
    return true;
}

bool TFEncerraMovimento::PedeValorInformado(double& informado) {
    const std::optional<QString> texto =
        GetInteracao().PedeTexto("Informe o Valor em caixa", "Informe o valor em caixa: ", "0,00", false);
    // Cancelling the prompt returns false with no message. A negative or unreadable value warns,
    // and zero needs a second confirmation.
    if (!texto)
        return false;
    const std::optional<double> valor = Numero(*texto);
    if (!valor || *valor < 0) {
        MensagemAviso("Informe um Valor Válido!");
        return false;
    }
    informado = *valor;
    return informado != 0 || Pergunta("Deseja realmente informar o saldo de caixa como ZERO (0,00) ?");
}

// The session is closed, its counted cash and its difference stored together;
// the report is printed after.
void TFEncerraMovimento::Encerra(double informado) {
    TSessaoUsuario& sessao = GetSessao();
    const QDateTime agora = GetRelogio().Agora();
    // Working on a copy keeps sessao.Movimento unchanged if anything below throws before the
    // commit.
    const std::unique_ptr<TNfceMovimentoVO> fechado = Clone(sessao.Movimento.get());
    // The closing date is stored at midnight, with the time of day kept apart as hh:nn:ss text.
    fechado->DataFechamento = QDateTime(agora.date(), QTime(0, 0));
    fechado->HoraFechamento = FormatDateTime("hh:nn:ss", agora);
    fechado->StatusMovimento = "F";
    const ResumoMovimento resumo = ResumoMovimento::Calcula(fechado->Id);

    Transacao transacao(FDataModuleConexao().Conexao());
    Executa("UPDATE NFCE_MOVIMENTO SET VALORINFORMADO=:p1 WHERE ID=:p2", informado, fechado->Id);
    // Example: sales cash 65 plus supplies 100 minus withdrawals 20 gives a drawer balance of 145.
    // Counting 150 stores a difference of 5, and counting 140 stores -5.
    Executa("UPDATE NFCE_MOVIMENTO SET DIFERENCA=:p1 WHERE ID=:p2", informado - resumo.SaldoCaixa(),
            fechado->Id);
    TNfceMovimentoController::Altera(*fechado);
    transacao.Confirma();
    // The session is dropped only after the commit, so a failed close leaves both the screen and
    // the session as they were.
    sessao.Movimento.reset();
    sessao.StatusCaixa = scFechado;

    try {
        ReciboCaixa::Imprime(ReciboCaixa::Fechamento(*fechado, resumo, informado));
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()));
    }
}

void TFEncerraMovimento::Confirma() {
    if (!GetSessao().Movimento || !ConfereSenhas())
        return;
    double informado = 0;
    if (!PedeValorInformado(informado))
        return;
    try {
        Encerra(informado);
    } catch (const std::exception& erro) {
        // On a failed close the error is shown titled "Erro" and the screen stays open for another
        // try.
        MensagemAviso(QString::fromUtf8(erro.what()), "Erro");
        return;
    }
    MensagemAviso("Movimento encerrado com sucesso.");
    Senha.clear();
    Fecha(mrOk);
}
