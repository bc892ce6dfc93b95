#pragma once

#include <QDateTime>
#include <QList>
#include <QSqlDatabase>
#include <QString>
#include <QStringList>

// The two printouts of an open table: the kitchen order "ORDEM PARA COZINHA" (the lines
// not yet produced, per production printer or per product group) and the table check
// "CONFERENCIA DA MESA". Both are tagged text lines for the receipt printer driver.
namespace ImpressaoMesa {

// A TBTODOCAIXA row.
struct Impressora {
    QString caminho; // port: device, "file:", "tcp:", "cups:"
    QString modelo;  // GAVETA: "ppTexto", "ppEscPosEpson", ...
    QString velocidade;
    bool reduzido = false;     // 38 columns instead of 48
    bool somenteTexto = false; // plain layout padded with spaces
};

// One printout: its printer, its lines, the order lines it carries (kitchen) and
// whether the paper is cut after it.
struct Impresso {
    Impressora impressora;
    QString grupo; // kitchen by group: the groups it carries, for messages
    QStringList linhas;
    QList<int> ids;
    bool corta = false;
    bool textoPuro() const { return impressora.modelo == "ppTexto"; }
};

// The tags a plain-text printer ("ppTexto") gets removed from each line.
QString RemoveTags(QString linha);

// What the kitchen order needs besides the database.
struct OpcoesCozinha {
    QString computador;
    bool porGrupo = false;        // DIVGRUPO "SIM"
    bool cortaUmaVez = false;     // CORTE "SIM"
    int salto = 0;                // SALTO1
    int casasQuantidade = 3;      // QTDEDECIMAIS
    bool avisaReimpressao = true; // keyboard screen: "*** REIMPRESSAO ***"
    QString estabelecimento;
    QDateTime agora;
};

// The kitchen printouts of the table's pending lines (open, SEL "S"); nothing when
// none is pending or, by group, when this computer has no production printer.
QList<Impresso> OrdemCozinha(const QSqlDatabase& banco, int mesa, const OpcoesCozinha& opcoes);

// Sends the printouts; each one sent marks its lines as produced (SEL "N", and
// REIMPRESSAO "NAO" the first time, "SIM" after). A printer that fails keeps its lines
// marked for the next print; the messages of the failures are returned.
QStringList ImprimeCozinha(const QSqlDatabase& banco, const QList<Impresso>& impressos);

// Sends one printout through the receipt printer driver (tags removed for "ppTexto",
// then the cut or ESC "i"); throws PosPrinter::ErroImpressora.
void Envia(const Impresso& impresso, bool fimConferencia = false);

// "(+) addition - value" and "(-) removed" lines of an order line, padded to the width.
QString TextoAdicionais(const QSqlDatabase& banco, int idLinha, int largura);

// SUM(VALOR) of the table's advances with STATUS "A"; 0 when none.
double TotalAntecipado(const QSqlDatabase& banco, int mesa);

// The closing parameters written to every open line of the table.
void GravaParametrosConferencia(const QSqlDatabase& banco, int mesa, double pessoas, double desconto,
                                const QString& taxa, double couvertPessoas, const QString& taxaCouvert);

// The amounts of the table check.
struct Conferencia {
    int pessoas = 1;
    double desconto = 0;    // D
    bool cobraTaxa = false; // service fee
    double couvert = 0;     // K
    double percentualTaxa = 0;
    // computed
    double produtos = 0, acrescimo = 0, antecipado = 0, taxa = 0, total = 0, porPessoa = 0;
};
// Fee on products + additions − discount − advance; totals cut to two decimals.
void CalculaConferencia(Conferencia& c);

struct OpcoesConferencia {
    QString computador;
    int salto = 0;
    int casasQuantidade = 3;
    bool complemento = false; // IMPCOMPLEMENTO
    QString operador;         // cash-session operator
};

// The checkout's own printer of this computer (PCCAIXA "SIM"); empty caminho when none.
Impressora ImpressoraCaixa(const QSqlDatabase& banco, const QString& computador);

// The table check: fills the amounts of `c` from the table's open lines and its advances.
Impresso ConferenciaMesa(const QSqlDatabase& banco, int mesa, Conferencia& c,
                         const OpcoesConferencia& opcoes);

} // namespace ImpressaoMesa
