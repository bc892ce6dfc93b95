/*
 * Keeps a search dialog's search text, upper-cased, and the current row of its grid. Subclasses
 * implement Localiza and can fill the grid with PreencheGrade, which runs a query and resets the
 * current row.
 */
#include "checkout/dialogos/TelaPesquisa.h"

#include "checkout/dialogos/ApoioDialogos.h"

#include <QSqlQuery>

TelaPesquisa::TelaPesquisa(QList<GradePesquisa::Coluna> colunas, QObject* pai)
    : TelaConfirmacao(pai), Grade(std::move(colunas)) {}

void TelaPesquisa::DefineLocaliza(const QString& texto) {
    // The comparison is made after upper-casing, so typing "abc" over "ABC" changes nothing and
    // emits no signal.
    const QString maiusculo = texto.toUpper();
    if (maiusculo == m_localiza)
        return;
    m_localiza = maiusculo;
    emit Alterada();
    LocalizaAlterada();
}

void TelaPesquisa::DefineLinhaAtual(int linha) {
    // -1 means no row; any other row outside the grid is ignored.
    if (linha < -1 || linha >= Grade.rowCount())
        return;
    m_linha = linha;
    emit Alterada();
}

void TelaPesquisa::BotaoLocalizaClick() {
    Localiza();
    PedeFoco(Grade.rowCount() > 0 ? "Grade" : "EditLocaliza");
}

void TelaPesquisa::EnterLocaliza() {
    PedeFoco("Grade");
}

bool TelaPesquisa::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    if (tecla != Qt::Key_F2)
        return SetaParaGrade(tecla) || TelaConfirmacao::TeclaPressionada(tecla, modificadores);
    Localiza();
    return true;
}

void TelaPesquisa::PreencheGrade(const std::function<QSqlQuery()>& consulta) {
    try {
        QSqlQuery linhas = consulta();
        Grade.CarregaConsulta(linhas);
    } catch (const std::exception& erro) {
        Grade.Limpa();
        MostraErro(erro);
    }
    // Set directly, without Alterada: 0 when the query returned rows, -1 when it returned none or
    // failed.
    m_linha = Grade.rowCount() > 0 ? 0 : -1;
}
