/*
 * Builds the restaurant table's printouts as lists of lines with the printer's markup tags, and
 * sends them. OrdemCozinha collects the table's pending lines (STATUS 'A', SEL 'S' in
 * TBCOMANDA_DETALHE) into one kitchen ticket, or one per printer and group from TBTODOCAIXA.
 * ImprimeCozinha then sends each ticket through Envia and marks the lines as sent only for tickets
 * that printed. ConferenciaMesa sums the open lines into a Conferencia, lets CalculaConferencia
 * derive the service fee, the total and the share per person, and lays out the bill for the
 * cashier's printer.
 */
#include "tables/ImpressaoMesa.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModule.h"
#include "persistence/Transacao.h"
#include "posprinter/ErroImpressora.h"
#include "posprinter/PortaImpressora.h"

#include <QSqlQuery>
#include <QSqlRecord>

namespace ImpressaoMesa {

namespace {

// Padded with spaces on the right up to `tamanho`, never cut.
QString Ajusta(const QString& texto, int tamanho) {
    return texto.leftJustified(tamanho, ' ');
}

// Corta after Ajusta gives a field of exactly that width: Corta(Ajusta("AB", 4), 4) is "AB"
// followed by two spaces.
QString Corta(const QString& texto, int tamanho) {
    return texto.left(tamanho);
}

QString SemMilhar(QString texto) {
    return texto.remove('.');
}

// Two or four decimals when casas asks for them, three for any other value.
QString Quantidade(double valor, int casas) {
    const char* mascara = casas == 2 ? "#,##0.00" : casas == 4 ? "#,####0.0000" : "#,###0.000";
    return SemMilhar(FormatFloat(mascara, valor));
}

QString Dinheiro(double valor) {
    return SemMilhar(FormatFloat("#,##0.00", valor));
}

QString Texto(const QSqlQuery& q, const char* coluna) {
    return q.value(coluna).toString().trimmed();
}

// REDUZIDO counts as narrow unless it is exactly NAO, so a blank value gives the 38-column layout;
// SOMENTETEXTO counts only when it is SIM. The model is read from the GAVETA column.
Impressora LeImpressora(const QSqlQuery& q) {
    Impressora i;
    i.caminho = Texto(q, "CAMINHO");
    i.modelo = Texto(q, "GAVETA");
    i.velocidade = Texto(q, "VELOCIDADE");
    i.reduzido = Texto(q, "REDUZIDO") != "NAO";
    i.somenteTexto = Texto(q, "SOMENTETEXTO") == "SIM";
    return i;
}

// One pending line of the kitchen order.
struct LinhaCozinha {
    int id = 0;
    double qtde = 0;
    QString produto, detalhe, meiaPizza, garcom;
};

LinhaCozinha LeLinha(const QSqlQuery& q) {
    return {q.value("ID").toInt(),   q.value("QTDE").toDouble(), Texto(q, "PRODUTO"),
            Texto(q, "DETALHEITEM"), Texto(q, "MEIAPIZZA"),      Texto(q, "GARCON")};
}

// Shared start of the pending-line queries: the mesa is its first bind, and the trailing space
// lets each caller append its own AND clause and later binds.
const char* const ConsultaPendentes =
    "SELECT D.ID,D.QTDE,D.PRODUTO,D.DETALHEITEM,D.MEIAPIZZA,D.REIMPRESSAO,V.NOME AS GARCON "
    "FROM TBCOMANDA_DETALHE D LEFT OUTER JOIN TBVENDEDORES V ON V.ID=D.ID_VENDEDOR "
    "WHERE D.MESA=? AND D.STATUS='A' AND D.SEL='S' ";

// The table's pending lines (of one group when grupo > 0), each first half of a pizza
// followed by its pending second halves.
QList<LinhaCozinha> Pendentes(const QSqlDatabase& banco, int mesa, int grupo) {
    QList<LinhaCozinha> linhas;
    QSqlQuery q =
        grupo > 0
            ? ExecutaSql(banco,
                         QString(ConsultaPendentes) +
                             "AND COALESCE(D.IDPIZZA,0)=0 AND D.CODGRUPO=? ORDER BY D.ID",
                         {mesa, grupo})
            : ExecutaSql(banco, QString(ConsultaPendentes) + "AND COALESCE(D.IDPIZZA,0)=0 ORDER BY D.ID",
                         {mesa});
    while (q.next()) {
        linhas << LeLinha(q);
        if (linhas.last().meiaPizza != "SIM")
            continue;
        QSqlQuery m = ExecutaSql(banco, QString(ConsultaPendentes) + "AND D.IDPIZZA=? ORDER BY D.ID",
                                 {mesa, linhas.last().id});
        while (m.next())
            linhas << LeLinha(m);
    }
    return linhas;
}

// REIMPRESSAO stays blank until ImprimeCozinha first marks the line, so any text there means the
// line went to the kitchen before.
bool JaImpressa(const QSqlDatabase& banco, int id) {
    QSqlQuery q = ExecutaSql(banco, "SELECT REIMPRESSAO FROM TBCOMANDA_DETALHE WHERE ID=?", {id});
    return q.next() && !q.value(0).toString().trimmed().isEmpty();
}

// Appends one item's block: a dash rule, the quantity and name, a reprint notice when asked for,
// the detail text, then the additions and removals.
void LinhasDoItem(const QSqlDatabase& banco, const LinhaCozinha& l, bool reduzido, const OpcoesCozinha& o,
                  QStringList& saida) {
    const int largura = reduzido ? 38 : 47;
    const QString tracos(largura, '-');
    saida << tracos;
    const QString descricao = (l.meiaPizza == "SIM" ? "MEIA " : "") + l.produto;
    // The quantity padded to 6 and the name cut to 32 or 41 fill the width exactly: 6 + 41 = 47,
    // or 6 + 32 = 38 on a narrow printer.
    saida << "<e></ae>" +
                 Corta(Ajusta(Quantidade(l.qtde, o.casasQuantidade), 6) +
                           Corta(Ajusta(descricao, 41), reduzido ? 32 : 41),
                       largura) +
                 "</e>";
    if (o.avisaReimpressao && JaImpressa(banco, l.id))
        saida << "</fn><n>*** REIMPRESSAO ***</n>";
    if (!l.detalhe.isEmpty()) {
        saida << "";
        // A detail longer than the width is split into two lines of the width, and text past twice
        // the width is dropped: 100 characters at width 47 print as 47 and 47.
        if (l.detalhe.size() < largura + 1) {
            saida << Corta(l.detalhe, largura);
        } else {
            saida << l.detalhe.mid(0, largura) << l.detalhe.mid(largura, largura);
        }
        saida << tracos;
    }
    // Additions (I) come before removals (E), each under a heading printed once before its first
    // row and left out when there is no row.
    for (const char* tipo : {"I", "E"}) {
        QSqlQuery a = ExecutaSql(banco,
                                 "SELECT P.DESCRICAO FROM TBADICIONAIS AS A INNER JOIN TBPRODUTO AS P ON "
                                 "P.CODIGO=A.CODIGO WHERE A.IDITEM=? AND A.TIPO=? ORDER BY A.ID",
                                 {l.id, QString(tipo)});
        bool primeira = true;
        while (a.next()) {
            if (primeira)
                saida << (QString(tipo) == "I" ? "<n>            *** ADICIONAR ***</n>"
                                               : "<n>             *** RETIRAR ***</n>");
            primeira = false;
            saida << Corta(a.value(0).toString().trimmed(), largura);
        }
    }
}

// The waiter shown is the one passed in, which in OrdemCozinha is the first pending line's.
QStringList CabecalhoCozinha(int mesa, const QString& garcom, bool reduzido, const OpcoesCozinha& o) {
    const QString tracos(reduzido ? 38 : 47, '-');
    return {tracos,
            "</fn></ce><n>" + o.estabelecimento + "</N>",
            "</fn>" + tracos,
            "</fn></ce><e><n>ORDEM PARA COZINHA</e></n>",
            "</fn><ce><e><n>MESA: " + QString::number(mesa) + "</e></n>",
            "DATA: " + FormatDateTime("dd/mm/yy", o.agora) + " - " + FormatDateTime("hh:nn:ss", o.agora),
            "GARCOM: " + garcom,
            tracos,
            reduzido ? "*************** PRODUTOS *************"
                     : "******************* PRODUTOS ******************",
            "QTDE  DESCRICAO DO PRODUTO",
            tracos};
}

// Adds exactly 2 + salto lines; OrdemCozinha removes that many when it appends another group to
// the same ticket.
void FimCozinha(bool reduzido, int salto, QStringList& saida) {
    saida << "</N>" + QString(reduzido ? 38 : 47, '=') << "";
    for (int i = 0; i < salto; ++i)
        saida << "";
}

QStringList GrupoCozinha(const QString& grupo, bool reduzido) {
    const QString tracos(reduzido ? 38 : 47, '-');
    return {tracos, "<e><n>GRUPO: " + grupo + "</n></e>", tracos};
}

} // namespace

// Removes the tag texts exactly as listed; matching is case sensitive, so </N> and </n> are each
// listed.
QString RemoveTags(QString linha) {
    for (const char* tag :
         {"<ce>", "</ce>", "<n>", "</N>", "<fn>", "<e>", "</n>", "</fn>", "</e>", "</f>", "<c>", "<>", "</>"})
        linha.remove(QString::fromLatin1(tag));
    return linha;
}

QList<Impresso> OrdemCozinha(const QSqlDatabase& banco, int mesa, const OpcoesCozinha& o) {
    QList<Impresso> impressos;
    // Without porGrupo every pending line goes on one ticket; with nothing pending, there is
    // nothing to print.
    if (!o.porGrupo) {
        const QList<LinhaCozinha> linhas = Pendentes(banco, mesa, 0);
        if (linhas.isEmpty())
            return {};
        Impresso impresso;
        QSqlQuery producao = ExecutaSql(
            banco,
            "SELECT * FROM TBTODOCAIXA WHERE IMPRIME='1' AND PCCAIXA='NAO' AND COMPUTADOR=? ORDER BY ID",
            {o.computador});
        // Model, speed and layout come from the first production printer (PCCAIXA NAO), but the
        // path comes from the computer's first printing row of either kind; with no such row the
        // path is empty and Envia refuses the ticket.
        if (producao.next())
            impresso.impressora = LeImpressora(producao);
        QSqlQuery qualquer = ExecutaSql(
            banco, "SELECT CAMINHO FROM TBTODOCAIXA WHERE IMPRIME='1' AND COMPUTADOR=? ORDER BY ID",
            {o.computador});
        impresso.impressora.caminho = qualquer.next() ? qualquer.value(0).toString().trimmed() : QString();
        const bool reduzido = impresso.impressora.reduzido;
        impresso.linhas = CabecalhoCozinha(mesa, linhas.first().garcom, reduzido, o);
        for (const LinhaCozinha& l : linhas) {
            LinhasDoItem(banco, l, reduzido, o, impresso.linhas);
            impresso.ids << l.id;
        }
        FimCozinha(reduzido, o.salto, impresso.linhas);
        return {impresso};
    }

    // Rows are ordered by CAMINHO so that the rows of one printer are adjacent;
    // primeiroDaImpressora becomes true again whenever the path changes.
    QSqlQuery producao = ExecutaSql(
        banco,
        "SELECT * FROM TBTODOCAIXA WHERE IMPRIME='1' AND PCCAIXA='NAO' AND COMPUTADOR=? ORDER BY CAMINHO, ID",
        {o.computador});
    QString caminhoAnterior;
    bool primeiroDaImpressora = true;
    QList<int> usados; // a line goes out once even when two rows name its group
    while (producao.next()) {
        const Impressora impressora = LeImpressora(producao);
        if (impressora.caminho != caminhoAnterior) {
            caminhoAnterior = impressora.caminho;
            primeiroDaImpressora = true;
        }
        const QString grupo = Texto(producao, "GRUPO");
        // A group name with no TBGRUPOS row, or with no pending lines left, produces nothing.
        QSqlQuery g = ExecutaSql(banco, "SELECT ID FROM TBGRUPOS WHERE DESCRICAO=?", {grupo});
        if (!g.next())
            continue;
        QList<LinhaCozinha> linhas;
        for (const LinhaCozinha& l : Pendentes(banco, mesa, g.value(0).toInt()))
            if (!usados.contains(l.id))
                linhas << l;
        if (linhas.isEmpty())
            continue;
        const bool reduzido = impressora.reduzido;
        Impresso* impresso = nullptr;
        // With cortaUmaVez, further groups of the same printer join its last ticket: the 2 + salto
        // closing lines are taken off, the group banner and items are appended, and the close is
        // added again, so one cut ends all the groups. With salto 3, five lines are removed.
        if (o.cortaUmaVez && !primeiroDaImpressora) {
            impresso = &impressos.last();
            impresso->linhas.removeLast(); // the end of the ticket moves after this group
            impresso->linhas.removeLast();
            for (int i = 0; i < o.salto; ++i)
                impresso->linhas.removeLast();
            impresso->grupo += ", " + grupo;
        } else {
            impressos.append({impressora, grupo, {}, {}, true});
            impresso = &impressos.last();
        }
        // The header goes out only with a printer's first group; with cortaUmaVez off, that
        // printer's later tickets start at the group banner.
        if (primeiroDaImpressora)
            impresso->linhas << CabecalhoCozinha(mesa, linhas.first().garcom, reduzido, o);
        impresso->linhas << GrupoCozinha(grupo, reduzido);
        for (const LinhaCozinha& l : linhas) {
            LinhasDoItem(banco, l, reduzido, o, impresso->linhas);
            impresso->ids << l.id;
            // usados keeps a line from going out twice when two rows name the same group.
            usados << l.id;
        }
        FimCozinha(reduzido, o.salto, impresso->linhas);
        primeiroDaImpressora = false;
    }
    return impressos;
}

// A ticket with no printer path is refused before the printer is touched; any failure after the
// configuration is loaded still deactivates the printer before the exception goes on.
void Envia(const Impresso& impresso, bool fimConferencia) {
    const Impressora& i = impresso.impressora;
    if (i.caminho.isEmpty())
        throw PosPrinter::ErroImpressora("Nenhuma porta de impressora configurada para este computador.");
    QStringList linhas = impresso.linhas;
    // Plain-text printers get the lines with their tags stripped.
    if (impresso.textoPuro())
        for (QString& l : linhas)
            l = RemoveTags(l);
    const bool textoPuro = impresso.textoPuro();
    // a plain-text printer gets ESC "m" (kitchen cut) or ESC "i" (end of the check) as
    // its last line, as raw bytes the text translation would drop
    QByteArray fim;
    if (textoPuro && fimConferencia)
        fim = "\x1bi";
    else if (textoPuro && impresso.corta)
        fim = "\x1bm";
    TFDataModule& dm = FDataModule();
    try {
        dm.CarregaConfigImpressao(i.caminho, i.modelo, i.velocidade);
        dm.ACBrPosPrinter1.Imprimir(linhas.join('\n') + '\n');
        // The closing escape is written through a port of its own, built from the configuration
        // just loaded, after the text has been printed.
        if (!fim.isEmpty()) {
            const PosPrinter::ConfigImpressoraPos& c = dm.ACBrPosPrinter1.Config();
            const auto porta = PosPrinter::PortaImpressora::Cria(c.porta, c.serial, c.tempoEsperaMs);
            porta->Abre();
            porta->Escreve(fim);
            porta->Conclui();
            porta->Fecha();
        }
        // Tag-aware printers are cut with CortarPapel instead of the escape, both for kitchen
        // tickets that cut and at the end of a bill.
        if (!textoPuro && (impresso.corta || fimConferencia))
            dm.ACBrPosPrinter1.CortarPapel();
    } catch (...) {
        dm.ACBrPosPrinter1.Desativar();
        throw;
    }
    dm.ACBrPosPrinter1.Desativar();
}

// Each ticket is sent on its own. A failed ticket is reported and its lines keep SEL 'S', so the
// next kitchen order collects them again. The lines of a printed ticket are marked in one
// transaction: SEL 'N', and REIMPRESSAO 'NAO' the first time and 'SIM' after that.
QStringList ImprimeCozinha(const QSqlDatabase& banco, const QList<Impresso>& impressos) {
    QStringList falhas;
    for (const Impresso& impresso : impressos) {
        try {
            Envia(impresso);
        } catch (const std::exception& erro) {
            falhas << QString("A impressora %1 (%2) não imprimiu: %3\r\nOs itens continuam marcados para a "
                              "próxima impressão na cozinha.")
                          .arg(impresso.impressora.caminho, impresso.grupo, QString::fromUtf8(erro.what()));
            continue;
        }
        Transacao transacao(banco);
        for (int id : impresso.ids)
            ExecutaSql(banco,
                       "UPDATE TBCOMANDA_DETALHE SET SEL='N', REIMPRESSAO=CASE WHEN "
                       "COALESCE(TRIM(REIMPRESSAO),'')='' "
                       "THEN 'NAO' ELSE 'SIM' END WHERE ID=?",
                       {id});
        transacao.Confirma();
    }
    return falhas;
}

// Additions come with their price and removals without, additions first, each line padded to
// largura; blocks and lines are joined by CRLF, and no rows give an empty string.
QString TextoAdicionais(const QSqlDatabase& banco, int idLinha, int largura) {
    QStringList blocos;
    for (const char* tipo : {"I", "E"}) {
        QSqlQuery a =
            ExecutaSql(banco,
                       "SELECT P.DESCRICAO,A.VALOR FROM TBADICIONAIS AS A INNER JOIN TBPRODUTO AS P ON "
                       "P.CODIGO=A.CODIGO WHERE A.IDITEM=? AND A.TIPO=? ORDER BY A.ID",
                       {idLinha, QString(tipo)});
        QStringList linhas;
        while (a.next()) {
            const QString descricao = a.value(0).toString().trimmed();
            linhas << (QString(tipo) == "I" ? Ajusta("(+) " + descricao + " - " +
                                                         FormatFloat("#,##0.00", a.value(1).toDouble()),
                                                     largura)
                                            : Ajusta("(-) " + descricao, largura));
        }
        if (!linhas.isEmpty())
            blocos << linhas.join("\r\n");
    }
    return blocos.join("\r\n");
}

double TotalAntecipado(const QSqlDatabase& banco, int mesa) {
    QSqlQuery q =
        ExecutaSql(banco, "SELECT SUM(VALOR) AS TOTAL FROM TBANTECIPADO WHERE MESA=? AND STATUS='A'", {mesa});
    // SUM yields null when the table has no open advance payment, and that null reads as 0.
    return q.next() ? q.value(0).toDouble() : 0;
}

void GravaParametrosConferencia(const QSqlDatabase& banco, int mesa, double pessoas, double desconto,
                                const QString& taxa, double couvertPessoas, const QString& taxaCouvert) {
    // Writes the same split and fee settings on every open line of the table; the binds follow the
    // placeholders in order, with the status last.
    ExecutaSql(
        banco,
        "UPDATE TBCOMANDA_DETALHE SET DIVIDIR=?,DESC1=?,TAXA=?,NUMCOUVERT=?,TAXACOUVERT=? WHERE MESA=? AND "
        "STATUS=?",
        {pessoas, desconto, taxa, couvertPessoas, taxaCouvert, mesa, QStringLiteral("A")});
}

// The fee is a percentage of products plus surcharge minus discount and advance, without couvert:
// products 100, surcharge 10, discount 5, advance 20 and a 10% fee give 8.50; the total is 0 + 100
// + 8.50 + 10 − 5 − 20 = 93.50, and 46.75 each for 2 people. With pessoas 0 the share equals the
// total.
void CalculaConferencia(Conferencia& c) {
    c.taxa = c.cobraTaxa ? TruncaDecimais(2, (c.produtos + c.acrescimo - c.desconto - c.antecipado) *
                                                 c.percentualTaxa / 100.0)
                         : 0;
    c.total = TruncaDecimais(2, c.couvert + c.produtos + c.taxa + c.acrescimo - c.desconto - c.antecipado);
    c.porPessoa = c.pessoas > 0 ? TruncaDecimais(2, c.total / c.pessoas) : c.total;
}

// The cashier's printer (PCCAIXA SIM); with none, an empty Impressora, whose blank path Envia
// refuses.
Impressora ImpressoraCaixa(const QSqlDatabase& banco, const QString& computador) {
    QSqlQuery q = ExecutaSql(
        banco, "SELECT * FROM TBTODOCAIXA WHERE IMPRIME='1' AND PCCAIXA='SIM' AND COMPUTADOR=? ORDER BY ID",
        {computador});
    return q.next() ? LeImpressora(q) : Impressora{};
}

Impresso ConferenciaMesa(const QSqlDatabase& banco, int mesa, Conferencia& c, const OpcoesConferencia& o) {
    Impresso impresso;
    impresso.impressora = ImpressoraCaixa(banco, o.computador);
    const bool r = impresso.impressora.reduzido;
    const int w = r ? 38 : 47;
    const QString tracos(w, '-'), iguais(w, '=');

    // The first company row by ID; the trade name falls back to the legal name, and with no row
    // every field stays blank.
    QSqlQuery e = ExecutaSql(banco, "SELECT FIRST 1 * FROM TBEMPRESA ORDER BY ID");
    QString nome, cnpj, fone, cidade, uf;
    if (e.next()) {
        nome = Texto(e, "FANTASIA").isEmpty() ? Texto(e, "RAZAO") : Texto(e, "FANTASIA");
        cnpj = Texto(e, "CNPJ");
        fone = Texto(e, "FONE1");
        cidade = Texto(e, "CIDADE");
        uf = Texto(e, "ESTADO");
    }

    // Identical lines (same date, detail, waiter, GTIN, product, unit and price) are summed into
    // one row. With complemento, D.ID joins the grouping, so each line stays apart and its ID is
    // there for the additions. MIN(D.ID) keeps the order in which lines were launched.
    const QString agrupa = o.complemento ? ",D.ID" : "";
    QSqlQuery q = ExecutaSql(
        banco,
        "SELECT D.DATA,D.DETALHEITEM,G.NOME,D.GTIN,D.PRODUTO,D.UNIDADE,SUM(D.ACRESCIMO) AS "
        "ACRESCIMO,SUM(D.QTDE) "
        "AS QTDE,D.VALOR,SUM(D.TOTAL) AS TOTAL,D.ID_VENDEDOR" +
            agrupa +
            " FROM TBCOMANDA_DETALHE AS D  LEFT OUTER JOIN TBVENDEDORES AS G ON G.ID=D.ID_VENDEDOR WHERE "
            "D.MESA=? AND D.STATUS='A' GROUP BY "
            "D.DATA,D.DETALHEITEM,G.NOME,D.GTIN,D.PRODUTO,D.UNIDADE,D.VALOR,"
            "D.ID_VENDEDOR" +
            agrupa + " ORDER BY MIN(D.ID)",
        {mesa});
    QStringList itens;
    QString garcom;
    // Only produtos and acrescimo are reset here; the caller's couvert, desconto, pessoas and fee
    // settings are kept.
    c.produtos = c.acrescimo = 0;
    bool primeira = true;
    while (q.next()) {
        if (primeira)
            garcom = Texto(q, "NOME");
        primeira = false;
        // Each row's shown total includes its surcharge, while produtos sums the totals without
        // it.
        const double total = q.value("TOTAL").toDouble(), acrescimo = q.value("ACRESCIMO").toDouble();
        c.produtos += total;
        c.acrescimo += acrescimo;
        // The GTIN takes 13 columns, then the product is padded to 24 but cut at 34, and the whole
        // line is cut to the width.
        itens << "</ae></fn>" + Corta(Corta(Ajusta(Texto(q, "GTIN"), 14), 13) +
                                          Corta(Ajusta(Texto(q, "PRODUTO"), 24), 34),
                                      w);
        itens << Corta("     " + Ajusta(Quantidade(q.value("QTDE").toDouble(), o.casasQuantidade), 10) +
                           Corta(Ajusta(Texto(q, "UNIDADE"), 11), 9) +
                           Ajusta(SemMilhar(FormatFloat("#,###0.000", q.value("VALOR").toDouble())), 6) +
                           Dinheiro(total + acrescimo).rightJustified(13),
                       w);
        const QString detalhe = Texto(q, "DETALHEITEM");
        if (!detalhe.isEmpty()) {
            // Details are split at 47 on either printer; on a narrow one the lines are cut to 38
            // further down.
            if (detalhe.size() < 48)
                itens << detalhe;
            else
                itens << detalhe.mid(0, 47) << detalhe.mid(47, 47);
            itens << tracos;
        }
        if (o.complemento) {
            const QString adicionais = TextoAdicionais(banco, q.value("ID").toInt(), 37);
            if (!adicionais.isEmpty())
                itens << adicionais.split("\r\n");
        }
    }
    c.antecipado = TotalAntecipado(banco, mesa);
    CalculaConferencia(c);

    QStringList& l = impresso.linhas;
    l << tracos;
    if (r) {
        l << "<ce><n>" + nome + "</N></ce>"
          << "<ce><n>Tel: " + fone + "</N></ce>";
    } else {
        l << "<ce><n>" + nome + "</N></ce>"
          << "<ce><n>CNPJ: " + cnpj + " Tel: " + fone + "</N></ce>";
    }
    l << "<ce><n>CIDADE: " + cidade + "/" + uf + "</N></ce>";
    l << "</fn>" + tracos << "</fn></ce><e><n>CONFERENCIA DA MESA</e></n>"
      << "</fn></ce><e><n>" + QString::number(mesa).rightJustified(4, '0') + "</e></n>" << tracos;
    // A narrow bill names the first row's waiter as operator, a wide one the caller's operator.
    l << "Operador do Caixa: " + (r ? garcom : o.operador);
    l << iguais;
    if (r)
        l << "*************** PRODUTOS *************"
          << "CODIGO        D E S C R I C A O       "
          << "     QUANT. UN     VALOR UN  TOTAL ";
    else
        l << "******************** PRODUTOS *****************"
          << "CODIGO        D E S C R I C A O                "
          << "     QUANT.    UN      VALOR UN       TOTAL    ";
    l << tracos << itens;

    // Each total line is its label, narrow or wide, followed by the amount right-aligned to 10
    // with dots.
    const auto total = [&](const char* largo, const char* curto, double valor) {
        l << QString::fromUtf8(r ? curto : largo) + Dinheiro(valor).rightJustified(10, '.');
    };
    total("Total dos Produtos...................", "Total dos Produtos..........", c.produtos);
    if (c.acrescimo > 0)
        total("Total do Acrescimo...................", "Total do Acrescimo..........", c.acrescimo);
    if (c.couvert > 0)
        total("Total do Couvert Artistico...........", "Total do Couvert Artistico..", c.couvert);
    if (c.taxa > 0)
        total("Taxa de Servico......................", "Taxa de Servico.............", c.taxa);
    if (c.desconto > 0)
        total("Total do Desconto....................", "Total do Desconto...........", c.desconto);
    if (c.antecipado > 0)
        total("Pagamento Antecipado.................", "Pagamento Antecipado........", c.antecipado);
    // The split and the share per person appear only from two people up.
    if (c.pessoas >= 2) {
        l << QString(r ? "N. de Pessoas para Dividir.." : "Numero de Pessoas para Dividir.......") +
                 QString::number(c.pessoas).rightJustified(10, '.');
        total("Total por Pessoa.....................", "Total por Pessoa............", c.porPessoa);
    }
    total("Total do DAV.........................", "Total do DAV................", c.total);
    l << tracos;
    if (r)
        l << "***   E  VEDADA  A  AUTENTICACAO   ***"
          << "***         DESTE DOCUMENTO        ***";
    else
        l << "*** E VEDADA A AUTENTICACAO DESTE DOCUMENTO ***";
    l << tracos << "";
    for (int i = 0; i < o.salto; ++i)
        l << "";
    // On a narrow printer, lines that start with '<' are left whole and every other line is cut to
    // 38.
    if (r)
        for (QString& linha : l)
            if (!linha.startsWith('<') && !linha.startsWith("</"))
                linha = Corta(linha, 38);
    // A text-only printer also loses </ae>, which RemoveTags does not list, and every line is
    // fitted to the width.
    if (impresso.impressora.somenteTexto)
        for (QString& linha : l) {
            linha.remove("</ae>");
            linha = Corta(Ajusta(RemoveTags(linha), w), w);
        }
    // A bill always ends with a cut.
    impresso.corta = true;
    return impresso;
}

} // namespace ImpressaoMesa
