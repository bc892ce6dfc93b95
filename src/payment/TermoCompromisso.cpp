/*
 * Builds and prints the debt-confession note of a document: LeDadosTermo reads the receivable with
 * its installments, customer, store name and series; TextoTermoCompromisso lays the wording out 46
 * columns wide, with or without the receipt printer's tags; DocumentoPromissoria hands the same
 * text and the installments to the report engine; ImprimeTermoCompromisso chooses between the two
 * by the configuration's TERMICA column and turns any exception into a logged warning and a
 * notice.
 */
#include "payment/TermoCompromisso.h"

#include "persistence/TSessaoUsuario.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "relatorio/Motor.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlQuery>

Q_LOGGING_CATEGORY(logTermo, "pdv.pagamento.termo")

namespace {

// Width of the dash rules that frame the title.
constexpr int Colunas = 46;
const QString ArquivoLayout = "FrPromissoria.fr3";

int IdConfiguracao() {
    const TSessaoUsuario& sessao = GetSessao();
    // Falls back to configuration row 1 when the session has no configuration or its id is not
    // positive.
    return sessao.Configuracao && sessao.Configuracao->Id > 0 ? sessao.Configuracao->Id : 1;
}

// A column of the session's configuration row. Unlike ColunaConfiguracao a failed read is
// an error: the note is not printed with a blank company or on the wrong printer.
QString ColunaConfiguracaoOuErro(const QString& coluna) {
    QSqlQuery consulta =
        ExecutaSql(FDataModuleConexao().Conexao(),
                   "SELECT " + coluna + " FROM NFCE_CONFIGURACAO WHERE ID = ?", {IdConfiguracao()});
    // A missing row gives an empty string; values are trimmed, so "SIM " still equals "SIM" in
    // ImprimeTermoCompromisso.
    return consulta.next() ? consulta.value(0).toString().trimmed() : QString();
}

QString Serie() {
    // The series of the NFE_NUMERO row with the smallest ID; empty when the table has no rows.
    QSqlQuery consulta =
        ExecutaSql(FDataModuleConexao().Conexao(), "SELECT FIRST 1 SERIE FROM NFE_NUMERO ORDER BY ID");
    return consulta.next() ? consulta.value(0).toString().trimmed() : QString();
}

QString Data(const QDate& data) {
    return FormatDateTime("dd/mm/yyyy", data);
}

QString Destaque(const QString& texto) {
    return "<c><e><n>" + texto + "</n></e></c>";
}

// The wording without the printer's tags.
QString SemTags(QString linha) {
    // Removes both opening and closing forms of the five tags the note uses:
    // "<c><e><n>X</n></e></c>" becomes "X".
    static const QRegularExpression tags("</?(c|e|n|ae|fn)>");
    return linha.remove(tags);
}

QStringList LinhasParcelas(const QList<Parcela>& parcelas) {
    QStringList linhas;
    for (const Parcela& p : parcelas)
        linhas << Data(p.vencimento).leftJustified(15) + QString::number(p.numero).rightJustified(7) +
                      FormatFloat("#,##0.00", p.valor).rightJustified(12);
    return linhas;
}

// The note down to its installment header.
QStringList Termo(const DadosTermo& d) {
    // The result ends with the installment header; the rows themselves are added by
    // TextoTermoCompromisso or by the layout's data band.
    const QString tracos(Colunas, '-');
    return {tracos,
            Destaque("TERMO DE COMPROMISSO CONTRATUAL"),
            tracos,
            "</ae>Pelo    presente     instrumento    particular",
            "de  Confissão  e   Assunção   de   Dívida  que",
            "entre    si     fazem,     de     um     lado,",
            Destaque(d.nome) + ", ",
            "</ae>inscrito  no CPF/CNPJ nº " + Destaque(d.cpfCnpj) + ",",
            "aqui   designada   simplesmente   DEVEDORA  e,",
            "de outro lado, <n>" + d.razaoSocial + "</n>,",
            "doravante  denominada   simplesmente  CREDORA,",
            "pactuam  a  CONFISSÃO  E  ASSUNÇÃO  DE DÍVIDA,",
            "segundo     as     cláusulas    e    condições",
            "abaixo enumeradas:",
            "01  -  A  CREDORA  ajustou  com   a   DEVEDORA",
            "venda    de    mercadoria    de    acordo  com",
            "Cupom Fiscal nº " + Destaque(QString::number(d.documento)) +
                " Serie: " + Destaque(" " + d.serie + " ") + ",",
            "em data de " + Destaque(" " + Data(d.dataLancamento) + " ") + ", ",
            "</ae></fn>no qual esta assumiu débito no valor de " + ValorPorExtenso(d.valorAReceber) + ";",
            "02 - Reconhecendo seu débito - em sua certeza,",
            "liquidez  e   exigibilidade  -,   a   DEVEDORA",
            "se  compromete  a  pagar  da  seguinte  forma:",
            "",
            "",
            "",
            QString(26, '-'),
            "",
            "VENCIMENTO     PARCELA       VALOR"};
}

Relatorio::Layout LayoutPadrao() {
    using namespace Relatorio;
    Layout layout;
    layout.nome = "FrPromissoria";
    layout.larguraPagina = 80;
    layout.alturaPagina = 0;
    layout.margemEsquerda = layout.margemDireita = 4;
    layout.margemTopo = layout.margemBase = 4;
    const double largura = layout.LarguraUtil();
    Fonte fonte{"DejaVu Sans Mono", 7};

    Elemento termo;
    termo.texto = "[TERMO]";
    termo.fonte = fonte;
    termo.quebraLinha = true;
    termo.estica = Estica::Texto;
    termo.geometria = QRectF(0, 0, largura, 14);
    // The title band holds a single element showing the TERMO variable.
    layout.bandas.append({Banda::Tipo::Titulo, "Titulo", 14, {}, false, {termo}});

    auto campo = [&](const QString& texto, double x, double w, Alinhamento alinhamento,
                     const QString& mascara) {
        Elemento e;
        e.texto = texto;
        e.mascara = mascara;
        e.fonte = fonte;
        e.alinhamento = alinhamento;
        e.geometria = QRectF(x, 0, w, 14);
        return e;
    };
    // The data band splits the usable width into a third for the due date, a sixth for the
    // installment number and the remaining half for the value.
    const double terco = largura / 3;
    layout.bandas.append({Banda::Tipo::Dados,
                          "MasterData1",
                          14,
                          {},
                          false,
                          {campo("[VENCIMENTO]", 0, terco, Alinhamento::Esquerda, {}),
                           campo("[PARCELA]", terco, terco / 2, Alinhamento::Direita, {}),
                           campo("[VALOR]", terco * 1.5, terco * 1.5, Alinhamento::Direita, "#,##0.00")}});
    return layout;
}

Relatorio::Layout LayoutPromissoria() {
    const QString arquivo = PastaPrograma() + ArquivoLayout;
    // The file is looked for on every call; the built-in layout is used only when it is absent.
    return QFile::exists(arquivo) ? Relatorio::Layout::CarregaArquivo(arquivo) : LayoutPadrao();
}

void ImprimeNaImpressoraPos(const DadosTermo& dados) {
    PosPrinter::ImpressoraPos& impressora = FDataModule().ACBrPosPrinter1;
    // Tags are sent to every model except ppTexto, which gets the plain wording.
    const bool comTags = impressora.Modelo() != PosPrinter::ModeloImpressora::ppTexto;
    // The printer is switched on only when it was off and switched off again afterwards, so an
    // already active printer stays active.
    const bool jaAtiva = impressora.Ativo();
    if (!jaAtiva)
        impressora.Ativar();
    impressora.Imprimir(TextoTermoCompromisso(dados, comTags).join('\n') + '\n');
    impressora.CortarPapel();
    if (!jaAtiva)
        impressora.Desativar();
}

} // namespace

std::optional<DadosTermo> LeDadosTermo(int documento) {
    QSqlQuery consulta = ExecutaSql(
        FDataModuleConexao().Conexao(),
        "SELECT P.DATA_VENCIMENTO,P.VALOR,C.CPF_CNPJ,C.NOME,R.DATA_LANCAMENTO,R.VALOR_A_RECEBER "
        "FROM FIN_LANCAMENTO_RECEBER R INNER JOIN FIN_PARCELA_RECEBER P ON P.ID_FIN_LANCAMENTO_RECEBER=R.ID "
        "INNER JOIN CLIENTE C ON C.ID=R.ID_CLIENTE WHERE R.CFE=? ORDER BY P.DATA_VENCIMENTO",
        {documento});
    // No receivable row for the document gives nullopt.
    if (!consulta.next())
        return std::nullopt;
    DadosTermo dados;
    dados.documento = documento;
    // Customer and receivable values come from the first row; the joins repeat them on every row.
    dados.cpfCnpj = consulta.value("CPF_CNPJ").toString().trimmed();
    dados.nome = consulta.value("NOME").toString().trimmed();
    dados.dataLancamento = consulta.value("DATA_LANCAMENTO").toDate();
    dados.valorAReceber = Currency(consulta.value("VALOR_A_RECEBER").toDouble());
    do {
        // Installments are numbered 1, 2, ... in due-date order as read, not from a stored number.
        dados.parcelas.append({int(dados.parcelas.size()) + 1, consulta.value("DATA_VENCIMENTO").toDate(),
                               Currency(consulta.value("VALOR").toDouble())});
    } while (consulta.next());
    // The store name and series come from separate queries after the installments are read.
    dados.razaoSocial = ColunaConfiguracaoOuErro("RAZAOSOCIAL");
    dados.serie = Serie();
    return dados;
}

QStringList TextoTermoCompromisso(const DadosTermo& dados, bool comTags) {
    QStringList linhas = Termo(dados);
    if (!comTags) {
        for (QString& linha : linhas)
            linha = SemTags(linha);
        // Index 1 is the highlighted title; without tags it is replaced by a space-padded copy so
        // it still sits centred in the 46 columns.
        linhas[1] = "        TERMO DE COMPROMISSO CONTRATUAL       ";
    }
    // The installment rows follow the header, then four blank lines end the note.
    linhas << LinhasParcelas(dados.parcelas) << ""
           << ""
           << ""
           << "";
    return linhas;
}

Relatorio::Documento DocumentoPromissoria(const DadosTermo& dados) {
    Relatorio::FonteDadosLista parcelas;
    // Each installment becomes one data row: PARCELA as a number, VENCIMENTO as dd/mm/yyyy text
    // and VALOR as a double for the layout's mask.
    for (const Parcela& p : dados.parcelas)
        parcelas.Adiciona(
            {{"PARCELA", p.numero}, {"VENCIMENTO", Data(p.vencimento)}, {"VALOR", p.valor.ToDouble()}});
    QStringList termo = TextoTermoCompromisso(dados, false);
    // Cuts the plain text back to the lines Termo produces, because the layout's data band prints
    // the installments; Termo has no installment lines, so its size marks where they begin.
    termo = termo.mid(0, Termo(dados).size());

    Relatorio::Motor motor(LayoutPromissoria());
    motor.SetFonteDados(&parcelas);
    motor.SetDataHora(GetRelogio().Agora());
    motor.SetVariavel("DOCUMENTO", dados.documento);
    motor.SetVariavel("NOME", dados.nome);
    motor.SetVariavel("CPF_CNPJ", dados.cpfCnpj);
    motor.SetVariavel("DATA_LANCAMENTO", Data(dados.dataLancamento));
    motor.SetVariavel("VALOR_A_RECEBER", dados.valorAReceber.ToDouble());
    motor.SetVariavel("VALOR_EXTENSO", ValorPorExtenso(dados.valorAReceber));
    motor.SetVariavel("RAZAOSOCIAL", dados.razaoSocial);
    motor.SetVariavel("SERIE", dados.serie);
    motor.SetVariavel("TERMO", termo.join('\n'));
    // The document is prepared with the installment source and every variable set above; a layout
    // file may use any of them.
    return motor.Prepara();
}

bool ImprimeTermoCompromisso(int documento) {
    try {
        const std::optional<DadosTermo> dados = LeDadosTermo(documento);
        if (!dados)
            return false;
        // Any TERMICA value other than "SIM" after trimming, empty included, sends the note to the
        // receipt printer.
        if (ColunaConfiguracaoOuErro("TERMICA") == "SIM")
            DocumentoPromissoria(*dados).Imprime({}, 1);
        else
            ImprimeNaImpressoraPos(*dados);
        return true;
    } catch (const std::exception& erro) {
        qCWarning(logTermo) << "nota promissória do documento" << documento << ":" << erro.what();
        MensagemAviso("Não foi possível imprimir a nota promissória do documento " +
                          QString::number(documento) + ":\r\n" + QString::fromUtf8(erro.what()),
                      "Aviso do sistema", true);
        return false;
    }
}
