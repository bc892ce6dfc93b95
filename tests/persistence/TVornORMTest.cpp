/*
 * Exercises TVornORM against the local Firebird database. The tests cover the literal rules of
 * insert, the two kinds of update and delete, and that hostile text is bound as data. They also
 * cover the sentinel results of aggregates and queries on bad input, the 5000-row paging argument,
 * bracketed filter columns that ignore accents and case, related objects loaded with and without
 * their lists, and a base SQL text with a filter appended. The fixture helpers read one column of
 * one row by ID and count the rows left in a query.
 */
#include "persistence/TVornORM.h"
#include "AmbienteTeste.h"
#include "config/BancoFirebird.h"
#include "persistence/vo/TNfceMovimentoVO.h"
#include "persistence/vo/TNfceSangriaVO.h"
#include "persistence/vo/TProdutoVO.h"

namespace {

class ORM : public TesteComBanco {
protected:
    // Table and column are pasted into the SQL and only the id is bound, so callers pass fixed
    // names.
    QVariant Coluna(const QString& coluna, const QString& tabela, int id) {
        return ambiente.Valor(ambiente.Local(), "SELECT " + coluna + " FROM " + tabela + " WHERE ID = ?",
                              {id});
    }
    // Counts only the rows still ahead of the cursor, and a null query counts as 0; callers that
    // already took a row with next() add it back.
    int Conta(const std::unique_ptr<QSqlQuery>& q) {
        int linhas = 0;
        while (q && q->next())
            ++linhas;
        return linhas;
    }
};

TEST_F(ORM, InserirDeixaDeForaTextoVazioEChaveZeroEDevolveAChaveGerada) {
    TNfceSangriaVO sangria;
    // The value reads back rounded to four decimals, 12.3457.
    sangria.Valor = 12.3456789;
    sangria.DataSangria = QDateTime(QDate(2024, 3, 15), QTime(14, 30));
    const int primeira = TVornORM::Inserir(sangria);
    // A zero Id is left out of the INSERT, so the same object makes two rows with consecutive
    // generated keys while its own Id stays 0.
    const int segunda = TVornORM::Inserir(sangria);
    EXPECT_GT(primeira, 0);
    EXPECT_EQ(segunda, primeira + 1);
    EXPECT_EQ(sangria.Id, 0); // the caller assigns the key

    // The empty OBSERVACAO and the zero ID_NFCE_MOVIMENTO were left out of the insert, so both
    // read back as NULL.
    EXPECT_TRUE(Coluna("OBSERVACAO", "NFCE_SANGRIA", primeira).isNull());
    EXPECT_TRUE(Coluna("ID_NFCE_MOVIMENTO", "NFCE_SANGRIA", primeira).isNull());
    EXPECT_EQ(Coluna("DATA_SANGRIA", "NFCE_SANGRIA", primeira).toDate(), QDate(2024, 3, 15));
    EXPECT_DOUBLE_EQ(Coluna("VALOR", "NFCE_SANGRIA", primeira).toDouble(), 12.3457);
}

// The literal rules: a zero float is written on insert and nulled by both
// updates; empty texts and zero foreign keys are left out on insert and nulled
// by the changed-columns update; a date of 0 is always null.
TEST_F(ORM, RegrasDeValoresDeInsercaoEAlteracao) {
    TNfceMovimentoVO movimento;
    movimento.IdNfceCaixa = 0;
    movimento.TotalVenda = 0;
    movimento.StatusMovimento = "A";
    movimento.HoraAbertura = "08:00:00";
    // IdNfceCaixa 0 is omitted, TotalVenda 0 is written as 0.0 (non-NULL), and the never-set
    // DataAbertura ends up NULL.
    movimento.Id = TVornORM::Inserir(movimento);
    EXPECT_EQ(Coluna("TOTAL_VENDA", "NFCE_MOVIMENTO", movimento.Id).toDouble(), 0.0);
    EXPECT_FALSE(Coluna("TOTAL_VENDA", "NFCE_MOVIMENTO", movimento.Id).isNull());
    EXPECT_TRUE(Coluna("DATA_ABERTURA", "NFCE_MOVIMENTO", movimento.Id).isNull());

    // All-columns update: empty text keeps what is stored, zero float becomes null.
    TNfceMovimentoVO todas;
    todas.Id = movimento.Id;
    todas.StatusMovimento = "F";
    // todas leaves HoraAbertura empty, so the stored "08:00:00" survives, while its zero
    // TotalVenda replaces the stored 0.0 with NULL.
    EXPECT_TRUE(TVornORM::Alterar(todas));
    EXPECT_EQ(Coluna("HORA_ABERTURA", "NFCE_MOVIMENTO", movimento.Id).toString(), "08:00:00");
    EXPECT_EQ(Coluna("STATUS_MOVIMENTO", "NFCE_MOVIMENTO", movimento.Id).toString(), "F");
    EXPECT_TRUE(Coluna("TOTAL_VENDA", "NFCE_MOVIMENTO", movimento.Id).isNull());

    // Changed-columns update: only what differs; an emptied text and a zeroed key become null.
    ambiente.Executa(ambiente.Local(),
                     "UPDATE NFCE_MOVIMENTO SET ID_NFCE_CAIXA = 4, TOTAL_SANGRIA = 2 WHERE ID = ?",
                     {movimento.Id});
    TNfceMovimentoVO antigo;
    antigo.Id = movimento.Id;
    antigo.IdNfceCaixa = 4;
    antigo.HoraAbertura = "08:00:00";
    antigo.StatusMovimento = "F";
    antigo.TotalSangria = 2;
    TNfceMovimentoVO novo;
    novo.Id = movimento.Id;
    novo.StatusMovimento = "F";
    novo.TotalSangria = 2;
    // Against antigo, IdNfceCaixa went from 4 to 0 and HoraAbertura from "08:00:00" to empty, so
    // both become NULL; StatusMovimento and TotalSangria are equal and left as stored.
    EXPECT_TRUE(TVornORM::Alterar(novo, antigo));
    EXPECT_TRUE(Coluna("ID_NFCE_CAIXA", "NFCE_MOVIMENTO", movimento.Id).isNull());
    EXPECT_TRUE(Coluna("HORA_ABERTURA", "NFCE_MOVIMENTO", movimento.Id).isNull());
    EXPECT_EQ(Coluna("TOTAL_SANGRIA", "NFCE_MOVIMENTO", movimento.Id).toDouble(), 2.0);
    EXPECT_TRUE(TVornORM::Alterar(novo, novo)); // nothing differs: nothing runs

    EXPECT_TRUE(TVornORM::Excluir(novo));
    EXPECT_EQ(TVornORM::SelectCount("NFCE_MOVIMENTO"), 0);
}

// Quotes, percent signs, comment marks and semicolons are only values.
TEST_F(ORM, ValoresHostisSaoSoValores) {
    const QStringList textos = {"O'Brien", "50%", "x' OR '1'='1", "a -- b", "a; DELETE FROM NFCE_CAIXA"};
    for (const QString& texto : textos) {
        TNfceCaixaVO caixa;
        caixa.Nome = texto;
        TVornORM::Inserir(caixa);
    }
    for (const QString& texto : textos) {
        // Page "-1" returns every row; each filter must match exactly its own row and nothing
        // more.
        const auto q = TVornORM::Consultar(TNfceCaixaVO(), Filtro::Igual("NOME", texto), "-1");
        EXPECT_EQ(Conta(q), 1) << texto.toStdString();
    }
    EXPECT_EQ(TVornORM::SelectCount("NFCE_CAIXA"), textos.size());
    // The filter matches one row, so its ID is both the maximum and the minimum.
    EXPECT_EQ(TVornORM::SelectMax("NFCE_CAIXA", Filtro::Igual("NOME", "x' OR '1'='1")),
              TVornORM::SelectMin("NFCE_CAIXA", Filtro::Igual("NOME", "x' OR '1'='1")));
}

TEST_F(ORM, AgregadosEmTabelaVaziaEAusente) {
    // An empty table gives 0, while a missing table or a name with a trailing statement gives -1.
    // Bad queries return false or nullptr, except ConsultarLista, which throws ErroBanco.
    EXPECT_EQ(TVornORM::SelectMax("NFCE_CAIXA"), 0);
    EXPECT_EQ(TVornORM::SelectMin("NFCE_CAIXA"), 0);
    EXPECT_EQ(TVornORM::SelectMax("TABELA_AUSENTE"), -1);
    EXPECT_EQ(TVornORM::SelectCount("TABELA_AUSENTE"), -1);
    EXPECT_EQ(TVornORM::SelectMax("NFCE_CAIXA; DROP TABLE X"), -1);
    EXPECT_FALSE(TVornORM::ComandoSQL("UPDATE TABELA_AUSENTE SET X = 1"));
    EXPECT_EQ(TVornORM::Consultar(TNfceCaixaVO(), Filtro("COLUNA_AUSENTE = 1"), "0"), nullptr);
    EXPECT_EQ(TVornORM::Consultar(TNfceCaixaVO(), Filtro(), "abc"), nullptr);
    EXPECT_THROW(TVornORM::ConsultarLista<TNfceCaixaVO>(Filtro("COLUNA_AUSENTE = 1"), "0", false), ErroBanco);
}

TEST_F(ORM, PaginasDeCincoMilLinhas) {
    // The cross join of a system table supplies enough rows to insert 10001 cases, with IDs
    // generated from 1.
    ambiente.Executa(ambiente.Local(), "INSERT INTO NFCE_CAIXA (NOME) SELECT FIRST 10001 'C' "
                                       "FROM RDB$RELATION_FIELDS A CROSS JOIN RDB$RELATION_FIELDS B");
    const TNfceCaixaVO caixa;
    // Page "-1" gives all rows and "0" the first 5000; "10000" skips 10000 of the 10001 rows and
    // leaves 1.
    EXPECT_EQ(Conta(TVornORM::Consultar(caixa, {}, "-1")), 10001);
    EXPECT_EQ(Conta(TVornORM::Consultar(caixa, {}, "0")), 5000);
    // Page "5000" skips 5000 rows, so on this ID-ordered filter the first row is ID 5001.
    const auto terceira = TVornORM::Consultar(caixa, Filtro("ID > 0 ORDER BY ID"), "5000");
    ASSERT_TRUE(terceira && terceira->next());
    EXPECT_EQ(terceira->value("ID").toInt(), 5001);
    // One row was taken by next() above, so 4999 remaining plus 1 makes a full page of 5000.
    EXPECT_EQ(Conta(terceira) + 1, 5000);
    EXPECT_EQ(Conta(TVornORM::Consultar(caixa, {}, "10000")), 1);
}

// A column between brackets compares without accents or case; "*" stands for "%".
TEST_F(ORM, FiltroEntreColchetesIgnoraAcentoECaixa) {
    for (const char* nome : {"Café Expresso", "CAFETERIA", "cafezinho", "Chá"}) {
        TNfceCaixaVO caixa;
        caixa.Nome = QString::fromUtf8(nome);
        TVornORM::Inserir(caixa);
    }
    // "*" becomes "%", and the bracketed column ignores accents and case, so three names start
    // with "caf" while "Chá" does not.
    auto achados = TVornORM::ConsultarLista<TNfceCaixaVO>(Filtro("[NOME] LIKE 'CAF*'"), "-1", false);
    EXPECT_EQ(achados.size(), 3);
    // The bound value is compared the same way, so "cafe e%" matches only "Café Expresso".
    achados = TVornORM::ConsultarLista<TNfceCaixaVO>(Filtro("[NOME] LIKE ?", {"cafe e%"}), "-1", false);
    ASSERT_EQ(achados.size(), 1);
    EXPECT_EQ(achados[0].Nome, QString::fromUtf8("Café Expresso"));
    EXPECT_EQ(TVornORM::ConsultarLista<TNfceCaixaVO>(Filtro("[NOME] = 'cha'"), "-1", false).size(), 1);
    // The text translation turns "*" into "%", "|" into "/" and \" into a bare quote.
    EXPECT_EQ(TVornORM::TextoDoFiltro("NOME LIKE 'A*' AND X = 'a|b' AND Y = \\\"z\\\"", "MySQL"),
              "NOME LIKE 'A%' AND X = 'a/b' AND Y = \"z\"");
}

TEST_F(ORM, RelacoesComESemConsultaCompleta) {
    ambiente.Executa(ambiente.Local(), "INSERT INTO NFCE_OPERADOR (ID, LOGIN) VALUES (2, 'ana')");
    ambiente.Executa(ambiente.Local(), "INSERT INTO NFCE_OPERADOR (ID, LOGIN) VALUES (3, 'gerente')");
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_MOVIMENTO (ID, ID_NFCE_OPERADOR, ID_GERENTE_SUPERVISOR, "
                     "STATUS_MOVIMENTO) VALUES (1, 2, 3, 'A')");
    for (double valor : {10.0, 20.0})
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO NFCE_SANGRIA (ID_NFCE_MOVIMENTO, VALOR) VALUES (1, ?)", {valor});

    // Without the full query, single related objects (operator and manager) are still filled but
    // child lists stay empty; with it the sangrias are loaded; an unknown ID gives nullptr.
    const auto simples = TVornORM::ConsultarObjeto<TNfceMovimentoVO>(Filtro::Igual("ID", 1), false);
    ASSERT_NE(simples, nullptr);
    EXPECT_EQ(simples->NfceOperadorVO.Login, "ana");
    EXPECT_EQ(simples->NfceGerenteVO.Login, "gerente");
    EXPECT_TRUE(simples->ListaNfceSangriaVO.empty());

    const auto completo = TVornORM::ConsultarObjeto<TNfceMovimentoVO>(Filtro::Igual("ID", 1), true);
    ASSERT_EQ(completo->ListaNfceSangriaVO.size(), 2);
    EXPECT_EQ(completo->ListaNfceSangriaVO[0].IdNfceMovimento, 1);
    EXPECT_EQ(TVornORM::ConsultarObjeto<TNfceMovimentoVO>(Filtro::Igual("ID", 99), true), nullptr);
}

TEST_F(ORM, ConsultaBaseAcrescentaOFiltro) {
    ambiente.Executa(ambiente.Local(), "INSERT INTO NFCE_CAIXA (NOME) VALUES ('a/b')");
    // The filter is appended after the base WHERE, its "a|b" becomes 'a/b', and the base's
    // placeholder takes 0.
    const auto q =
        TVornORM::Consultar("SELECT NOME FROM NFCE_CAIXA WHERE ID > ?", Filtro("NOME = 'a|b'"), {0});
    ASSERT_TRUE(q->next());
    EXPECT_EQ(q->value(0).toString(), "a/b");
    // Unlike the VO overload, which returns nullptr, the base-SQL form throws ErroBanco on
    // failure.
    EXPECT_THROW(TVornORM::Consultar("SELECT X FROM TABELA_AUSENTE WHERE 1=1", {}), ErroBanco);
}

} // namespace
