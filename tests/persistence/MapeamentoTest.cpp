/*
 * Checks the registry of class-to-table maps and the value-object helpers built on it. One group
 * checks the maps themselves: table, ID key, lookup by class name, factory, property names that
 * break the naming rule, and mapped columns existing in the local database. Another group checks
 * Clone, the JSON round trip, captions and lengths looked up by column, reading a query row into
 * an object, and grid column setup. Only two tests need the database fixture; the rest run on the
 * maps alone.
 */
#include "AmbienteTeste.h"
#include "persistence/ConfiguraGrade.h"
#include "persistence/TVornORM.h"
#include "persistence/vo/TNfceMovimentoVO.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "persistence/vo/TTributOperacaoFiscalVO.h"

#include <QJsonDocument>
#include <QSqlRecord>

namespace {

TEST(Mapeamento, TodasAsClassesTemTabelaChaveEColunas) {
    // The exact count of 65 maps must change whenever a VO class is added to or removed from the
    // registry.
    ASSERT_EQ(TodosOsMapas().size(), 65);
    for (const Mapeamento* mapa : TodosOsMapas()) {
        SCOPED_TRACE(mapa->classe.toStdString());
        EXPECT_FALSE(mapa->tabela.isEmpty());
        EXPECT_EQ(mapa->Chave().coluna.Name, "ID");
        // Lookup by class name must return the very same registry entry (pointer equality), not a
        // copy.
        EXPECT_EQ(MapaDaClasse(mapa->classe), mapa);
        // The factory's product must report its own map, which ties cria to the right class.
        EXPECT_EQ(mapa->cria()->GetMapa().classe, mapa->classe);
    }
}

TEST(Mapeamento, NomesDePropriedadeSeguemARegraESuasExcecoes) {
    struct Caso {
        const char* classe;
        const char* coluna;
        const char* propriedade;
    };
    // The first case follows the usual column-to-property rule (ID_NFCE_CAIXA to IdNfceCaixa); the
    // others are mapped by hand to names the rule would not produce.
    const Caso casos[] = {
        {"TNfceMovimentoVO", "ID_NFCE_CAIXA", "IdNfceCaixa"},
        {"TEmpresaVO", "ID_EMPRESA", "IdMatriz"},
        {"TProdutoVO", "PICMS", "AliquotaIcmsPaf"},
        {"TNfeCabecalhoVO", "CHAVECFE", "ChavedeAcessoCFE"},
        {"TViewNfceClienteVO", "CPF_CNPJ", "Cpf"},
        {"TViewNfceClienteVO", "ID_SITUACAO_CLIENTE", "IdSituacaoForCli"},
        {"TViewNfceClienteVO", "CODIGO_IBGE_CIDADE", "MunicipioIbge"},
        {"TViewNfceClienteVO", "FONE1", "Fone"},
        {"TDavCabecalhoVO", "LOGSS", "HashRegistro"},
        {"TDavDetalheVO", "LOGSS", "HashRegistro"},
    };
    for (const Caso& caso : casos) {
        const Propriedade* p = MapaDaClasse(caso.classe)->PorColuna(caso.coluna);
        ASSERT_NE(p, nullptr) << caso.classe << " " << caso.coluna;
        EXPECT_EQ(p->nome, caso.propriedade);
    }
    const Propriedade* caixa = TNfceMovimentoVO::Mapa().PorColuna("ID_NFCE_CAIXA");
    // The caption is built from the column name, one capitalised word per underscore-separated
    // part.
    EXPECT_EQ(caixa->coluna.Caption, "Id Nfce Caixa");
    const Propriedade* exibida = TTributOperacaoFiscalVO::Mapa().PorNome("CfopDescricao");
    ASSERT_NE(exibida, nullptr);
    // A display property reads through a related object, so it is not writable and is skipped when
    // writing.
    EXPECT_EQ(exibida->nomeQualificado, "CfopVO.Descricao");
    EXPECT_FALSE(exibida->Gravavel());
}

// Every column the mapping writes exists in the local database, and nothing
// transient is expected there.
TEST_F(TesteComBanco, ColunasMapeadasExistemNoBancoLocal) {
    for (const Mapeamento* mapa : TodosOsMapas()) {
        QSqlQuery q(ambiente.Local());
        // FIRST 0 returns no rows, but the record still lists the table's columns, which is all
        // contains() needs.
        ASSERT_TRUE(q.exec("SELECT FIRST 0 * FROM " + mapa->tabela)) << mapa->tabela.toStdString();
        const QSqlRecord registro = q.record();
        for (const Propriedade& p : mapa->propriedades) {
            // Only writable or key properties are checked, because display properties such as
            // CfopDescricao have no column of their own.
            if (p.Gravavel() || p.chave) {
                EXPECT_TRUE(registro.contains(p.coluna.Name))
                    << mapa->tabela.toStdString() << "." << p.coluna.Name.toStdString();
            }
        }
    }
}

TEST(TVO, CloneCopiaObjetosRelacionadosEDeixaListasVazias) {
    TNfceMovimentoVO movimento;
    movimento.Id = 7;
    movimento.TotalVenda = 12.5;
    movimento.DataAbertura = QDateTime(QDate(2024, 3, 15), QTime(8, 0));
    movimento.NfceOperadorVO.Login = "ana";
    movimento.ListaNfceSangriaVO.Adiciona(std::make_unique<TNfceSangriaVO>());

    // Scalars are copied and embedded related objects get their own storage (distinct address),
    // but child lists stay empty; a null input gives null.
    const auto copia = Clone(&movimento);
    EXPECT_EQ(copia->Id, 7);
    EXPECT_EQ(copia->TotalVenda, 12.5);
    EXPECT_EQ(copia->DataAbertura, movimento.DataAbertura);
    EXPECT_EQ(copia->NfceOperadorVO.Login, "ana");
    EXPECT_NE(&copia->NfceOperadorVO, &movimento.NfceOperadorVO);
    EXPECT_TRUE(copia->ListaNfceSangriaVO.empty());
    EXPECT_EQ(Clone<TNfceMovimentoVO>(nullptr), nullptr);
}

TEST(TVO, JSONIdaEVoltaComObjetosEListas) {
    TNfeCabecalhoVO venda;
    venda.Id = 3;
    venda.ValorTotal = Currency(10.25);
    // Double quotes, apostrophes and an accented letter check that escaping survives serialising
    // and parsing.
    venda.Numero = "aspas \" e 'apóstrofo'";
    venda.DataHoraEmissao = QDateTime(QDate(2024, 3, 15), QTime(14, 30));
    venda.NfeDestinatarioVO.CpfCnpj = "12345678909";
    auto& item = venda.ListaNfeDetalheVO.Adiciona(std::make_unique<TNfeDetalheVO>());
    item.QuantidadeComercial = 1.5;
    item.NfeDetalheImpostoIcmsVO.CstIcms = "00";

    // Text is parsed with QJsonDocument and rebuilt as a typed object; re-serialising and
    // comparing strings covers every field, nested object and list at once.
    const auto volta = TJSonVO::JSONToObject<TNfeCabecalhoVO>(
        QJsonDocument::fromJson(venda.ToJSONString().toUtf8()).object());
    ASSERT_NE(volta, nullptr);
    EXPECT_EQ(volta->ToJSONString(), venda.ToJSONString());
    EXPECT_EQ(volta->ValorTotal, Currency(10.25));
    EXPECT_EQ(volta->Numero, venda.Numero);
    EXPECT_EQ(volta->NfeDestinatarioVO.CpfCnpj, "12345678909");
    ASSERT_EQ(volta->ListaNfeDetalheVO.size(), 1);
    EXPECT_EQ(volta->ListaNfeDetalheVO[0].NfeDetalheImpostoIcmsVO.CstIcms, "00");
    EXPECT_EQ(TJSonVO::JSONToObject(QJsonValue()), nullptr);
    EXPECT_EQ(ToJSONString(nullptr), "");
    // A header's JSON read as a different class throws rather than filling a mismatched object.
    EXPECT_THROW(TJSonVO::JSONToObject<TNfceMovimentoVO>(venda.ToJSON()), ErroMapeamento);
}

TEST(TGenericVO, LegendaELarguraPorColuna) {
    EXPECT_EQ(TGenericVO<TNfceMovimentoVO>::FieldCaption("TOTAL_VENDA"), "Total Venda");
    // Unknown columns yield an empty caption and zero length instead of failing.
    EXPECT_EQ(TGenericVO<TNfceMovimentoVO>::FieldCaption("NAO_EXISTE"), "");
    EXPECT_EQ(TGenericVO<TNfceMovimentoVO>::FieldLength("NAO_EXISTE"), 0);
}

TEST_F(TesteComBanco, FromDBXReaderSegueAsRegrasDeConversao) {
    ambiente.Executa(
        ambiente.Local(),
        "INSERT INTO NFCE_MOVIMENTO (ID, ID_NFCE_OPERADOR, DATA_ABERTURA, DATA_FECHAMENTO, "
        "TOTAL_VENDA, STATUS_MOVIMENTO) VALUES (5, NULL, '2024-03-15', '1899-12-30', 10.5, 'A')");
    QSqlQuery q(ambiente.Local());
    // Low-precision doubles make the numeric TOTAL_VENDA arrive as a double, which the 10.5
    // comparison expects.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    // The quoted lower-case alias "id" and the extra SEM_PROPRIEDADE column have no matching
    // property, so the reader leaves them unassigned.
    ASSERT_TRUE(q.exec("SELECT ID AS \"id\", ID_NFCE_OPERADOR, DATA_ABERTURA, DATA_FECHAMENTO, TOTAL_VENDA, "
                       "STATUS_MOVIMENTO, 'x' AS SEM_PROPRIEDADE FROM NFCE_MOVIMENTO"));
    ASSERT_TRUE(q.next());
    const auto movimento = TGenericVO<TNfceMovimentoVO>::FromDBXReader(q);
    EXPECT_EQ(movimento->Id, 0); // "id" in lower case is not the key column
    // A NULL foreign key is read as 0.
    EXPECT_EQ(movimento->IdNfceOperador, 0);
    EXPECT_EQ(movimento->DataAbertura, QDateTime(QDate(2024, 3, 15), QTime(0, 0)));
    // The stored 1899-12-30 is read back as an invalid, empty date rather than as that day.
    EXPECT_FALSE(movimento->DataFechamento.isValid());
    EXPECT_EQ(movimento->TotalVenda, 10.5);
    EXPECT_EQ(movimento->StatusMovimento, "A");
}

TEST(ConfiguraGrade, ChaveTituladaEColunasSemExibicaoOcultas) {
    const QList<ColunaGrade> colunas = ConfiguraGrade<TNfceOperadorVO>();
    ASSERT_FALSE(colunas.isEmpty());
    // The key column comes first, titled "ID" in blue; SENHA is hidden while LOGIN stays visible
    // with its caption as title.
    EXPECT_EQ(colunas[0].campo, "ID");
    EXPECT_EQ(colunas[0].titulo, "ID");
    EXPECT_EQ(colunas[0].corTitulo, QColor(Qt::blue));
    for (const ColunaGrade& coluna : colunas) {
        if (coluna.campo == "SENHA") {
            EXPECT_TRUE(coluna.Oculta());
        }
        if (coluna.campo == "LOGIN") {
            EXPECT_FALSE(coluna.Oculta());
            EXPECT_EQ(coluna.titulo, "Login");
        }
    }
}

} // namespace
