/*
 * The checkout's settings screen. It loads the single row of NFCE_CONFIGURACAO into m_valores, a
 * map of texts keyed by column name, and normalizes each text by its column type. It also loads
 * the sale number and series from NFE_NUMERO and a receivables flag from PARAM.ini. The interface
 * reads through Valor, Indice and Escolhas and writes through DefineValor and Escolhe, and each
 * change emits Alterada. SalvarConfiguracoes writes all of it in one transaction, then PARAM.ini,
 * then reconfigures the SAT. The other actions test the printer, status service and SAT, manage
 * the certificate and logo, and run SQL from a console unlocked by the administrator password.
 */
#include "config/TFrmConfiguracoes.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "checkout/TForm5.h"
#include "checkout/TFrmGaveta.h"
#include "config/ArquivoIni.h"
#include "config/CertificadoA1.h"
#include "config/ConsultaSql.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TFrmSelecionaCertificado.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/InutilizacaoNFCe.h"
#include "fiscal/OperacoesSAT.h"
#include "fiscal/SefazNFCe.h"
#include "persistence/Transacao.h"
#include "posprinter/ModeloImpressora.h"
#include "posprinter/PaginaCodigo.h"
#include "posprinter/PortaImpressora.h"

#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

// Category for warnings that do not stop the screen: a certificate file that could not be read or
// stored, and errors from the status query.
Q_LOGGING_CATEGORY(logConfiguracoes, "pdv.configuracoes")

namespace {

// The screen that is open, if any. The constructor sets it, and the destructor clears it only
// while it still points to that object. Exibe checks it so that a second call brings the open
// screen forward instead of building another.
TFrmConfiguracoes* g_instancia = nullptr;

using Tipo = TFrmConfiguracoes::Tipo;

// The page printed by TesteImpressao: one line per text style in the printer's tag markup, then
// four line feeds before the final cut tag.
const char* const TextoTesteImpressao = "</zera>"
                                        "</linha_dupla>"
                                        "<ce><e>TESTE DE IMPRESSÃO</e></ce>\n"
                                        "</linha_dupla>"
                                        "Texto normal\n"
                                        "<n>Texto em negrito</n>\n"
                                        "<in>Texto invertido</in>\n"
                                        "<s>Texto sublinhado</s>\n"
                                        "<i>Texto em itálico</i>\n"
                                        "<c>Texto condensado</c>\n"
                                        "<e>Texto expandido</e>\n"
                                        "</fa>Fonte A\n"
                                        "</fb>Fonte B\n"
                                        "</fn></linha_simples>"
                                        "\n\n\n\n"
                                        "</corte_total>";

// Library positions this system can use; the others are kept but not available here.
const QHash<QString, QList<int>>& BibliotecasDisponiveis() {
    // For each library column, the positions in Lista(column) that can be used here. HTTPLIB
    // allows 0 "httpNone" and 3 "httpOpenSSL", so choosing 2 "httpWinHttp" is kept but triggers
    // AvisaBibliotecaIndisponivel.
    static const QHash<QString, QList<int>> disponiveis = {
        {"SSLLIB", {0, 1}}, {"CRYPTLIB", {0, 1}}, {"HTTPLIB", {0, 3}}, {"XMLSIGNLIB", {0, 1, 4}}};
    return disponiveis;
}

// Case-insensitive linear search over Colunas. The pointer refers into a function-static list, so
// it stays valid. Returns null for a name that is not a settings column.
const TFrmConfiguracoes::Coluna* BuscaColuna(const QString& nome) {
    for (const TFrmConfiguracoes::Coluna& c : TFrmConfiguracoes::Colunas())
        if (nome.compare(c.nome, Qt::CaseInsensitive) == 0)
            return &c;
    return nullptr;
}

// Every query and update of this screen goes to the local connection, with the values bound in
// order.
QSqlQuery Executa(const QString& sql, const QVariantList& valores = {}) {
    return ExecutaSql(FDataModuleConexao().Conexao(), sql, valores);
}

// Codes of REGIME and AMBIENTE in the order of their choices.
const QStringList& CodigosEscolha(Tipo tipo) {
    // The codes are in the same order as the labels: Regimes index 0 "Simples Nacional" is code
    // "1" and index 1 is "3". Ambientes index 0 "Homologação" is "2" and index 1 "Produção" is
    // "1". Any other type gets an empty list, so indexOf gives -1.
    static const QStringList regimes = {"1", "3"}, ambientes = {"2", "1"}, nenhum;
    return tipo == Tipo::Regime ? regimes : tipo == Tipo::Ambiente ? ambientes : nenhum;
}

// Prefix of the printer queues in the list of ports. Without ESC/POS only these are offered, and
// without it.
const QString PrefixoCups = "cups:";

} // namespace

// The 56 columns of NFCE_CONFIGURACAO this screen reads and writes. Each type decides the
// normalization, the choice list and how the value is bound. The order also sets the parameter
// numbers in GravaConfiguracao.
const QList<TFrmConfiguracoes::Coluna>& TFrmConfiguracoes::Colunas() {
    static const QList<Coluna> colunas = {
        {"CNPJSOFTWARE", Tipo::Texto},    {"CNPJCLIENTE", Tipo::Texto},
        {"IECLIENTE", Tipo::Texto},       {"IMCLIENTE", Tipo::Texto},
        {"CHAVEATIVACAO", Tipo::Segredo}, {"NCAIXA", Tipo::Texto},
        {"ASSINATURA", Tipo::Texto},      {"REGIME", Tipo::Regime},
        {"AMBIENTE", Tipo::Ambiente},     {"MOSTRAIMPRESSAO", Tipo::Lista},
        {"RESUMIDO", Tipo::Lista},        {"SERIE", Tipo::Texto},
        {"CODIFICACAO", Tipo::Texto},     {"IDTOKEN", Tipo::Texto},
        {"TOKEN", Tipo::Segredo},         {"APLICACAO", Tipo::Aplicacao},
        {"CAMINHO", Tipo::Texto},         {"SENHA", Tipo::Segredo},
        {"SERIECERT", Tipo::Texto},       {"UF", Tipo::Texto},
        {"VERSAO", Tipo::Texto},          {"TPTEF", Tipo::Lista},
        {"TEMPESPERA", Tipo::Texto},      {"NVIAS", Tipo::Texto},
        {"TPGP", Tipo::Posicao},          {"ESPSTS", Tipo::Texto},
        {"IPTEF", Tipo::Texto},           {"QTDECARTOES", Tipo::Texto},
        {"SSLLIB", Tipo::Posicao},        {"CRYPTLIB", Tipo::Posicao},
        {"HTTPLIB", Tipo::Posicao},       {"XMLSIGNLIB", Tipo::Posicao},
        {"SSLTYPE", Tipo::Posicao},       {"IMPRESSORA", Tipo::Texto},
        {"DAVAUTO", Tipo::SimNao},        {"DAVTEMPO", Tipo::Texto},
        {"MODELO", Tipo::Posicao},        {"PAGCODIGO", Tipo::Posicao},
        {"COLUNAS", Tipo::Inteiro},       {"LINHAS", Tipo::Inteiro},
        {"PULAR", Tipo::Inteiro},         {"IMPLINHA", Tipo::SimNao},
        {"ESCPOS", Tipo::SimNao},         {"CONFPIS", Tipo::SimNao},
        {"USACERTBANCO", Tipo::SimNao},   {"VIAS", Tipo::SimNao},
        {"LARGURA", Tipo::Texto},         {"TOPO", Tipo::Texto},
        {"FUNDO", Tipo::Texto},           {"ESQUERDA", Tipo::Texto},
        {"DIREITA", Tipo::Texto},         {"MOD", Tipo::Lista},
        {"PERGQTDE", Tipo::SimNao},       {"MM", Tipo::SimNao},
        {"TERMICA", Tipo::SimNao},        {"VALIDARXML", Tipo::SimNao},
    };
    return colunas;
}

// The column name is uppercased, so the lookup ignores case. Columns without a list get an empty
// list. Lista columns store the chosen text, while Posicao columns store the index into this list.
QStringList TFrmConfiguracoes::Lista(const QString& coluna) {
    static const QHash<QString, QStringList> listas = {
        {"MOSTRAIMPRESSAO", {"SIM", "NAO"}},
        {"RESUMIDO", {"SIM", "NAO"}},
        {"TPTEF", {"PAY&GO", "CAPTTA", "SEM TEF"}},
        {"MOD", {"satNenhum", "satDinamico_cdecl", "satDinamico_stdcall", "mfe_Integrador_XML"}},
        {"TPGP", {"gpNenhum",     "gpTefDial",
                  "gpTefDisc",    "gpHiperTef",
                  "gpCliSiTef",   "gpTefGpu",
                  "gpVeSPague",   "gpBanese",
                  "gpTefAuttar",  "gpGoodCard",
                  "gpFoxWin",     "gpCliDTEF",
                  "gpPetrocard",  "gpCrediShop",
                  "gpTicketCar",  "gpConvCard",
                  "gpCappta",     "gpPayGo",
                  "gpPayGoWeb",   "gpCliSiTefModular",
                  "gpTefDirecao", "gpTefDialScopeGetcard",
                  "gpTefElgin"}},
        {"PAGCODIGO", PosPrinter::PaginasCodigo::Nomes()},
        {"MODELO", PosPrinter::Modelos::Nomes()},
        {"SSLLIB", {"Nenhuma", "OpenSSL", "CAPICOM", "CAPICOM (SOAP)", "Windows CryptoAPI", "Personalizada"}},
        {"CRYPTLIB", {"cryNone", "cryOpenSSL", "cryCapicom", "cryWinCrypt"}},
        {"HTTPLIB", {"httpNone", "httpWinINet", "httpWinHttp", "httpOpenSSL", "httpIndy"}},
        {"XMLSIGNLIB", {"xsNone", "xsXmlSec", "xsMsXml", "xsMsXmlCapicom", "xsLibXml2"}},
        {"SSLTYPE",
         {"LT_all", "LT_SSLv2", "LT_SSLv3", "LT_TLSv1", "LT_TLSv1_1", "LT_TLSv1_2", "LT_TLSv1_3",
          "LT_SSHv2"}},
    };
    return listas.value(coluna.toUpper());
}

// Labels shown for REGIME; the stored codes come from CodigosEscolha.
const QStringList& TFrmConfiguracoes::Regimes() {
    static const QStringList regimes = {"Simples Nacional", "Regime Normal"};
    return regimes;
}

// Labels shown for AMBIENTE, in the order of the codes "2" and "1".
const QStringList& TFrmConfiguracoes::Ambientes() {
    static const QStringList ambientes = {"Homologação", "Produção"};
    return ambientes;
}

// The only texts Normaliza accepts for APLICACAO; anything else becomes empty.
const QStringList& TFrmConfiguracoes::Aplicacoes() {
    static const QStringList aplicacoes = {"SAT", "NFCE", "MFE"};
    return aplicacoes;
}

// Every known column gets its normalized empty value, so Valor has an entry before FormShow:
// REGIME "3", AMBIENTE "1", SimNao "NAO", Posicao and Inteiro "0". VERSAO keeps "0.06" until
// LeConfiguracao replaces it with the stored text.
TFrmConfiguracoes::TFrmConfiguracoes(QObject* pai) : Tela(pai) {
    g_instancia = this;
    for (const Coluna& c : Colunas())
        m_valores.insert(c.nome, Normaliza(c, {}));
    m_valores["VERSAO"] = "0.06";
}

// Clears the pointer only when it is this object.
TFrmConfiguracoes::~TFrmConfiguracoes() {
    if (g_instancia == this)
        g_instancia = nullptr;
}

TFrmConfiguracoes* TFrmConfiguracoes::Instancia() {
    return g_instancia;
}

// When a screen is already open, this only signals it. Otherwise it builds a screen on the stack
// and loads it. A load error is shown and the screen is not opened. The screen lives until the
// modal closes and this function returns.
void TFrmConfiguracoes::Exibe() {
    if (g_instancia) {
        emit g_instancia->TrazerParaFrente();
        return;
    }
    TFrmConfiguracoes tela;
    try {
        tela.FormShow();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
        return;
    }
    GetInteracao().AbreTelaModal(tela);
}

// Forces each type into its allowed values. Lista needs an exact, case-sensitive match, else it
// gives empty. Posicao " 7 " for SSLTYPE, which has 8 entries, gives "7", but "8" or "x" gives
// "0". SimNao gives "NAO" unless the text is exactly "SIM". Inteiro "abc" gives "0". REGIME gives
// "3" unless the text is "1".
QString TFrmConfiguracoes::Normaliza(const Coluna& coluna, const QString& texto) const {
    switch (coluna.tipo) {
    case Tipo::Lista:
        return Lista(coluna.nome).contains(texto) ? texto : QString();
    case Tipo::Posicao: {
        bool ok = false;
        const int posicao = texto.trimmed().toInt(&ok);
        return QString::number(ok && posicao >= 0 && posicao < Lista(coluna.nome).size() ? posicao : 0);
    }
    case Tipo::SimNao:
        return texto == "SIM" ? "SIM" : "NAO";
    case Tipo::Inteiro:
        return QString::number(texto.trimmed().toInt());
    case Tipo::Regime:
        return texto == "1" ? "1" : "3";
    case Tipo::Ambiente:
        return texto == "2" ? "2" : "1";
    case Tipo::Aplicacao:
        return Aplicacoes().contains(texto) ? texto : QString();
    default:
        return texto;
    }
}

// The configuration must be read before PreencheImpressoras, because the printer list depends on
// the ESCPOS and IMPRESSORA values. A CRECEBER of "1" shows as "SIM"; anything else, including a
// missing key, shows as "NAO".
void TFrmConfiguracoes::FormShow() {
    LeConfiguracao();
    LeNumeroVenda();
    m_lancaContasReceber =
        ArquivoIni::Le(PastaPrograma() + "PARAM.ini", "CONFIGURA", "CRECEBER") == "1" ? "SIM" : "NAO";
    PreencheImpressoras();
    emit Alterada();
}

// Only the first row is read. When there is none, every column is normalized from empty. A Segredo
// column that cannot be deciphered keeps its stored text in m_guardados and shows empty, so
// TextoGravado writes it back unchanged unless a new value is typed.
void TFrmConfiguracoes::LeConfiguracao() {
    QSqlQuery consulta = Executa("SELECT * FROM NFCE_CONFIGURACAO");
    const bool temLinha = consulta.next();
    QStringList fechados;
    m_guardados.clear();
    for (const Coluna& c : Colunas()) {
        QString texto = temLinha ? consulta.value(c.nome).toString() : QString();
        if (c.tipo == Tipo::Segredo) {
            try {
                texto = Segredo::Decifra(texto);
            } catch (const Segredo::ErroSegredo&) {
                m_guardados.insert(c.nome, texto);
                fechados << c.nome;
                texto.clear();
            }
        }
        m_valores[c.nome] = Normaliza(c, texto);
    }
    // LOGOTIPO is not among Colunas, so it is read here, and it is kept only if the file exists.
    AtualizaLogotipo(temLinha ? consulta.value("LOGOTIPO").toString() : QString());
    if (!fechados.isEmpty())
        MensagemAviso("Os valores protegidos " + fechados.join(", ") +
                          " foram gravados em outra máquina e não podem ser abertos aqui. "
                          "Eles serão mantidos como estão, a menos que sejam digitados novamente.",
                      "Aviso do sistema");
}

// Only the first row counts. With no row the previous number and series stay.
void TFrmConfiguracoes::LeNumeroVenda() {
    QSqlQuery consulta = Executa("SELECT NUMERO, SERIE FROM NFE_NUMERO");
    if (consulta.next()) {
        m_numeroVenda = consulta.value("NUMERO").toString();
        m_serieNFCe = consulta.value("SERIE").toString();
    }
}

// With ESC/POS every available port is offered. Otherwise an empty entry comes first, followed by
// only the queues, so "cups:Termica" is offered as "Termica". A stored name that contains a
// backslash is added even when it is not found, so it is not lost.
void TFrmConfiguracoes::PreencheImpressoras() {
    const QStringList portas = PosPrinter::PortaImpressora::Disponiveis();
    QStringList lista;
    if (Valor("ESCPOS") == "SIM") {
        lista = portas;
    } else {
        lista << QString();
        for (const QString& porta : portas)
            if (porta.startsWith(PrefixoCups))
                lista << porta.mid(PrefixoCups.size());
    }
    const QString impressora = Valor("IMPRESSORA");
    if (impressora.contains("\\") && !lista.contains(impressora))
        lista << impressora;
    m_impressoras = lista;
}

// An empty path or a file that does not exist leaves no logo.
void TFrmConfiguracoes::AtualizaLogotipo(const QString& caminho) {
    m_logotipo = !caminho.isEmpty() && QFileInfo::exists(caminho) ? caminho : QString();
}

// What a choice box shows. REGIME and AMBIENTE show labels although they store codes; the other
// columns show their Lista.
QStringList TFrmConfiguracoes::Escolhas(const QString& coluna) {
    const Coluna* c = BuscaColuna(coluna);
    if (c && c->tipo == Tipo::Regime)
        return Regimes();
    if (c && c->tipo == Tipo::Ambiente)
        return Ambientes();
    return Lista(coluna);
}

// The choice index of the current value. For Posicao it is the stored number. For Regime/Ambiente
// it maps the code back, so REGIME "3" gives 1. For Lista it is the text's index, -1 when the
// value is empty. An unknown column gives -1.
int TFrmConfiguracoes::Indice(const QString& coluna) const {
    const Coluna* c = BuscaColuna(coluna);
    if (!c)
        return -1;
    if (c->tipo == Tipo::Posicao)
        return Valor(coluna).toInt();
    if (c->tipo == Tipo::Regime || c->tipo == Tipo::Ambiente)
        return CodigosEscolha(c->tipo).indexOf(Valor(coluna));
    return Lista(coluna).indexOf(Valor(coluna));
}

// The reverse of Indice. An out-of-range index or an unknown column is ignored without notice. It
// goes through DefineValor, so the value is normalized, signalled and checked for library
// availability.
void TFrmConfiguracoes::Escolhe(const QString& coluna, int indice) {
    const Coluna* c = BuscaColuna(coluna);
    if (!c || indice < 0 || indice >= Escolhas(coluna).size())
        return;
    if (c->tipo == Tipo::Posicao)
        DefineValor(coluna, QString::number(indice));
    else if (c->tipo == Tipo::Regime || c->tipo == Tipo::Ambiente)
        DefineValor(coluna, CodigosEscolha(c->tipo).at(indice));
    else
        DefineValor(coluna, Lista(coluna).at(indice));
}

// Keys are uppercase column names, so the lookup ignores case. An unknown name gives empty.
QString TFrmConfiguracoes::Valor(const QString& coluna) const {
    return m_valores.value(coluna.toUpper());
}

// Throws for a column that is not in Colunas. A value equal to the current one after normalization
// does nothing: no signal and no warning. Changing ESCPOS rebuilds the printer list and clears
// IMPRESSORA when the new list no longer has it.
void TFrmConfiguracoes::DefineValor(const QString& coluna, const QString& valor) {
    const Coluna* c = BuscaColuna(coluna);
    if (!c)
        throw std::invalid_argument(("Coluna desconhecida: " + coluna).toStdString());
    const QString normalizado = Normaliza(*c, valor);
    if (m_valores.value(c->nome) == normalizado)
        return;
    m_valores[c->nome] = normalizado;
    if (qstrcmp(c->nome, "ESCPOS") == 0) {
        PreencheImpressoras();
        if (!m_impressoras.contains(Valor("IMPRESSORA")))
            m_valores["IMPRESSORA"].clear();
    }
    emit Alterada();
    AvisaBibliotecaIndisponivel(c->nome, normalizado);
}

// Acts only on the four library columns. The value is already a normalized position, so at() is in
// range. For example, HTTPLIB "2" warns that "httpWinHttp" is unavailable but keeps it.
void TFrmConfiguracoes::AvisaBibliotecaIndisponivel(const QString& coluna, const QString& valor) {
    const auto disponiveis = BibliotecasDisponiveis().find(coluna);
    if (disponiveis == BibliotecasDisponiveis().end() || disponiveis->contains(valor.toInt()))
        return;
    MensagemAviso(QString("%1 não está disponível neste sistema; a escolha fica gravada, mas não é usada.")
                      .arg(Lista(coluna).at(valor.toInt())),
                  "Aviso do sistema");
}

// Kept as typed; SalvarConfiguracoes checks that it is an integer.
void TFrmConfiguracoes::DefineNumeroVenda(const QString& v) {
    m_numeroVenda = v;
    emit Alterada();
}

void TFrmConfiguracoes::DefineSerieNFCe(const QString& v) {
    m_serieNFCe = v;
    emit Alterada();
}

// Anything but "SIM" is kept as "NAO".
void TFrmConfiguracoes::DefineLancaContasReceber(const QString& v) {
    m_lancaContasReceber = v == "SIM" ? "SIM" : "NAO";
    emit Alterada();
}

// The SQL text that the console's ExecutaConsulta and ExecutaScript run.
void TFrmConfiguracoes::DefineScript(const QString& v) {
    m_script = v;
    emit Alterada();
}

// The ESC/POS settings are editable only when ESCPOS is "SIM", the opposite of
// Impressora58mmHabilitada.
bool TFrmConfiguracoes::GrupoEscPosHabilitado() const {
    return Valor("ESCPOS") == "SIM";
}

bool TFrmConfiguracoes::Impressora58mmHabilitada() const {
    return Valor("ESCPOS") != "SIM";
}

// SSLTYPE is editable only when HTTPLIB is at position 2 or 3. value() gives empty for an
// out-of-range position, so that case is disabled too.
bool TFrmConfiguracoes::SSLTypeHabilitado() const {
    const QString http = Lista("HTTPLIB").value(Valor("HTTPLIB").toInt());
    return http == "httpWinHttp" || http == "httpOpenSSL";
}

// All payment types, sorted by description, each marked when DAV is 'S'. The flag makes
// GravaFormasDav write only after this has loaded. On failure the previous list and flag stay.
void TFrmConfiguracoes::CarregaFormasDav() {
    try {
        QSqlQuery consulta = Executa("SELECT ID,DESCRICAO,DAV FROM NFCE_TIPO_PAGAMENTO ORDER BY DESCRICAO");
        QList<FormaPagamentoDav> formas;
        while (consulta.next())
            formas.append({consulta.value("ID").toInt(), consulta.value("DESCRICAO").toString(),
                           consulta.value("DAV").toString() == "S"});
        m_formasDav = formas;
        m_formasDavCarregadas = true;
        emit Alterada();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
    }
}

// An index outside the loaded list is ignored.
void TFrmConfiguracoes::MarcaFormaDav(int indice, bool marcada) {
    if (indice < 0 || indice >= m_formasDav.size())
        return;
    m_formasDav[indice].marcada = marcada;
    emit Alterada();
}

// The sale number must parse as an integer before anything is written. The database steps run
// inside one Transacao and are confirmed together. PARAM.ini is written only after that.
// ConfiguraSAT runs only when every step finished without an exception; an error in the ini after
// the commit leaves the database saved but skips it. For example, NCAIXA "2" names the cash
// register "CAIXA2".
void TFrmConfiguracoes::SalvarConfiguracoes() {
    bool numeroOk = false;
    const int numero = m_numeroVenda.trimmed().toInt(&numeroOk);
    if (!numeroOk) {
        MensagemAviso("O Nº da Venda deve ser um número inteiro.", "Aviso do sistema", true);
        DefineFoco("NumeroVenda");
        return;
    }
    try {
        Transacao transacao(FDataModuleConexao().Conexao());
        GravaConfiguracao();
        Executa("UPDATE NFE_NUMERO SET NUMERO=:p1,SERIE=:p2", {numero, m_serieNFCe});
        Executa("UPDATE NFCE_CAIXA SET NOME=:p1", {"CAIXA" + Valor("NCAIXA")});
        GravaCertificado();
        GravaFormasDav();
        transacao.Confirma();
        GravaParamIni();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
        return;
    }
    GetEmissorFiscal().ConfiguraSAT();
    MensagemAviso("Configurações salvas com sucesso", "Aviso do sistema");
}

// The text written for a column. PERGQTDE is always written as "SIM", and ASSINATURA is trimmed.
// For Segredo, an empty value that could not be read keeps the stored ciphertext, a typed value is
// ciphered, and an empty one is written empty.
QString TFrmConfiguracoes::TextoGravado(const Coluna& coluna) const {
    const QString valor = Valor(coluna.nome);
    if (qstrcmp(coluna.nome, "PERGQTDE") == 0)
        return "SIM";
    if (qstrcmp(coluna.nome, "ASSINATURA") == 0)
        return valor.trimmed();
    if (coluna.tipo != Tipo::Segredo)
        return valor;
    if (valor.isEmpty() && m_guardados.contains(coluna.nome))
        return m_guardados.value(coluna.nome);
    return valor.isEmpty() ? QString() : Segredo::Cifra(valor);
}

// One UPDATE without WHERE sets every row. It changes nothing when the table has no row. Inteiro
// columns are bound as numbers and the rest as text. The parameters are :p1 to :p55 in column
// order, and the last column gets :p61, as in "VALIDARXML=:p61".
void TFrmConfiguracoes::GravaConfiguracao() {
    QStringList atribuicoes;
    QVariantList valores;
    const QList<Coluna>& colunas = Colunas();
    for (int i = 0; i < colunas.size(); ++i) {
        const Coluna& c = colunas[i];
        const int parametro = i + 1 == colunas.size() ? 61 : i + 1;
        atribuicoes << QString("%1=:p%2").arg(c.nome).arg(parametro);
        if (c.tipo == Tipo::Inteiro)
            valores << Valor(c.nome).toInt();
        else
            valores << TextoGravado(c);
    }
    Executa("UPDATE NFCE_CONFIGURACAO SET " + atribuicoes.join(","), valores);
}

// An empty CAMINHO deletes every stored certificate. A file that cannot be read is only logged, so
// the save goes on and the table stays as it was. Otherwise its bytes are inserted when the table
// is empty, else they replace CERTBANCO in all rows.
void TFrmConfiguracoes::GravaCertificado() {
    const QString caminho = Valor("CAMINHO").trimmed();
    if (caminho.isEmpty()) {
        Executa("DELETE FROM TBCERTIFICADO");
        return;
    }
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        qCWarning(logConfiguracoes) << "Certificado não gravado no banco: não foi possível ler" << caminho;
        return;
    }
    const QByteArray conteudo = arquivo.readAll();
    QSqlQuery contagem = Executa("SELECT COUNT(*) FROM TBCERTIFICADO");
    contagem.next();
    if (contagem.value(0).toInt() == 0)
        Executa("INSERT INTO TBCERTIFICADO (CERTBANCO) VALUES (:pCERTBANCO)", {conteudo});
    else
        Executa("UPDATE TBCERTIFICADO SET CERTBANCO=:pCERTBANCO", {conteudo});
}

// Does nothing until CarregaFormasDav has run. Rows are matched by DESCRICAO, so types sharing a
// description end with the mark of the last one in the list.
void TFrmConfiguracoes::GravaFormasDav() {
    if (!m_formasDavCarregadas)
        return;
    for (const FormaPagamentoDav& forma : m_formasDav)
        Executa("UPDATE NFCE_TIPO_PAGAMENTO SET DAV=:p1 WHERE DESCRICAO=:p2",
                {forma.marcada ? "S" : "N", forma.descricao});
}

// LANCACAIXA is always written as "0". NUMEROECF and the CAIXA name follow NCAIXA, as NFCE_CAIXA
// does in SalvarConfiguracoes.
void TFrmConfiguracoes::GravaParamIni() const {
    ArquivoIni ini(PastaPrograma() + "PARAM.ini");
    ini.EscreveTexto("CONFIGURA", "LANCACAIXA", "0");
    ini.EscreveTexto("CONFIGURA", "CRECEBER", m_lancaContasReceber == "SIM" ? "1" : "0");
    ini.EscreveTexto("DADOS", "NUMEROECF", Valor("NCAIXA"));
    ini.EscreveTexto("CAIXA", "CAIXA", "CAIXA" + Valor("NCAIXA"));
    ini.Salva();
}

// An error while preparing the drawer screen is shown, and that screen is not opened.
void TFrmConfiguracoes::ConfiguraGaveta() {
    try {
        TFrmGaveta gaveta;
        gaveta.FormCreate();
        GetInteracao().AbreTelaModal(gaveta);
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
    }
}

// Same pattern for the scale screen.
void TFrmConfiguracoes::ConfiguraBalanca() {
    try {
        TForm5 balanca;
        balanca.FormCreate();
        GetInteracao().AbreTelaModal(balanca);
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
    }
}

// Cancelling or choosing a missing file does nothing. A file with another extension is refused.
// The file is copied into the program folder unless it is already that file. A destination that
// does not exist has an empty canonical path, so it always differs. The old copy is removed first
// because QFile::copy does not overwrite. The path is saved at once, not with SalvarConfiguracoes.
void TFrmConfiguracoes::InsereLogotipo() {
    const QString escolhido = GetInteracao().EscolheArquivo(
        "Selecione o Logotipo", "Imagens (*.bmp *.png *.jpg *.jpeg)", PastaPrograma(), false);
    if (escolhido.isEmpty() || !QFileInfo::exists(escolhido))
        return;
    try {
        if (!QStringList{"bmp", "png", "jpg", "jpeg"}.contains(QFileInfo(escolhido).suffix().toLower()))
            throw std::runtime_error("O logotipo deve ser uma imagem (bmp, png ou jpg).");
        const QString destino = PastaPrograma() + QFileInfo(escolhido).fileName();
        if (QFileInfo(destino).canonicalFilePath() != QFileInfo(escolhido).canonicalFilePath()) {
            QFile::remove(destino);
            if (!QFile::copy(escolhido, destino))
                throw std::runtime_error(
                    QString("Não foi possível copiar o logotipo para %1").arg(destino).toStdString());
        }
        Executa("UPDATE NFCE_CONFIGURACAO SET LOGOTIPO=:pLOGOTIPO", {destino});
        AtualizaLogotipo(destino);
        emit Alterada();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
    }
}

// Clears the stored path at once; the image file stays on disk.
void TFrmConfiguracoes::RemoveLogotipo() {
    try {
        Executa("UPDATE NFCE_CONFIGURACAO SET LOGOTIPO=:pLOGOTIPO", {QString()});
        AtualizaLogotipo({});
        emit Alterada();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
    }
}

// The printer is deactivated before its configuration changes, and it is not reactivated here. A
// page code position with no code becomes pcNone. COLUNAS replaces the font width only when
// positive. Negative LINHAS or PULAR become 0.
void TFrmConfiguracoes::AplicaImpressora() {
    PosPrinter::ImpressoraPos& impressora = FDataModule().ACBrPosPrinter1;
    impressora.Desativar();
    PosPrinter::ConfigImpressoraPos& c = impressora.Config();
    c.porta = Valor("IMPRESSORA");
    impressora.DefineModeloPorPosicao(Valor("MODELO").toInt());
    c.paginaCodigo = PosPrinter::PaginasCodigo::PorPosicao(Valor("PAGCODIGO").toInt())
                         .value_or(PosPrinter::PaginaCodigo::pcNone);
    if (Valor("COLUNAS").toInt() > 0)
        c.colunasFonteNormal = Valor("COLUNAS").toInt();
    c.espacoEntreLinhas = qMax(0, Valor("LINHAS").toInt());
    c.linhasEntreCupons = qMax(0, Valor("PULAR").toInt());
}

// Stops when the SAT cannot be configured. A relative CAMINHO is taken from the program folder.
// The certificate's serial goes through DefineValor, and a certificate that cannot be read is only
// logged. MensagemStatusConfiguracao sets erro, which decides whether the message is shown as an
// error.
void TFrmConfiguracoes::TestarStatusServico() {
    if (!GetEmissorFiscal().ConfiguraSAT())
        return;
    const QString arquivo = Valor("CAMINHO");
    if (!arquivo.isEmpty()) {
        try {
            const QString caminho = QFileInfo(arquivo).isAbsolute() ? arquivo : PastaPrograma() + arquivo;
            DefineValor("SERIECERT", CertificadoA1::Le(caminho, Valor("SENHA")).NumeroSerie);
        } catch (const std::exception& e) {
            qCWarning(logConfiguracoes) << "Certificado não lido:" << e.what();
        }
    }
    bool erro = true;
    try {
        const Sefaz::Retorno r = SefazNFCe::ConsultaStatus();
        const QString texto = SefazNFCe::MensagemStatusConfiguracao(&r, erro);
        MensagemAviso(texto, "Aviso do sistema", erro);
    } catch (const std::exception& e) {
        qCWarning(logConfiguracoes) << "Status do serviço:" << e.what();
        // Without a reply, the status text is built from a null reply and followed by the
        // exception text.
        MensagemAviso(SefazNFCe::MensagemStatusConfiguracao(nullptr, erro) + "\r" +
                          QString::fromUtf8(e.what()),
                      "Aviso do sistema", true);
    }
}

// Voids NFC-e numbers only after the SAT is configured and only when the configured application is
// "NFCE".
void TFrmConfiguracoes::InutilizaNumeracao() {
    if (!GetEmissorFiscal().ConfiguraSAT())
        return;
    // the numbers of CF-e are the SAT's: voiding them as NFC-e would hit another model's series
    if (GetEmissorFiscal().Configuracao().APLICACAO != "NFCE") {
        MensagemAviso("A inutilização de numeração é feita somente quando o caixa emite NFC-e.",
                      "Aviso do sistema");
        return;
    }
    try {
        InutilizacaoNFCe::InutilizaNumeracao(true);
    } catch (const std::exception& e) {
        // Clears the status display before the error is shown.
        ExibeStatus(QString(), QString(), false);
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
    }
}

// These SAT operations use the values on screen, which may not be saved yet.
void TFrmConfiguracoes::AtivarSAT() {
    OperacoesSAT::AtivarSAT(Valor("CNPJCLIENTE"));
}

void TFrmConfiguracoes::AssociarAssinatura() {
    OperacoesSAT::AssociarAssinatura(Valor("CNPJSOFTWARE"), Valor("CNPJCLIENTE"), Valor("ASSINATURA"));
}

// An empty serial leaves SERIE as it was.
void TFrmConfiguracoes::ObterNumeroSerie() {
    const QString serie = OperacoesSAT::ObterNumeroSerie();
    if (!serie.isEmpty())
        DefineValor("SERIE", serie);
}

// An empty printer is refused before anything is opened. The printer is deactivated on both paths,
// so a failure does not leave it active.
void TFrmConfiguracoes::TesteImpressao() {
    PosPrinter::ImpressoraPos& impressora = FDataModule().ACBrPosPrinter1;
    try {
        if (Valor("IMPRESSORA").trimmed().isEmpty())
            throw std::runtime_error("Escolha a impressora antes do teste.");
        AplicaImpressora();
        impressora.Ativar();
        impressora.Imprimir(TextoTesteImpressao);
        impressora.CortarPapel();
        impressora.Desativar();
    } catch (const std::exception& e) {
        impressora.Desativar();
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
        return;
    }
    MensagemAviso("Teste de impressão enviado com sucesso", "Aviso do sistema");
}

// Folder where the certificate dialogs start and where the store list looks for files.
QString TFrmConfiguracoes::PastaCertificados() const {
    return PastaPrograma() + "certificados/";
}

// CAMINHO is set directly rather than through DefineValor. It is a Texto column, so there is
// nothing to normalize or warn about. Its details are shown at once.
void TFrmConfiguracoes::EscolheArquivoCertificado() {
    const QString arquivo = GetInteracao().EscolheArquivo("Selecione o Certificado",
                                                          "Certificados PFX (*.pfx);;Todos os arquivos (*)",
                                                          PastaCertificados(), false);
    if (arquivo.isEmpty())
        return;
    m_valores["CAMINHO"] = arquivo;
    MostraDadosCertificado(arquivo);
    emit Alterada();
}

// The current SENHA opens the file. Only ErroCertificado is turned into the shown text; other
// exceptions reach the caller. The result looks like "Série: …\nEmpresa: …\nCNPJ: -\nValidade:
// 31/12/2030" when the CNPJ is empty.
void TFrmConfiguracoes::MostraDadosCertificado(const QString& arquivo) {
    try {
        const ::DadosCertificado d = CertificadoA1::Le(arquivo, Valor("SENHA"));
        m_dadosCertificado = QString("Série: %1\nEmpresa: %2\nCNPJ: %3\nValidade: %4")
                                 .arg(d.NumeroSerie, d.RazaoSocial, d.CNPJ.isEmpty() ? "-" : d.CNPJ,
                                      d.Validade.toString("dd/MM/yyyy"));
    } catch (const ErroCertificado& e) {
        m_dadosCertificado = QString::fromUtf8(e.what());
    }
}

// Lists the certificates in the folder, opened with the current password. SERIECERT changes only
// when the list closes with OK and a certificate is chosen.
void TFrmConfiguracoes::EscolheCertificadoRepositorio() {
    try {
        TFrmSelecionaCertificado escolha(
            CertificadoA1::ListaPasta(PastaCertificados(), {Valor("SENHA"), {}}));
        if (GetInteracao().AbreTelaModal(escolha) != mrOk || escolha.Escolhido().isEmpty())
            return;
        m_valores["SERIECERT"] = escolha.Escolhido();
        emit Alterada();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
    }
}

// Asked once per screen; after a right password it stays unlocked. Cancelling returns false
// without a message. An empty administrator password always refuses.
bool TFrmConfiguracoes::LiberaConsole() {
    if (m_consoleLiberado)
        return true;
    const std::optional<QString> senha =
        GetInteracao().PedeTexto("Senha do Administrador", "Informe a senha do dia:", {}, true);
    if (!senha)
        return false;
    if (FDataModule().SenhaADM.isEmpty() || *senha != FDataModule().SenhaADM) {
        MensagemAviso("Senha inválida", "Aviso do sistema", true);
        return false;
    }
    m_consoleLiberado = true;
    return true;
}

// Runs the text as typed on the local connection. The query is moved into m_resultado for display.
void TFrmConfiguracoes::ExecutaConsulta() {
    if (!LiberaConsole())
        return;
    try {
        QSqlQuery consulta(FDataModuleConexao().Conexao());
        if (!consulta.exec(m_script))
            throw std::runtime_error(consulta.lastError().text().toStdString());
        m_resultado.setQuery(std::move(consulta));
        emit Alterada();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
    }
}

// Same run, without showing rows; it only reports success or the driver's error.
void TFrmConfiguracoes::ExecutaScript() {
    if (!LiberaConsole())
        return;
    try {
        QSqlQuery comando(FDataModuleConexao().Conexao());
        if (!comando.exec(m_script))
            throw std::runtime_error(comando.lastError().text().toStdString());
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
        return;
    }
    MensagemAviso("Script Executado com Sucesso...", "Aviso do sistema");
}

// Escape closes with mrCancel and reports the key as handled. Values that were not saved are
// dropped with the screen, except the logo, which was written when it was chosen.
bool TFrmConfiguracoes::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_Escape) {
        Fecha(mrCancel);
        return true;
    }
    return false;
}
