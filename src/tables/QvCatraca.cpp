/*
 * Writes the exchange files that a turnstile program reads, and decides from TBPARAMETROS which
 * file each table event needs. Each Catraca function reads the settings again with Le, returns at
 * once when the turnstile is not active, and builds a new TQvCatraca for the configured folder and
 * model. The Blantech model rewrites its whole list of free comandas, computed by ComandasLivres.
 * The other models write one file per comanda or table through GravaComanda. Both paths end in
 * Grava, which turns any writing failure into a std::runtime_error with a message for the person.
 */
#include "tables/QvCatraca.h"

#include "config/ConsultaSql.h"

#include <QDir>
#include <QSaveFile>
#include <QSet>
#include <QSqlQuery>
#include <stdexcept>

namespace {
// Both XML texts end every line, the last one included, with CR LF.
const char* const FimLinha = "\r\n";
}

// Every failure goes through `falha`, which throws, so no step after a failed check runs.
void TQvCatraca::Grava(const QString& nome, const QByteArray& conteudo) const {
    const auto falha = [&](const QString& motivo) {
        throw std::runtime_error(
            QString("Não foi possível gravar o arquivo da catraca %1: %2").arg(nome, motivo).toStdString());
    };
    // A folder of blanks counts as unset; otherwise mkpath would be handed an empty path.
    if (m_pasta.trimmed().isEmpty())
        falha("a pasta da catraca (XMLCATRACA) não está configurada");
    if (!QDir().mkpath(m_pasta))
        falha("a pasta não pôde ser criada");
    // QSaveFile writes to a temporary file and only puts it under `nome` in commit, so a failure
    // before commit leaves any earlier file untouched.
    QSaveFile arquivo(QDir(m_pasta).filePath(nome));
    if (!arquivo.open(QIODevice::WriteOnly))
        falha(arquivo.errorString());
    if (arquivo.write(conteudo) != conteudo.size())
        falha(arquivo.errorString());
    // Only commit makes the new content visible; its failure is reported like any other.
    if (!arquivo.commit())
        falha(arquivo.errorString());
}

QString TQvCatraca::GravaComanda(int comanda, TStatusCatraca status) const {
    // The number is zero-padded to 10 characters and used both in the row and in the file name:
    // comanda 42 gives "0000000042" and "0000000042.xml".
    const QString numero = QString::number(comanda).rightJustified(10, '0');
    const QStringList linhas{"<?xml version=\"1.0\" standalone=\"yes\"?>",
                             " <DATAPACKET Version=\"2.0\"> ",
                             " <METADATA> ",
                             " <FIELDS> ",
                             " <FIELD attrname=\"ID_COMANDA\" fieldtype=\"string\" WIDTH=\"20\"/> ",
                             " <FIELD attrname=\"EVENTO\" fieldtype=\"string\" WIDTH=\"1\"/> ",
                             " </FIELDS> ",
                             " <PARAMS/> ",
                             " </METADATA> ",
                             " <ROWDATA> ",
                             QString(" <ROW RowState=\"4\" ID_COMANDA=\"%1\" EVENTO=\"%2\"/> ")
                                 .arg(numero, status == stcLivre ? "L" : "C"),
                             " </ROWDATA> ",
                             " </DATAPACKET> "};
    // Joining and then appending one more FimLinha also ends the last line with CR LF.
    const QString texto = linhas.join(FimLinha) + FimLinha;
    Grava(numero + ".xml", texto.toUtf8());
    return texto;
}

// An empty list still writes a file, with the self-closing root element, so the reader is told
// that no comanda is free.
QString TQvCatraca::GravaComandasLivres(const QList<int>& comandas) const {
    QString texto = QString("<?xml version=\"1.0\" encoding=\"utf-8\"?>") + FimLinha;
    if (comandas.isEmpty()) {
        texto += QString("<Comandas/>") + FimLinha;
    } else {
        texto += QString("<Comandas>") + FimLinha;
        for (int c : comandas)
            texto += "  <Comanda>" + QString::number(c) + "</Comanda>" + FimLinha;
        texto += QString("</Comandas>") + FimLinha;
    }
    Grava("Comandas.xml", texto.toUtf8());
    return texto;
}

// The in-use set is every NPREVENDA of TBCOMANDA plus the comandas above 0 of open lines. Example:
// inicio 1, fim 5, in use {2, 4} gives [1, 3, 5]. With fim below inicio, as with the default fim
// of -1, the list is empty.
QList<int> TQvCatraca::ComandasLivres(const QSqlDatabase& banco, int inicio, int fim) {
    QSet<int> emUso;
    QSqlQuery q =
        ExecutaSql(banco, "SELECT DISTINCT NPREVENDA AS COMANDA FROM TBCOMANDA UNION SELECT DISTINCT COMANDA "
                          "FROM TBCOMANDA_DETALHE WHERE STATUS='A' AND COMANDA>0");
    while (q.next())
        emUso.insert(q.value(0).toInt());
    QList<int> livres;
    for (int c = inicio; c <= fim; ++c)
        if (!emUso.contains(c))
            livres << c;
    return livres;
}

namespace Catraca {

// Reads the parameter row with the lowest ID; without a row the defaults stay in place, and ativa
// false makes every Catraca call do nothing.
Configuracao Le(const QSqlDatabase& banco) {
    Configuracao c;
    QSqlQuery q =
        ExecutaSql(banco, "SELECT FIRST 1 ATIVACATRACA,MCC,MODCATRACA,XMLCATRACA,INICOMANDA,TOTCOMANDA "
                          "FROM TBPARAMETROS ORDER BY ID");
    if (!q.next())
        return c;
    c.ativa = q.value(0).toString().trimmed() == "SIM";
    c.mcc = q.value(1).toString().trimmed() == "SIM";
    const QString modelo = q.value(2).toString().trimmed();
    // Only the exact text "ctBlantech" changes the model; any other value keeps ctHenry.
    if (modelo == "ctBlantech")
        c.modelo = ctBlantech;
    c.pasta = q.value(3).toString().trimmed();
    c.inicio = q.value(4).toInt();
    // A NULL TOTCOMANDA becomes -1, which leaves the free range empty.
    c.fim = q.value(5).isNull() ? -1 : q.value(5).toInt();
    return c;
}

// The grouping gives one row per comanda of the table's open lines, in comanda order; comanda 0
// and negative values are skipped.
QList<int> ComandasDaMesa(const QSqlDatabase& banco, int mesa) {
    QList<int> comandas;
    QSqlQuery q =
        ExecutaSql(banco,
                   "SELECT COMANDA,MESA,SUM(TOTAL) AS VALOR FROM TBCOMANDA_DETALHE WHERE STATUS='A' AND "
                   "MESA=? GROUP BY COMANDA,MESA ORDER BY COMANDA,MESA",
                   {mesa});
    while (q.next())
        if (q.value(0).toInt() > 0)
            comandas << q.value(0).toInt();
    return comandas;
}

namespace {
// A new component per call, carrying only the folder and model from the settings just read.
TQvCatraca Componente(const Configuracao& c) {
    TQvCatraca catraca;
    catraca.DefinePasta(c.pasta);
    catraca.DefineModelo(c.modelo);
    return catraca;
}
void ReescreveLivres(const QSqlDatabase& banco, const Configuracao& c) {
    Componente(c).GravaComandasLivres(TQvCatraca::ComandasLivres(banco, c.inicio, c.fim));
}
} // namespace

// When the turnstile is active, Blantech always rewrites its list. Otherwise, with MCC the table
// number is locked. Without MCC only a typed comanda above 0 is locked, and comanda 0 writes
// nothing.
void LinhaLancada(const QSqlDatabase& banco, int mesa, int comanda) {
    const Configuracao c = Le(banco);
    if (!c.ativa)
        return;
    if (c.modelo == ctBlantech)
        ReescreveLivres(banco, c);
    else if (c.mcc)
        Componente(c).GravaComanda(mesa, stcBloqueada);
    else if (comanda > 0)
        Componente(c).GravaComanda(comanda, stcBloqueada);
}

// `comandas` has to be read by the caller while the lines are still open, because ComandasDaMesa
// only sees open lines. With neither Blantech nor MCC, one "free" file is written per comanda, and
// an empty list writes nothing.
void MesaLiberada(const QSqlDatabase& banco, int mesa, const QList<int>& comandas) {
    const Configuracao c = Le(banco);
    if (!c.ativa)
        return;
    if (c.modelo == ctBlantech) {
        ReescreveLivres(banco, c);
    } else if (c.mcc) {
        Componente(c).GravaComanda(mesa, stcLivre);
    } else {
        for (int comanda : comandas)
            Componente(c).GravaComanda(comanda, stcLivre);
    }
}

// Only the Henry model with MCC reacts. The source table's file is freed before the destination's
// is locked, so the two files are written one after the other.
void MesaTransferida(const QSqlDatabase& banco, int origem, int destino) {
    const Configuracao c = Le(banco);
    if (!c.ativa || c.modelo != ctHenry || !c.mcc)
        return;
    Componente(c).GravaComanda(origem, stcLivre);
    Componente(c).GravaComanda(destino, stcBloqueada);
}

} // namespace Catraca
