/*
 * Builds the closed cash sessions report from real database rows. The fixture inserts operators
 * and closed sessions into the local database, and Consulta runs the list's query into a
 * GradeDados. ChamadaMovimentos then prepares TQvFast with a fixed company header. Each test
 * checks its result either through the exported PDF, read back as text with pdftotext, or through
 * the pages of the prepared document.
 */
#include "AmbienteTeste.h"
#include "ChamadaMovimentos.h"
#include "reports/GradeDados.h"
#include "reports/TQvFast.h"

#include <QImage>
#include <QProcess>
#include <QSqlQueryModel>
#include <algorithm>

namespace {

// Closed cash sessions read from the local database, as the closed-sessions list shows them.
class RelatorioMovimentos : public TesteComBanco {
protected:
    void Operador(int id, const QString& login) {
        ambiente.Executa(ambiente.Local(), "INSERT INTO NFCE_OPERADOR (ID, LOGIN) VALUES (?, ?)",
                         {id, login});
    }

    // Each row is a closed session ('F') opened and closed on 4 March 2026, closing at 22:15:00.
    void Movimento(int operador, const QString& abertura, double suprimento, double sangria, double venda,
                   double diferenca) {
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO NFCE_MOVIMENTO (ID_NFCE_OPERADOR, DATA_ABERTURA, HORA_ABERTURA, "
                         "DATA_FECHAMENTO, HORA_FECHAMENTO, TOTAL_SUPRIMENTO, TOTAL_SANGRIA, TOTAL_VENDA, "
                         "DIFERENCA, STATUS_MOVIMENTO) VALUES (?, ?, ?, ?, '22:15:00', ?, ?, ?, ?, 'F')",
                         {operador, QDate(2026, 3, 4), abertura, QDate(2026, 3, 4), suprimento, sangria,
                          venda, diferenca});
    }

    // Only closed sessions, ordered by ID descending; the aliases become the grid's nine column
    // names.
    GradeDados Consulta() {
        consulta.setQuery(
            "SELECT M.DATA_ABERTURA AS DATA, M.HORA_ABERTURA AS HORAABERT, O.LOGIN AS OPERADOR, "
            "M.DATA_FECHAMENTO AS DATAFEC, M.HORA_FECHAMENTO AS HORAFECH, "
            "M.TOTAL_SUPRIMENTO AS SUPRIMENTO, M.TOTAL_SANGRIA AS SANGRIA, M.TOTAL_VENDA AS VENDA, "
            "M.DIFERENCA AS DIF FROM NFCE_MOVIMENTO M "
            "INNER JOIN NFCE_OPERADOR O ON M.ID_NFCE_OPERADOR = O.ID "
            "WHERE M.STATUS_MOVIMENTO = 'F' ORDER BY M.ID DESC",
            ambiente.Local());
        return GradeDados::DaConsulta(consulta);
    }

    // Kept as a member so the query's model lives as long as the fixture.
    QSqlQueryModel consulta;
    TQvFast qv;
};

// Returns an empty string if pdftotext does not finish within 30 seconds or exits with an error;
// "-layout" keeps the columns in place and "-" sends the text to stdout.
QString TextoDoPdf(const QString& pdf) {
    QProcess pdftotext;
    pdftotext.start("pdftotext", {"-layout", pdf, "-"});
    if (!pdftotext.waitForFinished(30000) || pdftotext.exitCode() != 0)
        return {};
    return QString::fromUtf8(pdftotext.readAllStandardOutput());
}

TEST_F(RelatorioMovimentos, ImprimeTitulosLinhasETotalGeralEmPdf) {
    Operador(1, "ana");
    Operador(2, "bruno");
    Movimento(1, "07:58:00", 100, 50, 1234.5, 0);
    Movimento(2, "08:01:00", 50, 0, 99.9, -2.35);
    GradeDados grade = Consulta();
    ASSERT_EQ(grade.colunas.size(), 9);
    EXPECT_EQ(grade.BuscaColuna("VENDA")->tipo, TipoCampo::Float);
    EXPECT_EQ(grade.BuscaColuna("DATA")->tipo, TipoCampo::Data);

    QImage logotipo(60, 30, QImage::Format_RGB32);
    logotipo.fill(Qt::darkBlue);
    ASSERT_TRUE(logotipo.save(ambiente.Pasta() + "logo.bmp"));
    ChamadaMovimentos(qv, ambiente.Pasta() + "base.fr3", grade, ambiente.Pasta() + "logo.bmp");
    ASSERT_TRUE(qv.GerarRelatorio()) << ambiente.interacao.UltimaMensagem().toStdString();

    const QString pdf = ambiente.Pasta() + "movimentos.pdf";
    qv.MotorRelatorio()->Prepara().ExportaPdf(pdf);
    qv.LimpaDados();
    const QString texto = TextoDoPdf(pdf);
    ASSERT_FALSE(texto.isEmpty());
    // The grand total 1.334,40 is 1234.50 + 99.90; -2,35 checks that negative differences keep
    // their sign.
    for (const char* esperado :
         {"PADARIA BOM PÃO LTDA", "CNPJ: 12.345.678/0001-95", "RELATÓRIO DE MOVIMENTOS FECHADOS",
          "05 de março de 2026", "Usuário: ana", "OPERADOR", "DATA FECH", "SANGRIA", "04/03/2026", "07:58:00",
          "22:15:00", "1.234,50", "99,90", "-2,35", "1.334,40", "Página 1 de 1"})
        EXPECT_TRUE(texto.contains(QString::fromUtf8(esperado))) << esperado << "\n" << texto.toStdString();
    EXPECT_LT(texto.indexOf("08:01:00"), texto.indexOf("07:58:00")) << "newest session first";
}

TEST_F(RelatorioMovimentos, ConsultaGrandeImprimeTodasAsLinhas) {
    Operador(1, "ana");
    // Inserts 600 sessions of 1.25 each; the closing fields stay null.
    ambiente.Executa(ambiente.Local(),
                     "EXECUTE BLOCK AS DECLARE I INTEGER = 0; BEGIN WHILE (I < 600) DO BEGIN "
                     "INSERT INTO NFCE_MOVIMENTO (ID_NFCE_OPERADOR, DATA_ABERTURA, HORA_ABERTURA, "
                     "TOTAL_VENDA, STATUS_MOVIMENTO) VALUES (1, '2026-03-04', '08:00:00', 1.25, 'F'); "
                     "I = I + 1; END END");
    GradeDados grade = Consulta();
    ChamadaMovimentos(qv, "base.fr3", grade);
    ASSERT_TRUE(qv.GerarRelatorio());

    const Relatorio::Documento documento = qv.MotorRelatorio()->Prepara();
    EXPECT_EQ(consulta.rowCount(), 600);
    // 600 rows cannot fit on one page, and the last page must carry the grand total 600 × 1.25 =
    // 750,00.
    EXPECT_GT(documento.QuantidadePaginas(), 1);
    const auto& ultima = documento.paginas.last().itens;
    EXPECT_TRUE(
        std::any_of(ultima.cbegin(), ultima.cend(), [](const auto& e) { return e.texto == "750,00"; }));
}

} // namespace
