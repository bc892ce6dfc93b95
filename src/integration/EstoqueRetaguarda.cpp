/*
 * Moves back-office stock for one sale line or return, within a transaction the caller owns.
 * Movimenta first checks the MOVESTCP switch through SegueCaixas and loads the product's recipe
 * and container through DadosProduto; both are cached for the object's life. It then calls
 * MoveContadores once for the product, once per ingredient and once for the container. Each of
 * those calls runs one EXECUTE BLOCK that updates the counters and writes the audit rows.
 * MovimentaEstoque wraps all of this for one movement on a fresh object and its own transaction.
 */
#include "integration/EstoqueRetaguarda.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"

#include <QLoggingCategory>

// Only MovimentaEstoque logs here: a movement it could not make is reported and swallowed.
Q_LOGGING_CATEGORY(logEstoque, "pdv.estoque")

namespace {

// One counter move in one round trip: the counters chosen by MEDIO and ESTOQUE (1 or 0)
// change by DELTA, and each changed counter gets its audit record with the product's
// counters after the change.
const char* const MoveContadoresSql =
    "EXECUTE BLOCK (P_CODIGO VARCHAR(60) = ?, P_DELTA DOUBLE PRECISION = ?, P_MEDIO SMALLINT = ?, "
    "P_ESTOQUE SMALLINT = ?, P_DESCRICAO VARCHAR(250) = ?, P_DIA DATE = ?, P_HORA VARCHAR(10) = ?) AS "
    "DECLARE V_ESTOQUE DOUBLE PRECISION; DECLARE V_MEDIO DOUBLE PRECISION; "
    "BEGIN "
    "  IF (P_MEDIO = 1 AND P_ESTOQUE = 1) THEN "
    "    UPDATE TBPRODUTO SET MEDIO = COALESCE(MEDIO, 0) + :P_DELTA, ESTOQUE = COALESCE(ESTOQUE, 0) + "
    ":P_DELTA "
    "    WHERE CODIGO = :P_CODIGO; "
    "  ELSE IF (P_MEDIO = 1) THEN "
    "    UPDATE TBPRODUTO SET MEDIO = COALESCE(MEDIO, 0) + :P_DELTA WHERE CODIGO = :P_CODIGO; "
    "  ELSE "
    "    UPDATE TBPRODUTO SET ESTOQUE = COALESCE(ESTOQUE, 0) + :P_DELTA WHERE CODIGO = :P_CODIGO; "
    "  V_ESTOQUE = IIF(P_ESTOQUE = 1, P_DELTA, 0); "
    "  V_MEDIO = IIF(P_MEDIO = 1, P_DELTA, 0); "
    "  SELECT FIRST 1 COALESCE(ESTOQUE, 0), COALESCE(MEDIO, 0) FROM TBPRODUTO WHERE CODIGO = :P_CODIGO "
    "    INTO :V_ESTOQUE, :V_MEDIO; "
    "  IF (P_MEDIO = 1) THEN "
    "    INSERT INTO TBAUDITORIA (DATA,HORA,CODIGO,DESCRICAO,QTDEMOVIMENTADA,TABELAORIGEM,IDTABELA,"
    "NOVOESTOQUE,NOVOMEDIO) VALUES (:P_DIA, :P_HORA, :P_CODIGO, :P_DESCRICAO, :P_DELTA, '1', 0, :V_ESTOQUE, "
    ":V_MEDIO); "
    "  IF (P_ESTOQUE = 1) THEN "
    "    INSERT INTO TBAUDITORIA (DATA,HORA,CODIGO,DESCRICAO,QTDEMOVIMENTADA,TABELAORIGEM,IDTABELA,"
    "NOVOESTOQUE,NOVOMEDIO) VALUES (:P_DIA, :P_HORA, :P_CODIGO, :P_DESCRICAO, :P_DELTA, '2', 0, :V_ESTOQUE, "
    ":V_MEDIO); "
    "END";

} // namespace

// Every statement is built once here and re-run with new bindings. The object must not outlive the
// connection `balcao`.
EstoqueRetaguarda::EstoqueRetaguarda(QSqlDatabase balcao)
    : m_balcao(balcao), m_parametros("SELECT FIRST 1 MOVESTCP FROM TBPARAMETROS"),
      m_produto("SELECT FIRST 1 PRODUCAO,RETORNAVEL,CODRETORNAVEL,IDRECEITA FROM TBPRODUTO WHERE CODIGO=?"),
      m_receita("SELECT R.CODIGO,R.QTDE FROM TBITENRECEITA AS R INNER JOIN TBPRODUTO AS P ON "
                "(R.CODIGO=P.CODIGO) WHERE R.IDRECEITA=?"),
      m_existe("SELECT FIRST 1 ID FROM TBPRODUTO WHERE CODIGO=?"), m_contadores(MoveContadoresSql),
      m_grade("UPDATE TBGRADE SET QTDE=COALESCE(QTDE,0)+? WHERE ID=?") {}

bool EstoqueRetaguarda::SegueCaixas(TransacaoFirebird& transacao) {
    // Read on the first call only. Later calls reuse m_segueCaixas, even from another transaction.
    if (!m_segueCaixas) {
        m_parametros.Executa(transacao);
        const QString valor = m_parametros.Proxima() ? m_parametros.Valor(0).toString().trimmed() : QString();
        m_parametros.Fecha();
        // The value is trimmed but not upper-cased, so "sim" turns movement off. A missing row or
        // a NULL value turns it on.
        m_segueCaixas = valor.isEmpty() || valor == "SIM";
    }
    return *m_segueCaixas;
}

const EstoqueRetaguarda::Produto& EstoqueRetaguarda::DadosProduto(TransacaoFirebird& transacao,
                                                                  const QString& codigo) {
    // Products are cached by code, including ones not found. An unknown code caches a Produto with
    // no recipe and no container, so its movement touches only its own code.
    auto achado = m_produtos.constFind(codigo);
    if (achado != m_produtos.constEnd())
        return *achado;
    Produto p;
    QString codRetornavel;
    bool retornavel = false;
    m_produto.Atribui(0, codigo);
    m_produto.Executa(transacao);
    if (m_produto.Proxima()) {
        // PRODUCAO must be "1" and RETORNAVEL "SIM"; any other text counts as no.
        p.producao = m_produto.Valor(0).toString().trimmed() == "1";
        retornavel = m_produto.Valor(1).toString().trimmed() == "SIM";
        codRetornavel = m_produto.Valor(2).toString().trimmed();
        p.receita = m_produto.Valor(3).toInt();
    }
    m_produto.Fecha();
    // A recipe is expanded only for products that are not marked as production, so a produced item
    // moves only its own counters.
    if (!p.producao && p.receita != 0) {
        m_receita.Atribui(0, p.receita);
        m_receita.Executa(transacao);
        while (m_receita.Proxima())
            p.ingredientes.append({m_receita.Valor(0).toString(), m_receita.Valor(1).toDouble()});
    }
    // A returnable container counts only if its code exists in TBPRODUTO. A dangling code leaves
    // p.retornavel empty, and nothing moves for it.
    if (retornavel && !codRetornavel.isEmpty()) {
        m_existe.Atribui(0, codRetornavel);
        m_existe.Executa(transacao);
        if (m_existe.Proxima())
            p.retornavel = codRetornavel;
        m_existe.Fecha();
    }
    return *m_produtos.insert(codigo, p);
}

// One product's counters move by `delta` (negative for an exit), with their audit records
// holding the new counters.
void EstoqueRetaguarda::MoveContadores(TransacaoFirebird& transacao, const QString& codigo,
                                       const QString& seletor, double delta, const QString& descricao) {
    // "1" selects MEDIO, "2" selects ESTOQUE, "3" selects both. Any other selector returns without
    // touching the database.
    const bool medio = seletor == "1" || seletor == "3";
    const bool estoque = seletor == "2" || seletor == "3";
    if (!medio && !estoque)
        return;
    const QDateTime agora = GetRelogio().Agora();
    m_contadores.Atribui(0, codigo);
    m_contadores.Atribui(1, delta);
    m_contadores.Atribui(2, medio ? 1 : 0);
    m_contadores.Atribui(3, estoque ? 1 : 0);
    // Cut to 250 characters to fit P_DESCRICAO VARCHAR(250).
    m_contadores.Atribui(4, descricao.left(250));
    m_contadores.Atribui(5, agora.date().toString(Qt::ISODate));
    m_contadores.Atribui(6, FormatDateTime("hh:nn:ss", agora));
    m_contadores.Executa(transacao);
}

// Example: an exit ("1") of 2 units of a product whose recipe has 0.25 of X and whose container is
// C. The product moves −2, X moves −0.5 and C moves +2, because the container comes back.
void EstoqueRetaguarda::Movimenta(TransacaoFirebird& transacao, const MovimentoEstoque& m) {
    if (!SegueCaixas(transacao))
        return;
    // Only "1" is an exit. Any other direction text moves stock upward.
    const double sinal = m.direcao == "1" ? -1 : 1;
    const double q = m.quantidade;
    const Produto produto = DadosProduto(transacao, m.codigo);

    MoveContadores(transacao, m.codigo, m.seletor, sinal * q, m.descricao);

    // A grid (TBGRADE) row moves by the same signed quantity as the product, but without an audit
    // record.
    if (!m.idGrade.isEmpty()) {
        m_grade.Atribui(0, sinal * q);
        m_grade.Atribui(1, m.idGrade);
        m_grade.Executa(transacao);
    }
    // Each ingredient is multiplied by the sold quantity and keeps the line's counter selector and
    // description.
    for (const auto& [codigo, qtde] : produto.ingredientes)
        MoveContadores(transacao, codigo, m.seletor, sinal * qtde * q, m.descricao);
    if (!produto.retornavel.isEmpty())
        MoveContadores(transacao, produto.retornavel, m.seletor, -sinal * q, m.descricao);
}

void MovimentaEstoque(const QString& direcao, const QString& codigo, const QString& seletor, QString& ok,
                      const QString& descricao, const QString& idGrade, double quantidade) {
    try {
        // A new EstoqueRetaguarda per call means nothing is cached between calls: each movement
        // reads MOVESTCP and the product again.
        QSqlDatabase balcao = FDataModuleConexao().ConexaoBalcao();
        EstoqueRetaguarda estoque(balcao);
        TransacaoFirebird transacao(balcao);
        estoque.Movimenta(transacao, {direcao, codigo, seletor, descricao, idGrade, quantidade});
        // Confirma is reached only when every counter moved. An exception skips it, so a partial
        // movement is never committed.
        transacao.Confirma();
    } catch (const std::exception& erro) {
        qCWarning(logEstoque) << "estoque de" << codigo << "não movimentado:" << erro.what();
    }
    // Set after the catch as well, so the caller cannot tell success from failure.
    ok = "OK";
}
