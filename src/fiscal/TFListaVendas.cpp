/*
 * Shows the checkout's list of sales and lets an operator act on them: a query over NFE_CABECALHO,
 * or over TBINUTILIZADOS for voided numbers, chosen by status, contingency flag, date range or
 * search text, fills one of two grids. The popup menu's entries depend on the filter and on the
 * configured fiscal application (SAT or MFE against NFCE), and they reprint, cancel, void numbers,
 * check notes at SEFAZ, export XML or build a report. Every action works on LinhaSelecionada
 * through TemLinha and Campo, and most end with Localiza so the grid shows the database's new
 * state. The shared data module carries the result back to the caller: FormShow clears
 * ConfirmouOK, idVendax and EnviaContingencias, Confirma and TransmitirContingencias set them, and
 * FormClose reads EnviaContingencias to start sending the pending contingency sales.
 */
#include "checkout/VendaComum.h" // first: see there

#include "fiscal/TFListaVendas.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "checkout/TFCaixa.h"
#include "checkout/TFSenhaDiaria.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "fiscal/CancelaVenda.h"
#include "fiscal/DanfeNFCe.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/ExtratoSAT.h"
#include "fiscal/InutilizacaoNFCe.h"
#include "fiscal/RelatorioInutilizacao.h"
#include "fiscal/SefazNFCe.h"
#include "fiscal/VendaFiscal.h"
#include "fiscal/VendasPendentes.h"
#include "fiscal/XMLBanco.h"
#include "payment/TermoCompromisso.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/Transacao.h"
#include "platform/nfe/ClienteSefaz.h"
#include "platform/nfe/LeituraNFe.h"
#include "platform/sat/CFe.h"
#include "platform/sat/CFeCanc.h"
#include "reports/GradeDados.h"
#include "reports/TQvFast.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardItemModel>

#include "platform/relatorio/Visualizacao.h"

// Problems that do not stop an action are logged to this category instead of being shown, such as
// a failed contingency send on close, a voiding report that did not print, or receivables that
// were not removed.
Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace {

// The title used by most of this screen's messages.
const char* const AvisoSistema = "Aviso do sistema";

// Each column is the field, the heading and a number format, and only VALOR is formatted. The
// field names must match the aliases that ConsultaBase produces, or the grid shows nothing for
// that column.
QList<GradePesquisa::Coluna> ColunasVendas() {
    return {{"CFE", "Nº CF-E", {}},
            {"NPV", "DAV", {}},
            {"DATA_HORA_EMISSAO", "DATA", {}},
            {"ID_CLIENTE", "CODIGO", {}},
            {"RAZAOSOCIAL", "RAZÃO SOCIAL", {}},
            {"VALOR", "VALOR", "#,##0.00"}};
}

// The fields are read from a SELECT * on TBINUTILIZADOS, so each of these names has to be a column
// of that table.
QList<GradePesquisa::Coluna> ColunasInutilizadas() {
    return {{"DATA", "DATA", {}},        {"CODMOTIVO", "CÓDIGO", {}}, {"MOTIVO", "MOTIVO", {}},
            {"NINICIAL", "INICIAL", {}}, {"NFINAL", "FINAL", {}},     {"PROTOCOLO", "PROTOCOLO", {}}};
}

// Turns a failed exec into std::runtime_error carrying the driver's text, so the callers' catch
// blocks can show it as a message.
void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Reads the whole file and throws with the path when it cannot be opened. The callers rely on this
// to report a missing sale XML.
QByteArray LeArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw std::runtime_error(
            QStringLiteral("O arquivo não foi encontrado: %1").arg(caminho).toStdString());
    return arquivo.readAll();
}

// Replaces the file's content, and a short write counts as a failure just like an open error. Both
// throw with the path and the device's error text.
void GravaArquivo(const QString& caminho, const QByteArray& conteudo) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate) ||
        arquivo.write(conteudo) != conteudo.size())
        throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2")
                                     .arg(caminho, arquivo.errorString())
                                     .toStdString());
}

// The receipts shown on screen: the report form in a preview, items on several lines.
ConfiguracaoExtrato ExtratoNaTela(ConfiguracaoExtrato extrato) {
    extrato.MostraPreview = true;
    extrato.ESCPOS = false;
    extrato.ImprimeEmUmaLinha = false;
    extrato.Largura = 302;
    extrato.Topo = 0.51;
    extrato.Fundo = 0.6;
    extrato.Esquerda = 0.8;
    extrato.Direita = 0.8;
    // Only this copy is changed: the parameter is taken by value, so the emitter's own receipt
    // configuration keeps its printer settings.
    extrato.Sistema.clear();
    return extrato;
}

// "99.999.999/9999-99"; another text as it is.
QString CnpjFormatado(const QString& cnpj) {
    // Drops every character that is not a letter or a digit and formats the result only when
    // exactly 14 remain. For example, "12345678000190" becomes "12.345.678/0001-90", while a
    // 13-digit text comes back unchanged.
    const QString d = QString(cnpj).remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]")));
    if (d.size() != 14)
        return cnpj;
    return d.left(2) + u'.' + d.mid(2, 3) + u'.' + d.mid(5, 3) + u'/' + d.mid(8, 4) + u'-' + d.right(2);
}

// Returns the phone of the address row with the lowest ID. It gives an empty text when the query
// fails or finds no row, so the report is never stopped by a missing phone.
QString TelefoneEmpresa() {
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (q.exec(QStringLiteral("SELECT FIRST 1 FONE FROM EMPRESA_ENDERECO ORDER BY ID")) && q.next())
        return q.value(0).toString().trimmed();
    return {};
}

} // namespace

// m_menu is filled with one true per menu entry, so MenuVisivel can index it by any Entrada.
// Entries that it does not set keep these values.
TFListaVendas::TFListaVendas(TFCaixa* caixa, QObject* pai)
    : Tela(pai), Vendas(ColunasVendas()), InutilizadasGrade(ColunasInutilizadas()), m_caixa(caixa) {
    for (int i = 0; i < NumeroEntradas; ++i)
        m_menu << true;
}

TFListaVendas::~TFListaVendas() = default;

// The screen lives on the stack for the whole modal session. FormShow runs before the window opens
// and FormClose runs after it returns, whatever the modal result was.
void TFListaVendas::Abre(TFCaixa& caixa) {
    TFListaVendas lista(&caixa);
    lista.FormShow();
    GetInteracao().AbreTelaModal(lista);
    lista.FormClose();
}

// The list is indexed by the Entrada value, so its order must follow the enum's. value() returns
// an empty text for an index outside the list, such as NumeroEntradas.
QString TFListaVendas::TextoEntrada(Entrada entrada) {
    static const QStringList textos = {"Reimprimir",
                                       "Cancelar",
                                       "Visualizar em Tela",
                                       "Cancelar todas as vendas em contingência",
                                       "Cancelar todas as vendas rejeitadas",
                                       "Reimprimir Nota Promissória",
                                       "Consultar XML",
                                       "Reintegrar Cupom",
                                       "Validar",
                                       "Exportar XML",
                                       "Copiar Chave do CF-e"};
    return textos.value(entrada);
}

// ---------------------------------------------------------------- showing and filling

void TFListaVendas::FormShow() {
    // These flags are what the caller reads after the screen closes, so they are reset here to
    // reflect only this session's choice.
    TFDataModule& modulo = FDataModule();
    modulo.ConfirmouOK = false;
    modulo.EnviaContingencias = false;
    modulo.idVendax = 0;
    Confirmou = false;
    // When the window colour cannot be read, the screen opens with an empty colour and does not
    // fail.
    try {
        Cor = VendaFiscal::CorJanelas();
    } catch (const std::exception&) {
        Cor.clear();
    }
    // The list opens on today's sales, because both ends of the range start at today.
    DataInicial = DataFinal = GetRelogio().Hoje();
    Vendas.Limpa();
    InutilizadasGrade.Limpa();
    DefineFoco(QStringLiteral("editPesquisa"));
    Localiza();
}

// The checkout's code field gets the focus back in every case. Sending the contingency sales only
// happens when TransmitirContingencias set the flag during this session.
void TFListaVendas::FormClose() {
    if (m_caixa)
        m_caixa->FocaCodigo();
    if (!FDataModule().EnviaContingencias || !m_caixa)
        return;
    try {
        VendasPendentes pendentes(*m_caixa);
        TFCaixa* caixa = m_caixa;
        // VendasPendentes may ask to reopen the list. The callback captures the checkout pointer,
        // not this screen, and each reopening runs FormShow, which clears EnviaContingencias
        // again.
        pendentes.AbreListaVendas = [caixa] { TFListaVendas::Abre(*caixa); };
        pendentes.VerificaVendasPendetes();
    } catch (const std::exception& e) {
        // A failed send is only logged, so closing the screen always completes.
        qCWarning(logFiscal) << "Envio das contingências:" << e.what();
    }
}

// CFE falls back to CODIGO_NUMERICO when V.CFE is 0, and an empty code becomes NULL. NUMERO turns
// an empty text into 0, the 01/01/1899 emission date becomes NULL, and VALOR uses VALOR_TOTAL when
// it is above zero and otherwise the sum of the NFE_DETALHE lines. The text ends with WHERE, so a
// condition from Condicao must always be appended.
QString TFListaVendas::ConsultaBase() {
    return QStringLiteral(
        "SELECT V.ID,CASE V.CFE WHEN 0 THEN CAST(NULLIF(TRIM(V.CODIGO_NUMERICO),'') AS INTEGER) ELSE V.CFE "
        "END "
        "AS CFE,CAST(Coalesce(nullif(V.NUMERO, ''), 0) AS INTEGER) AS NUMERO,V.CHAVECFE, V.CHAVECFECANC, "
        "V.STATUS_NOTA, CAST(nullif(V.DATA_HORA_EMISSAO,'01/01/1899') AS DATE) AS DATA_HORA_EMISSAO, "
        "V.ID_CLIENTE, CASE WHEN COALESCE(CAST(V.VALOR_TOTAL AS DOUBLE PRECISION), 0)>0 THEN "
        "COALESCE(CAST(V.VALOR_TOTAL AS DOUBLE PRECISION), 0) ELSE (SELECT SUM(X.VALOR_TOTAL) AS VALOR_TOTAL "
        "FROM NFE_DETALHE X WHERE X.ID_NFE_CABECALHO=V.ID) END AS VALOR,CASE WHEN CHAR_LENGTH(C.NOME)>0 THEN "
        "C.NOME ELSE 'CONSUMIDOR FINAL' END AS RAZAOSOCIAL, V.NPV FROM NFE_CABECALHO V LEFT OUTER JOIN "
        "CLIENTE C ON C.ID=V.ID_CLIENTE WHERE ");
}

// Status 3 with no contingency flag means issued, 1 means cancelled, 0 means rejected, and 3 with
// CONTINGENCIA='SIM' means contingency. Only issued and cancelled sales use the date range, and
// only when there is no search text. For example, Canceladas with text gives "V.STATUS_NOTA=1 AND
// V.NUMERO LIKE … ORDER BY …". Inutilizadas returns an empty text because Localiza queries that
// table itself.
QString TFListaVendas::Condicao(Filtro filtro, Pesquisa pesquisa, bool comTexto) {
    const QString ordem = QStringLiteral(" ORDER BY V.DATA_HORA_EMISSAO,V.CFE asc");
    const QString campo = pesquisa == PesquisaDAV ? QStringLiteral("V.NPV") : QStringLiteral("V.NUMERO");
    const QString texto = QStringLiteral(" AND ") + campo + QStringLiteral(" LIKE CAST(:p3 AS VARCHAR(120))");
    switch (filtro) {
    case Emitidas:
        return comTexto
                   ? QStringLiteral("V.STATUS_NOTA=3") + texto +
                         QStringLiteral(" AND (CONTINGENCIA='NAO' OR CONTINGENCIA IS NULL)") + ordem
                   : QStringLiteral("V.STATUS_NOTA=3 AND (CONTINGENCIA='NAO' OR CONTINGENCIA IS NULL) AND "
                                    "V.DATA_HORA_EMISSAO>=:p1 AND V.DATA_HORA_EMISSAO<=:p2") +
                         ordem;
    case Canceladas:
        return comTexto ? QStringLiteral("V.STATUS_NOTA=1") + texto + ordem
                        : QStringLiteral("V.STATUS_NOTA=1 AND V.DATA_HORA_EMISSAO>=:p1 AND "
                                         "V.DATA_HORA_EMISSAO<=:p2") +
                              ordem;
    case Rejeitados:
        return QStringLiteral("V.STATUS_NOTA=0") + (comTexto ? texto : QString()) +
               QStringLiteral(" AND ((CONTINGENCIA='NAO') OR (CONTINGENCIA IS NULL)) ") + ordem;
    case Contingencia:
        return QStringLiteral("V.STATUS_NOTA=3") + (comTexto ? texto : QString()) +
               QStringLiteral(" AND CONTINGENCIA='SIM'") + ordem;
    case Inutilizadas:
        break;
    }
    return {};
}

void TFListaVendas::Localiza() {
    // The text is matched as a substring. For example, "12" becomes "%12%", which matches a NUMERO
    // stored as "000000123".
    const QString texto = TextoPesquisa.trimmed().toUpper();
    const bool comTexto = !texto.isEmpty();
    const QString padrao = QStringLiteral("%") + texto + QStringLiteral("%");
    // the end date takes in the whole day: the issue time is stored with the date
    const QDateTime inicio(DataInicial, QTime(0, 0));
    const QDateTime fim(DataFinal, QTime(23, 59, 59, 999));
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.setForwardOnly(true);
    try {
        // Voided numbers come from their own table and fill the second grid, with plain dates,
        // because DATA holds no time. The search text is matched against NINICIAL.
        if (m_filtro == Inutilizadas) {
            GradeInutilizadasVisivel = true;
            if (comTexto) {
                q.prepare(QStringLiteral("SELECT * FROM TBINUTILIZADOS WHERE CAST(NINICIAL AS VARCHAR(20)) "
                                         "LIKE CAST(:p3 AS VARCHAR(120)) "
                                         "ORDER BY NINICIAL,DATA ASC"));
                q.bindValue(QStringLiteral(":p3"), padrao);
            } else {
                q.prepare(
                    QStringLiteral("SELECT * FROM TBINUTILIZADOS WHERE DATA>=:p1 AND DATA<=:p2 ORDER BY "
                                   "NINICIAL,DATA ASC"));
                q.bindValue(QStringLiteral(":p1"), DataInicial);
                q.bindValue(QStringLiteral(":p2"), DataFinal);
            }
            Executa(q);
            InutilizadasGrade.CarregaConsulta(q);
            labelRegistros =
                QString::number(InutilizadasGrade.rowCount()) + QStringLiteral(" - Registros Localizados...");
            LinhaSelecionada = InutilizadasGrade.rowCount() > 0 ? 0 : -1;
            emit Alterada();
            // This branch returns before the totals, so labelTotal keeps the value of the last
            // sales search.
            return;
        }
        GradeInutilizadasVisivel = false;
        const QString condicao = Condicao(m_filtro, m_pesquisa, comTexto);
        q.prepare(ConsultaBase() + condicao);
        // Only the issued and cancelled filters without text contain the date parameters, so they
        // are bound only when the condition names them.
        if (condicao.contains(QLatin1String(":p1"))) {
            q.bindValue(QStringLiteral(":p1"), inicio);
            q.bindValue(QStringLiteral(":p2"), fim);
        }
        if (comTexto)
            q.bindValue(QStringLiteral(":p3"), padrao);
        Executa(q);
        Vendas.CarregaConsulta(q);
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
        Vendas.Limpa();
    }
    // The total adds the VALOR column as loaded, that is VALOR_TOTAL or the sum of the item lines.
    double total = 0;
    for (int i = 0; i < Vendas.rowCount(); ++i)
        total += Vendas.Valor(i, QStringLiteral("VALOR")).toDouble();
    labelRegistros = QString::number(Vendas.rowCount()) + QStringLiteral(" - Registros Localizados...");
    labelTotal = QStringLiteral("Total:  ") + FormatFloat(QStringLiteral("#,##0.00"), total);
    // The first row is selected when there is one, and -1 marks that no row is available, which
    // TemLinha rejects.
    LinhaSelecionada = Vendas.rowCount() > 0 ? 0 : -1;
    emit Alterada();
}

void TFListaVendas::DefineFiltro(Filtro filtro) {
    m_filtro = filtro;
    // Only the contingency list can be transmitted. For Rejeitados the caption is left as it was,
    // and every other filter sets the contingency caption.
    TransmitirHabilitado = filtro == Contingencia;
    if (filtro != Rejeitados)
        TransmitirCaption = QStringLiteral("Transmitir Contingências");
    Localiza();
}

void TFListaVendas::DefinePesquisa(Pesquisa pesquisa) {
    // Changing the search field does not search again: the new field is used on the next Localiza,
    // for example after F2.
    m_pesquisa = pesquisa;
    DefineFoco(QStringLiteral("editPesquisa"));
}

// ---------------------------------------------------------------- choosing and keys

QVariant TFListaVendas::Campo(const QString& campo) const {
    // Reads the selected row of whichever grid the current filter shows. Callers check TemLinha
    // first, because LinhaSelecionada may be -1.
    if (m_filtro == Inutilizadas)
        return InutilizadasGrade.Valor(LinhaSelecionada, campo);
    return Vendas.Valor(LinhaSelecionada, campo);
}

bool TFListaVendas::TemLinha() const {
    const GradePesquisa& grade = m_filtro == Inutilizadas ? InutilizadasGrade : Vendas;
    return LinhaSelecionada >= 0 && LinhaSelecionada < grade.rowCount();
}

// The selected sale's ID goes into the data module with ConfirmouOK, and the screen closes with
// mrOk so the caller can pick up idVendax.
void TFListaVendas::Confirma() {
    if (!TemLinha())
        return;
    TFDataModule& modulo = FDataModule();
    modulo.ConfirmouOK = true;
    modulo.idVendax = Campo(QStringLiteral("ID")).toInt();
    Confirmou = true;
    Fecha(mrOk);
}

void TFListaVendas::DuploClique() {
    // Only the rejected and contingency lists react to a double click. A rejected sale is
    // confirmed, while the contingency list only shows a message and puts the focus back on the
    // search field.
    if (m_filtro != Rejeitados && m_filtro != Contingencia)
        return;
    if (Vendas.rowCount() == 0)
        return;
    if (m_filtro == Rejeitados) {
        Confirma();
        return;
    }
    MensagemAviso(QStringLiteral("Não existem registros selecionados."),
                  QStringLiteral("Informação do Sistema"));
    DefineFoco(QStringLiteral("editPesquisa"));
}

// F2 searches again and Escape cancels the screen. Any other key returns false so the default
// handling still sees it.
bool TFListaVendas::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    switch (tecla) {
    case Qt::Key_F2:
        Localiza();
        return true;
    case Qt::Key_Escape:
        Cancela();
        return true;
    default:
        return false;
    }
}

// Enter or an arrow key in the search field moves the focus to the grid, and Enter in the grid
// goes back to the search field.
bool TFListaVendas::TeclaNoControle(const QString& controle, int tecla) {
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (controle == QLatin1String("editPesquisa") &&
        (enter || tecla == Qt::Key_Up || tecla == Qt::Key_Down)) {
        DefineFoco(QStringLiteral("Grade"));
        return true;
    }
    if (controle == QLatin1String("Grade") && enter) {
        DefineFoco(QStringLiteral("editPesquisa"));
        return true;
    }
    return false;
}

// ---------------------------------------------------------------- the popup menu

QString TFListaVendas::Aplicacao() const {
    // When the application name is still empty, ConfiguraSAT runs to load the configuration, so
    // the first call may do that work. The result can still be empty.
    EmissorFiscal& emissor = GetEmissorFiscal();
    if (emissor.Configuracao().APLICACAO.isEmpty())
        emissor.ConfiguraSAT();
    return emissor.Configuracao().APLICACAO;
}

// An MF-e checkout stores its documents as CF-e: it takes the CF-e branches.
bool TFListaVendas::EhCFe() const {
    const QString aplicacao = Aplicacao();
    return aplicacao == QLatin1String("SAT") || aplicacao == QLatin1String("MFE");
}

// The two "cancel all" entries are cleared first. For Inutilizadas the other entries keep whatever
// the last call left. Document entries show for issued and cancelled sales, actions on a live
// document only for issued ones, and Validar only under NFCE. For example, Canceladas under NFCE
// shows Reimprimir, Visualizar, Nota Promissória, Exportar and Copiar, and hides the rest.
QList<bool> TFListaVendas::MenuVisivel() {
    m_menu[CancelarTodasContingencia] = m_menu[CancelarTodasRejeitadas] = false;
    if (m_filtro == Inutilizadas)
        return m_menu;
    const bool emitidas = m_filtro == Emitidas;
    const bool documento = emitidas || m_filtro == Canceladas;
    for (Entrada e : {Reimprimir, VisualizarEmTela, ReimprimirNotaPromissoria, ExportarXML})
        m_menu[e] = documento;
    for (Entrada e : {Cancelar, Validar, ReintegrarCupom, ConsultarXML})
        m_menu[e] = emitidas;
    m_menu[CancelarTodasRejeitadas] = m_filtro == Rejeitados;
    m_menu[CancelarTodasContingencia] = m_filtro == Contingencia;
    m_menu[CopiarChave] = true;
    if (Aplicacao() != QLatin1String("NFCE"))
        m_menu[Validar] = false;
    return m_menu;
}

void TFListaVendas::ExecutaEntrada(Entrada entrada) {
    switch (entrada) {
    case Reimprimir:
        Imprime(false, false);
        break;
    case Cancelar:
        CancelarSelecionada();
        break;
    case VisualizarEmTela:
        Imprime(true, false);
        break;
    case CancelarTodasContingencia:
    // Both entries share CancelarTodas, which reads the current filter to word its question.
    case CancelarTodasRejeitadas:
        CancelarTodas();
        break;
    case ReimprimirNotaPromissoria:
        Imprime(false, true);
        break;
    case ConsultarXML:
        ConsultarXMLSefaz();
        break;
    case ReintegrarCupom:
        Reintegrar();
        break;
    case Validar:
        ValidarNFCe();
        break;
    case ExportarXML:
        ExportaXMLVendas();
        break;
    case CopiarChave:
        CopiaChave();
        break;
    case NumeroEntradas:
        break;
    }
}

// ---------------------------------------------------------------- showing and reprinting

void TFListaVendas::Imprime(bool naTela, bool soPromissoria) {
    // Printing reloads the configuration through ConfiguraSAT. Showing on screen uses a copy
    // changed by ExtratoNaTela and does not reload it.
    if (!TemLinha() || m_filtro == Inutilizadas)
        return;
    EmissorFiscal& emissor = GetEmissorFiscal();
    if (!naTela)
        emissor.ConfiguraSAT();
    const ConfiguracaoExtrato extrato =
        naTela ? ExtratoNaTela(emissor.Configuracao().Extrato) : emissor.Configuracao().Extrato;
    const QString pasta = PastaPrograma() + QStringLiteral("Vendas/");
    int numero = 0;
    // The NFC-e path rebuilds the DANFE from the stored note by its key. A cancelled note also
    // needs its cancellation protocol from PROTCANC, and an empty protocol is passed when none is
    // found.
    if (!EhCFe()) {
        try {
            const int id = Campo(QStringLiteral("ID")).toInt();
            const bool cancelada = m_filtro == Canceladas;
            QString protocoloCancelamento;
            if (cancelada) {
                QSqlQuery q(FDataModuleConexao().Conexao());
                q.prepare(QStringLiteral("SELECT PROTCANC FROM NFE_CABECALHO WHERE ID=:p1"));
                q.bindValue(QStringLiteral(":p1"), id);
                Executa(q);
                if (q.next())
                    protocoloCancelamento = q.value(0).toString().trimmed();
            }
            const DanfeNFCe::NotaArmazenada nota = DanfeNFCe::NotaParaReimpressao(
                Campo(QStringLiteral("CHAVECFE")).toString().trimmed(), cancelada, protocoloCancelamento);
            numero = nota.Nota.ide.nNF;
            // The promissory-note option skips the DANFE but still reads the note, because its
            // number is needed for the term below.
            if (!soPromissoria)
                ImprimirDANFE(nota.Nota, nota.Estado, extrato, emissor.ExtratoResumido,
                              {DanfeNFCe::Via::Unica});
        } catch (const std::exception& e) {
            MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
            return;
        }
        // The commitment term is printed only after the document was read without error. Any
        // failure above returns before this point.
        ImprimeTermoCompromisso(numero);
        return;
    }
    try {
        // The CF-e path reads AD<key>.xml from the Vendas folder. A cancelled sale also needs
        // ADC<cancellation key>.xml from Vendas/Cancelamento, and a missing file throws and is
        // shown.
        CFe cfe;
        cfe.LerXML(LeArquivo(pasta + QStringLiteral("AD") +
                             Campo(QStringLiteral("CHAVECFE")).toString().trimmed() +
                             QStringLiteral(".xml")));
        numero = cfe.ide.nCFe;
        if (!soPromissoria) {
            if (m_filtro == Canceladas) {
                CFeCanc cancelamento;
                cancelamento.LerXML(LeArquivo(pasta + QStringLiteral("Cancelamento/ADC") +
                                              Campo(QStringLiteral("CHAVECFECANC")).toString().trimmed() +
                                              QStringLiteral(".xml")));
                ImprimirExtratoCancelamento(cfe, cancelamento, extrato);
            } else {
                ImprimirExtrato(cfe, extrato);
            }
        }
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
        return;
    }
    ImprimeTermoCompromisso(numero);
}

// ---------------------------------------------------------------- cancelling and voiding

void TFListaVendas::CancelarSelecionada() {
    // Only an issued sale can be cancelled. CF-e and NFC-e cancellations go through separate
    // calls, and only a successful NFC-e cancellation marks its products as changed.
    if (!TemLinha() || m_filtro != Emitidas)
        return;
    const int id = Campo(QStringLiteral("ID")).toInt();
    if (EhCFe())
        CancelamentoVenda::CancelaCFe(id);
    else if (CancelamentoVenda::CancelaNFCe(id, QStringLiteral("Cancelamento Efetuado com Sucesso"))) {
        try {
            CancelamentoVenda::MarcaProdutosAlterados(id);
        } catch (const std::exception& e) {
            MensagemAviso(
                QStringLiteral("A NFC-e foi cancelada, mas os caixas não foram avisados da alteração "
                               "dos produtos:\n\n") +
                    QString::fromUtf8(e.what()),
                QLatin1String(AvisoSistema), true);
        }
    }
    // The list is refreshed whatever the outcome, so a cancelled sale leaves the issued list.
    Localiza();
}

void TFListaVendas::CancelarTodas() {
    if (Vendas.rowCount() == 0 || (m_filtro != Contingencia && m_filtro != Rejeitados))
        return;
    const QString pergunta =
        m_filtro == Contingencia
            ? QStringLiteral("Tem certeza que deseja CANCELAR todas as vendas em Contingência "
                             "?\r\n\r\nEsta é uma operação irreverssível")
            : QStringLiteral("Tem certeza que deseja CANCELAR todas as vendas rejeitadas "
                             "?\r\n\r\nEsta é uma operação irreverssível");
    // The question is asked before the CF-e check, so a SAT or MFE checkout answers it and only
    // then sees that numbers cannot be voided.
    if (!Pergunta(pergunta, false))
        return;
    if (EhCFe()) {
        MensagemAviso(QStringLiteral("O CF-e (SAT) não tem inutilização de numeração."),
                      QLatin1String(AvisoSistema));
        return;
    }
    int serie = 1;
    {
        QSqlQuery q(FDataModuleConexao().Conexao());
        // The series comes from NFE_NUMERO and is never below 1. For example, an empty or "0"
        // series gives 1.
        if (q.exec(QStringLiteral("SELECT SERIE FROM NFE_NUMERO")) && q.next())
            serie = qMax(1, q.value(0).toString().trimmed().toInt());
    }
    const QString justificativa = QStringLiteral("NUMERACAO NAO FOI UTILIZADA");
    int falhas = 0;
    for (int linha = 0; linha < Vendas.rowCount(); ++linha) {
        const int id = Vendas.Valor(linha, QStringLiteral("ID")).toInt();
        // a sale never issued has no CFE: its number is the one it was given
        int numero = Vendas.Valor(linha, QStringLiteral("CFE")).toInt();
        // CFE here is the query's column, which already holds CODIGO_NUMERICO when V.CFE is 0, so
        // NUMERO is used only when that value is NULL or not positive. For example, NULL and
        // "000000045" give 45.
        if (numero <= 0)
            numero = Vendas.Valor(linha, QStringLiteral("NUMERO")).toString().trimmed().toInt();
        try {
            if (numero <= 0)
                throw std::runtime_error(
                    QStringLiteral("A venda %1 não tem número para inutilizar.").arg(id).toStdString());
            QSqlQuery q(FDataModuleConexao().Conexao());
            q.prepare(QStringLiteral("SELECT COUNT(ID) AS TOTAL FROM TBINUTILIZADOS WHERE NINICIAL=:p1"));
            q.bindValue(QStringLiteral(":p1"), numero);
            if (!q.exec() || !q.next())
                throw std::runtime_error(q.lastError().text().toStdString());
            // A number that is already in TBINUTILIZADOS is not sent again, but the sale is still
            // deleted below.
            bool inutiliza = q.value(0).toInt() == 0;
            if (inutiliza) {
                // a provisional number an issued document already holds is not free: the sale
                // alone goes away
                q.prepare(QStringLiteral(
                    "SELECT FIRST 1 ID FROM NFE_CABECALHO WHERE CFE=:p1 AND STATUS_NOTA IN (1,3)"));
                q.bindValue(QStringLiteral(":p1"), numero);
                if (!q.exec())
                    throw std::runtime_error(q.lastError().text().toStdString());
                // The number is voided only when no issued or cancelled document holds it, or when
                // the one that holds it is this sale.
                inutiliza = !q.next() || q.value(0).toInt() == id;
            }
            if (inutiliza) {
                const InutilizacaoNFCe::Resultado r =
                    InutilizacaoNFCe::InutilizaFaixa(serie, numero, numero, justificativa);
                // When SEFAZ did not register the voiding, the sale is kept and stays in the list.
                // The loop moves on to the next row.
                if (!r.Registrada) {
                    ++falhas;
                    MensagemAviso(QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo,
                                  QLatin1String(AvisoSistema), true);
                    continue;
                }
                // Only answer 102 prints the voiding report and removes the receivables. Any other
                // registered answer still lets the sale be deleted.
                if (r.cStat == 102) {
                    try {
                        RelatorioInutilizacao::Imprime(RelatorioInutilizacao::XMLDaInutilizacao(r.Id),
                                                       GetEmissorFiscal().Configuracao().Extrato);
                    } catch (const std::exception& e) {
                        qCWarning(logFiscal) << "Inutilização" << r.Id << "não impressa:" << e.what();
                    }
                    // Receivables live on the counter connection and are keyed by COO, which is
                    // the voided number. A failed delete is only logged.
                    QSqlQuery receber(FDataModuleConexao().ConexaoBalcao());
                    receber.prepare(QStringLiteral("DELETE FROM TBCONTASRECEBER WHERE COO=:p1"));
                    receber.bindValue(QStringLiteral(":p1"), numero);
                    if (!receber.exec())
                        qCWarning(logFiscal) << "Contas a receber do cupom" << numero
                                             << "não removidas:" << receber.lastError().text();
                }
            }
            // The sale is deleted when its number was already voided, belongs to another document
            // or was voided just now. A throw here counts as a failure and the sale remains.
            CancelamentoVenda::ExcluiVenda(id);
        } catch (const std::exception& e) {
            ++falhas;
            MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
        }
    }
    // The list is refreshed before the summary. For example, 5 rows with 2 failures ends with "2
    // venda(s) não foram inutilizadas".
    Localiza();
    if (falhas == 0)
        MensagemAviso(QStringLiteral("Numerações inutilizadas com sucesso"), QLatin1String(AvisoSistema));
    else
        MensagemAviso(
            QStringLiteral("%1 venda(s) não foram inutilizadas; elas continuam na lista.").arg(falhas),
            QLatin1String(AvisoSistema), true);
}

void TFListaVendas::InutilizarCFe() {
    const std::optional<QString> resposta =
        GetInteracao().PedeTexto(QStringLiteral("Inutilização "),
                                 QStringLiteral("Informe o número a ser inutilizado"), QString(), false);
    // A cancelled prompt returns with nothing done.
    if (!resposta)
        return;
    const QString texto = resposta->trimmed();
    bool numero = false;
    const qlonglong valor = texto.toLongLong(&numero);
    // toLongLong alone accepts signs and spaces, so the regex also requires digits only. For
    // example, "+5" and "0" are both refused.
    if (!numero || valor <= 0 || !QRegularExpression(QStringLiteral("^[0-9]+$")).match(texto).hasMatch()) {
        MensagemAviso(QStringLiteral("Número da Inutilização inválido: informe apenas os dígitos do número."),
                      QStringLiteral("Aviso do sistema..."));
        return;
    }
    qlonglong atual = 0;
    try {
        QSqlQuery q(FDataModuleConexao().Conexao());
        // MAX over NFE_NUMERO returns one row even when the table is empty. Its NULL reads as 0,
        // and then every number is refused as too large.
        if (!q.exec(QStringLiteral("SELECT MAX(NUMERO) AS NUMERO FROM NFE_NUMERO")))
            throw std::runtime_error(q.lastError().text().toStdString());
        if (q.next())
            atual = q.value(0).toLongLong();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
        return;
    }
    if (atual < valor) {
        MensagemAviso(
            QStringLiteral("Número da Inutilização não pode ser maior que o número de cupom atual."),
            QStringLiteral("Aviso do sistema..."));
        return;
    }
    // The SAT check comes after the database checks, so a CF-e checkout sees any number error
    // first.
    if (EhCFe()) {
        MensagemAviso(QStringLiteral("O CF-e (SAT) não tem inutilização de numeração."),
                      QStringLiteral("Aviso do sistema..."));
        return;
    }
    InutilizaNumero(int(valor));
    Localiza();
}

// One number of the NFC-e series voided at SEFAZ; the sale left with that number and no
// document goes away (by its ID: an issued document may have the same number) and the number
// is queued in CANCELADOS.
void TFListaVendas::InutilizaNumero(int numero) {
    const QString titulo = QStringLiteral("Aviso do sistema...");
    int serie = 1;
    QList<int> vendas;
    try {
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        QSqlQuery q(banco);
        // Each check returns with a message before SEFAZ is contacted, so a number that is already
        // voided or that belongs to an issued or cancelled document is never sent.
        q.prepare(QStringLiteral("SELECT COUNT(ID) AS TOTAL FROM TBINUTILIZADOS WHERE NINICIAL=:p1"));
        q.bindValue(QStringLiteral(":p1"), numero);
        if (!q.exec() || !q.next())
            throw std::runtime_error(q.lastError().text().toStdString());
        if (q.value(0).toInt() > 0) {
            MensagemAviso(QStringLiteral("O número %1 já está inutilizado.").arg(numero), titulo);
            return;
        }
        q.prepare(
            QStringLiteral("SELECT FIRST 1 ID FROM NFE_CABECALHO WHERE CFE=:p1 AND STATUS_NOTA IN (1,3)"));
        q.bindValue(QStringLiteral(":p1"), numero);
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        if (q.next()) {
            MensagemAviso(
                QStringLiteral("O número %1 pertence a uma NFC-e emitida e não pode ser inutilizado.")
                    .arg(numero),
                titulo);
            return;
        }
        if (q.exec(QStringLiteral("SELECT SERIE FROM NFE_NUMERO")) && q.next())
            serie = qMax(1, q.value(0).toString().trimmed().toInt());
        // The sales to delete are collected before voiding. NUMERO is matched as nine zero-padded
        // digits, for example 45 as "000000045", and only rejected sales with CFE 0, NULL or this
        // same number are taken.
        q.prepare(QStringLiteral("SELECT ID FROM NFE_CABECALHO WHERE NUMERO=:p1 AND STATUS_NOTA=0 AND "
                                 "COALESCE(CFE,0) IN (0,:p2)"));
        q.bindValue(QStringLiteral(":p1"), QString::number(numero).rightJustified(9, u'0'));
        q.bindValue(QStringLiteral(":p2"), numero);
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
        while (q.next())
            vendas << q.value(0).toInt();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), titulo, true);
        return;
    }
    // Any exception from SEFAZ ends the action before any sale is deleted.
    InutilizacaoNFCe::Resultado r;
    try {
        r = InutilizacaoNFCe::InutilizaFaixa(serie, numero, numero,
                                             QStringLiteral("NUMERACAO NAO FOI UTILIZADA"));
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), titulo, true);
        return;
    }
    // When the voiding is not registered, nothing is deleted and nothing is queued.
    if (!r.Registrada) {
        MensagemAviso(QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo, titulo, true);
        return;
    }
    // Deleting the sales and queueing the number in CANCELADOS with ENVIADO 'N' happen only after
    // SEFAZ registered the voiding. A failure here is reported as a voiding without local cleanup.
    try {
        for (int id : vendas)
            CancelamentoVenda::ExcluiVenda(id);
        QSqlQuery q(FDataModuleConexao().Conexao());
        q.prepare(QStringLiteral("INSERT INTO CANCELADOS (COO,ENVIADO) VALUES(:p1,:p2)"));
        q.bindValue(QStringLiteral(":p1"), numero);
        q.bindValue(QStringLiteral(":p2"), QStringLiteral("N"));
        if (!q.exec())
            throw std::runtime_error(q.lastError().text().toStdString());
    } catch (const std::exception& e) {
        MensagemAviso(QStringLiteral("O número foi inutilizado, mas a venda não foi removida:\n\n") +
                          QString::fromUtf8(e.what()),
                      titulo, true);
        return;
    }
    // A registered answer other than 102 is shown as an error after the local cleanup, and no
    // report is printed.
    if (r.cStat != 102) {
        MensagemAviso(QString::number(r.cStat) + QStringLiteral(" - ") + r.xMotivo, titulo, true);
        return;
    }
    MensagemAviso(QStringLiteral("Numerações inutilizadas com sucesso"), QLatin1String(AvisoSistema));
    // The report is reprinted by the voiding's ID, and the given text introduces the error when
    // printing fails.
    RelatorioInutilizacao::Reimprime(
        r.Id, QStringLiteral("O número foi inutilizado, mas o relatório da inutilização não foi impresso:"));
}

void TFListaVendas::ReimprimirInutilizacao() {
    if (!TemLinha() || m_filtro != Inutilizadas)
        return;
    // The voiding is found by the CHAVE column of the selected TBINUTILIZADOS row.
    RelatorioInutilizacao::Reimprime(Campo(QStringLiteral("CHAVE")).toString().trimmed());
}

// ---------------------------------------------------------------- SEFAZ checks

void TFListaVendas::ConsultarXMLSefaz() {
    if (Vendas.rowCount() == 0 || m_filtro != Emitidas)
        return;
    TFSenhaDiaria dialogo;
    if (GetInteracao().AbreTelaModal(dialogo) != mrOk)
        return;
    // The daily password is compared in upper case with the data module's SenhaADM, and an empty
    // entry simply returns.
    const QString senha = dialogo.Senha.toUpper();
    if (senha.isEmpty())
        return;
    if (senha != FDataModule().SenhaADM) {
        MensagemAviso(QStringLiteral("Senha diária informada errada"), QLatin1String(AvisoSistema), true);
        return;
    }
    const std::optional<QString> resposta = GetInteracao().PedeTexto(
        QLatin1String(AvisoSistema),
        QStringLiteral("1 - Apenas CF-e Selecionada\r\n2 - Todas CFe(s)\r\n3 - Protocolo"),
        QStringLiteral("1"), false);
    if (!resposta || resposta->trimmed().isEmpty())
        return;
    const QString opcao = resposta->trimmed();
    // Option 1 checks the selected row, 2 checks every row, and 3 checks every row that has an
    // authorised file while accepting the protocol already stored in it.
    if (opcao != QLatin1String("1") && opcao != QLatin1String("2") && opcao != QLatin1String("3"))
        return;
    if (EhCFe()) {
        MensagemAviso(QStringLiteral("A consulta de XML junto à SEFAZ é da NFC-e; o CF-e (SAT) não tem essa "
                                     "consulta."),
                      QLatin1String(AvisoSistema));
        return;
    }
    // An issued note is only checked at SEFAZ and its protocol recorded: issuing the sale again
    // would give it a second document.
    QList<int> linhas;
    if (opcao == QLatin1String("1")) {
        if (!TemLinha())
            return;
        linhas << LinhaSelecionada;
    } else {
        for (int i = 0; i < Vendas.rowCount(); ++i)
            linhas << i;
    }
    // One SEFAZ connection serves every row. When it fails, the message is shown and no row is
    // checked.
    std::unique_ptr<SefazNFCe::Conexao> sefaz;
    try {
        sefaz = SefazNFCe::Conecta(GetEmissorFiscal().Configuracao());
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
        return;
    }
    QStringList pendentes;
    for (int linha : linhas) {
        const int id = Vendas.Valor(linha, QStringLiteral("ID")).toInt();
        const QString chave = Vendas.Valor(linha, QStringLiteral("CHAVECFE")).toString().trimmed();
        const QString numero = Vendas.Valor(linha, QStringLiteral("CFE")).toString();
        try {
            // "Protocolo" leaves alone the rows without the authorised file
            if (opcao == QLatin1String("3") &&
                !QFileInfo::exists(PastaPrograma() + QStringLiteral("Vendas/") + chave + "-procNfe.xml"))
                continue;
            if (!ConfereNaSefaz(id, chave, *sefaz->Cliente, opcao == QLatin1String("3")))
                pendentes << numero;
        } catch (const std::exception& e) {
            // With one row the error is shown and the action stops. With many rows it is logged,
            // the row counts as without authorisation and the loop continues.
            if (opcao == QLatin1String("1")) {
                MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
                return;
            }
            qCWarning(logFiscal) << "Consulta da NFC-e" << chave << e.what();
            pendentes << numero;
        }
    }
    Localiza();
    // With option 1 the same row index is selected again, clamped to the new list. For example,
    // row 7 of a list that now has 5 rows becomes row 4. The other options select the first row.
    if (!linhas.isEmpty() && Vendas.rowCount() > 0)
        LinhaSelecionada = opcao == QLatin1String("1") ? qMin(linhas.first(), int(Vendas.rowCount()) - 1) : 0;
    if (pendentes.isEmpty())
        MensagemAviso(QStringLiteral("XMLS Checados com Sucesso"), QLatin1String(AvisoSistema));
    else
        MensagemAviso(QStringLiteral("XMLS Checados com Sucesso\n\nSem autorização na SEFAZ: ") +
                          pendentes.join(QStringLiteral(", ")),
                      QLatin1String(AvisoSistema), true);
}

bool TFListaVendas::ConfereNaSefaz(int id, const QString& chave, const ClienteSefaz& sefaz,
                                   bool aceitaProtocoloLocal) {
    // The key must have 44 characters, and a missing key throws so the caller can report the sale
    // by its ID.
    if (chave.size() != 44)
        throw std::runtime_error(
            QStringLiteral("A venda %1 não tem a chave da NFC-e.").arg(id).toStdString());
    const QString pasta = PastaPrograma() + QStringLiteral("Vendas/");
    const QString autorizada = pasta + chave + QStringLiteral("-procNfe.xml");
    // With a local protocol accepted, an nfeProc file whose protocol number is present is enough
    // and SEFAZ is not called. A file that cannot be read as nfeProc falls through to SEFAZ.
    if (aceitaProtocoloLocal && QFileInfo::exists(autorizada)) {
        try {
            if (!LeituraNFe::LeNfeProc(LeArquivo(autorizada)).Protocolo.nProt.isEmpty())
                return true;
        } catch (const std::exception&) {
            // not a complete nfeProc: SEFAZ is asked
        }
    }
    // The signed note file must exist before SEFAZ is asked, because it becomes the body of the
    // new nfeProc.
    const QByteArray nfe = Sefaz::SemDeclaracao(LeArquivo(pasta + chave + QStringLiteral("-nfe.xml")));
    const Sefaz::RetornoAutorizacao r = sefaz.ConsultaProtocolo(chave);
    // When the note is not authorised, false comes back and neither the file nor the database is
    // touched.
    if (!r.Autorizada())
        return false;
    // The note without its XML declaration and the protocol answer are wrapped in an nfeProc root
    // with its own declaration.
    const QByteArray proc = QByteArray("<?xml version=\"1.0\" encoding=\"UTF-8\"?><nfeProc "
                                       "xmlns=\"http://www.portalfiscal.inf.br/nfe\" versao=\"4.00\">") +
                            nfe + r.ProtNFe + "</nfeProc>";
    LeituraNFe::LeNfeProc(proc); // whole before it replaces anything
    {
        // QSaveFile writes to a temporary file and replaces the authorised file only on commit, so
        // a failed write keeps the old file.
        QSaveFile arquivo(autorizada);
        if (!arquivo.open(QIODevice::WriteOnly) || arquivo.write(proc) != proc.size() || !arquivo.commit())
            throw std::runtime_error(QStringLiteral("Não foi possível gravar %1: %2")
                                         .arg(autorizada, arquivo.errorString())
                                         .toStdString());
    }
    {
        // The database is updated after the file, so when the update throws, the new file is
        // already in place. Only rows still at status 3 are changed: INTEGRA goes to 0,
        // COMPRA_PEDIDO gets the protocol number and CONTINGENCIA becomes 'NAO'.
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        Transacao transacao(banco);
        QSqlQuery q(banco);
        q.prepare(QStringLiteral("UPDATE NFE_CABECALHO SET INTEGRA=0,COMPRA_PEDIDO=:p2,CONTINGENCIA='NAO' "
                                 "WHERE ID=:p1 AND STATUS_NOTA=3"));
        q.bindValue(QStringLiteral(":p1"), id);
        q.bindValue(QStringLiteral(":p2"), r.Protocolo.nProt);
        Executa(q);
        // The transaction is confirmed only after Executa succeeded.
        transacao.Confirma();
    }
    qCInfo(logFiscal) << "NFC-e" << chave << "conferida na SEFAZ: protocolo" << r.Protocolo.nProt;
    // The XML store is dated by the note's emission date, or by today when dhEmi cannot be read.
    const QDateTime emissao = LeituraNFe::LeNFe(nfe).ide.dhEmi;
    XMLBanco::GravaXMLBanco(XMLBanco::Movimento::TmSaida, chave, proc, XMLBanco::Tipo::tpNfce,
                            emissao.isValid() ? emissao.date() : GetRelogio().Hoje());
    return true;
}

void TFListaVendas::ValidarNFCe() {
    // Validation works only on an issued NFC-e, and it never accepts a local protocol, so SEFAZ is
    // always asked.
    if (!TemLinha() || m_filtro != Emitidas || Aplicacao() != QLatin1String("NFCE"))
        return;
    try {
        const auto sefaz = SefazNFCe::Conecta(GetEmissorFiscal().Configuracao());
        ConfereNaSefaz(Campo(QStringLiteral("ID")).toInt(),
                       Campo(QStringLiteral("CHAVECFE")).toString().trimmed(), *sefaz->Cliente, false);
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
        return;
    }
    // "Concluído" is shown whether or not the note was found authorised. Only exceptions produce
    // an error message.
    MensagemAviso(QStringLiteral("Concluído"), QLatin1String(AvisoSistema));
}

// ---------------------------------------------------------------- smaller actions

void TFListaVendas::Reintegrar() {
    if (!TemLinha())
        return;
    try {
        QSqlQuery q(FDataModuleConexao().Conexao());
        // INTEGRA is set back to 0, the same value ConfereNaSefaz writes, whatever the sale's
        // status.
        q.prepare(QStringLiteral("UPDATE NFE_CABECALHO SET INTEGRA=0 WHERE ID=:p1"));
        q.bindValue(QStringLiteral(":p1"), Campo(QStringLiteral("ID")).toInt());
        Executa(q);
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
        return;
    }
    MensagemAviso(QStringLiteral("Venda Enviada ao ADM com sucesso"), QLatin1String(AvisoSistema));
}

void TFListaVendas::CopiaChave() {
    if (!TemLinha())
        return;
    // The clipboard can be null, and then nothing is copied, but the message is shown either way.
    if (QClipboard* area = QGuiApplication::clipboard())
        area->setText(Campo(QStringLiteral("CHAVECFE")).toString().trimmed());
    MensagemAviso(QStringLiteral("Chave copiada para area de transferencia"), QLatin1String(AvisoSistema));
}

void TFListaVendas::TransmitirContingencias() {
    if (!TransmitirHabilitado)
        return;
    // The flag is read by FormClose once the modal session has ended, so sending starts only after
    // the screen is closed.
    FDataModule().EnviaContingencias = true;
    Fecha(mrOk);
}

// ---------------------------------------------------------------- exporting

void TFListaVendas::ExportaXMLVendas() {
    if (Vendas.rowCount() == 0)
        return;
    QStringList chaves;
    for (int i = 0; i < Vendas.rowCount(); ++i)
        chaves << Vendas.Valor(i, QStringLiteral("CHAVECFE")).toString().trimmed();
    // Any filter other than Emitidas is exported as cancellations, which writes only the
    // cancellation events.
    ExportaXML(m_filtro == Emitidas ? QStringLiteral("tpNfce") : QStringLiteral("tpNfceCanc"), chaves,
               m_filtro != Emitidas, false);
}

void TFListaVendas::ExportarXMLInutilizacao() {
    if (InutilizadasGrade.rowCount() == 0)
        return;
    QStringList chaves;
    for (int i = 0; i < InutilizadasGrade.rowCount(); ++i)
        chaves << InutilizadasGrade.Valor(i, QStringLiteral("CHAVE")).toString().trimmed();
    // Voidings are exported by their CHAVE with the voiding type.
    ExportaXML(QStringLiteral("tpInutilizacao"), chaves, false, true);
}

// CF-e and MF-e documents are exported from the files the SAT layer writes beside the sales;
// NFC-e documents and voidings from the XML store.
void TFListaVendas::ExportaXML(const QString& tipo, const QStringList& chaves, bool soCancelamento,
                               bool inutilizacao) {
    // An empty choice is taken as a cancel and nothing is written.
    const QString pasta = GetInteracao().EscolhePasta(QStringLiteral("Selecione o diretório:"), QString());
    if (pasta.isEmpty())
        return;
    const QString destino = QDir(pasta).absolutePath() + u'/';
    try {
        // The CF-e path does not use the key list: it reads the Vendas grid rows directly and
        // copies each AD and ADC file that exists.
        if (!inutilizacao && EhCFe()) {
            const QString vendas = PastaPrograma() + QStringLiteral("Vendas/");
            for (int i = 0; i < Vendas.rowCount(); ++i) {
                const QString chave = Vendas.Valor(i, QStringLiteral("CHAVECFE")).toString().trimmed();
                const QString canc = Vendas.Valor(i, QStringLiteral("CHAVECFECANC")).toString().trimmed();
                if (!soCancelamento && !chave.isEmpty() && QFileInfo::exists(vendas + "AD" + chave + ".xml"))
                    GravaArquivo(destino + "AD" + chave + ".xml", LeArquivo(vendas + "AD" + chave + ".xml"));
                const QString arquivoCanc = vendas + "Cancelamento/ADC" + canc + ".xml";
                if (!canc.isEmpty() && QFileInfo::exists(arquivoCanc))
                    GravaArquivo(destino + "ADC" + canc + ".xml", LeArquivo(arquivoCanc));
            }
        } else {
            QSqlDatabase xml = FDataModuleConexao().ConXML();
            // The XML connection is opened only when it is not already open, and it is closed
            // after the export.
            if (!xml.isOpen() && !xml.open())
                throw std::runtime_error(xml.lastError().text().toStdString());
            {
                QSqlQuery q(xml);
                // The query is prepared once and rebound for each key. Empty keys and keys with no
                // row of that type are skipped.
                q.prepare(
                    QStringLiteral("SELECT XML,XMLCANC,XMLENC FROM TBXML WHERE CHAVE=:p1 AND TIPO=:p2"));
                for (const QString& chave : chaves) {
                    if (chave.isEmpty())
                        continue;
                    q.bindValue(QStringLiteral(":p1"), chave);
                    q.bindValue(QStringLiteral(":p2"), tipo);
                    Executa(q);
                    if (!q.next())
                        continue;
                    const QByteArray documento = q.value(0).toByteArray();
                    const QByteArray cancelamento = q.value(1).toByteArray();
                    // A voiding writes only its main document, as -procInu.xml.
                    if (inutilizacao) {
                        if (!documento.isEmpty())
                            GravaArquivo(destino + chave + "-procInu.xml", documento);
                        continue;
                    }
                    if (!soCancelamento && !documento.isEmpty())
                        GravaArquivo(destino + chave + "-procNfe.xml", documento);
                    if (!cancelamento.isEmpty())
                        GravaArquivo(destino + chave + "-ProcEventoNfe.xml", cancelamento);
                }
            }
            xml.close();
        }
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), QLatin1String(AvisoSistema), true);
        return;
    }
    // The success message also appears when no file was written, for example when no key had a row
    // in TBXML.
    MensagemAviso(QStringLiteral("XML(s) Exportado(s) com Sucesso..."), QLatin1String(AvisoSistema));
}

// ---------------------------------------------------------------- the list report

void TFListaVendas::Relatorio() {
    const bool inutilizadas = m_filtro == Inutilizadas;
    GradePesquisa& origem = inutilizadas ? InutilizadasGrade : Vendas;
    if (origem.rowCount() == 0) {
        MensagemAviso(QStringLiteral("Sem Registros para visualização"), QLatin1String(AvisoSistema));
        return;
    }
    // The titles are indexed by m_filtro's value, so their order must follow the Filtro enum. An
    // index outside the list gives an empty title prefix.
    static const QStringList titulos = {
        "RELATORIO DE VENDAS NO CF-E\r\nDE: ", "RELATORIO DE VENDAS CANCELADAS NO CF-E\r\nDE: ",
        "RELATORIO DE VENDAS REJEITADAS NO CF-E\r\nDE: ", "RELATORIO DE NUMERAÇÕES INUTILIZADAS\r\nDE: ",
        "RELATORIO DE VENDAS EM CONTINGENCIA NO CF-E\r\nDE: "};
    // the rows as the report reads them: every column of the grid, as shown
    QStandardItemModel linhas;
    // The report reads the rows through this grid, which points at the local model, so both must
    // outlive the report's generation in this method.
    GradeDados grade;
    grade.modelo = &linhas;
    QList<QPair<QString, QString>> campos; // field, title
    if (inutilizadas)
        campos = {{"DATA", "DATA"},        {"CODMOTIVO", "CÓDIGO"}, {"MOTIVO", "MOTIVO"},
                  {"NINICIAL", "INICIAL"}, {"NFINAL", "FINAL"},     {"PROTOCOLO", "PROTOCOLO"}};
    else
        campos = {{"CFE", "Nº CF-E"},
                  {"NPV", "DAV"},
                  {"DATA_HORA_EMISSAO", "DATA"},
                  {"ID_CLIENTE", "CODIGO"},
                  {"RAZAOSOCIAL", "RAZÃO SOCIAL"},
                  {"VALOR", "VALOR"}};
    linhas.setColumnCount(int(campos.size()));
    for (const auto& [campo, titulo] : campos)
        grade.AdicionaColuna(campo, titulo,
                             campo == QLatin1String("VALOR") ? TipoCampo::Float : TipoCampo::Texto);
    for (int i = 0; i < origem.rowCount(); ++i) {
        QList<QStandardItem*> itens;
        for (int c = 0; c < campos.size(); ++c) {
            const QVariant valor = origem.Valor(i, campos.at(c).first);
            auto* item = new QStandardItem;
            // VALOR is stored as a number so the report can total it. Dates are stored as
            // formatted text, and every other value as text.
            if (campos.at(c).first == QLatin1String("VALOR"))
                item->setData(valor.toDouble(), Qt::EditRole);
            else if (valor.typeId() == QMetaType::QDate || valor.typeId() == QMetaType::QDateTime)
                item->setData(FormatDateTime(QStringLiteral("dd/mm/yyyy"), valor.toDate()), Qt::EditRole);
            else
                item->setData(valor.toString(), Qt::EditRole);
            itens << item;
        }
        linhas.appendRow(itens);
    }

    const QString titulo = titulos.value(m_filtro) +
                           FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataInicial) +
                           QStringLiteral(" ATÉ: ") + FormatDateTime(QStringLiteral("dd/mm/yyyy"), DataFinal);
    TQvFast qv;
    qv.IniciaRelatorio();
    // The layout file comes from the program folder, a different one for voided numbers and for
    // sales.
    qv.AddArquivoFR3(PastaPrograma() +
                     (inutilizadas ? QStringLiteral("Frinutilizados.fr3") : QStringLiteral("Frvendas.fr3")));
    qv.SetGrid(&grade);
    const TParametrosSistema& p = ParametrosSistema();
    qv.AddVariaveis(QStringLiteral("EMPRESA"), p.RAZAOSOCIAL);
    qv.AddVariaveis(QStringLiteral("TITULO"), titulo);
    qv.AddVariaveis(QStringLiteral("DataExtenso"),
                    FormatDateTime(QStringLiteral("dd \"de \" mmmm \"de \" yyyy"), GetRelogio().Hoje()));
    qv.AddVariaveis(QStringLiteral("TELEFONE"), TelefoneEmpresa());
    qv.AddVariaveis(QStringLiteral("CNPJ"), CnpjFormatado(p.CNPJCLIENTE));
    qv.AddVariaveis(QStringLiteral("ENDERECO"), p.ENDERECO);
    qv.AddVariaveis(QStringLiteral("MUNICIPIO"), p.CIDADE);
    const QString logotipo = ColunaConfiguracao(QStringLiteral("LOGOTIPO"));
    // The logo is added only when the configured path names an existing file.
    if (!logotipo.isEmpty() && QFileInfo(logotipo).isFile())
        qv.AddImagens(QStringLiteral("Picture1"), logotipo);
    const TQvFast::AlinhamentoCodigo e = TQvFast::Esquerda, c = TQvFast::Centro, d = TQvFast::Direita;
    for (const auto& [campo, rotulo] : campos) {
        const bool valor = campo == QLatin1String("VALOR");
        const bool largo = campo == QLatin1String("RAZAOSOCIAL") || campo == QLatin1String("MOTIVO");
        // RAZAOSOCIAL and MOTIVO get the wider column, VALOR is right-aligned and the others are
        // left-aligned, while every heading uses the centre alignment.
        qv.AddColunas(campo, largo ? 220 : 90, valor ? d : e, c, rotulo);
    }
    // Voided numbers have no amount, so the totals are set up only for sales.
    if (!inutilizadas) {
        qv.SetTotalizadores(QStringLiteral("VALOR"));
        qv.SetShowTotalGeral(true);
    }
    qv.SetBordas(true);
    qv.SetBackGroundColor(Qt::white);
    // When the report cannot be generated, nothing is shown.
    if (!qv.GerarRelatorio())
        return;
    // Prepara runs before LimpaDados, so the preview holds the report already built from the rows
    // before the report's data is cleared.
    Relatorio::Visualizacao previa(qv.MotorRelatorio()->Prepara());
    qv.LimpaDados();
    GetInteracao().AbreTelaModal(previa);
}
