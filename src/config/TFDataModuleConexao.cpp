/*
 * Manages the program's four named Firebird connections: local, back office, LOG and XML. It
 * registers them once with the QIBASE driver and assigns server, path and password from the
 * connection files in the program folder. It opens them and loads system parameters, operator
 * permissions and payment types from their tables into program-wide objects. Order matters:
 * Conectar configures and opens the local connection and gives the back office the same settings
 * unless it is already open. ConectarBalcao then reads the back-office file and sets ServidorBD
 * and PastaDadosBalcao, which the LOG and XML connections use to find their files in that same
 * folder.
 */
#include "config/TFDataModuleConexao.h"

#include "app/Contexto.h"
#include "app/Processos.h"
#include "config/ArquivoBalanca.h"
#include "config/ArquivoConexao.h"
#include "config/ArquivoIni.h"
#include "config/ConsultaSql.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TParametrosSistema.h"

#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QStandardPaths>

Q_LOGGING_CATEGORY(logConexao, "pdv.conexao")

namespace {

// These are the connections the constructor registers and the destructor removes; a name added
// here is handled by both.
const char* const Nomes[] = {TFDataModuleConexao::NomeConexao, TFDataModuleConexao::NomeConexaoBalcao,
                             TFDataModuleConexao::NomeConLOG, TFDataModuleConexao::NomeConXML};

// CHAR columns come padded with blanks; the program reads them trimmed at the end.
QString Texto(const QVariant& v) {
    // Null gives an empty string. Only trailing spaces are removed, so "SIM   " reads "SIM" and
    // leading blanks stay.
    if (v.isNull())
        return {};
    QString s = v.toString();
    while (s.endsWith(' '))
        s.chop(1);
    return s;
}

// Reads columns of the current row by name; a missing column reads as null.
class Linha {
public:
    // Linha keeps a reference, so it must not outlive its query, and each call reads whatever row
    // the query is on at that moment.
    explicit Linha(const QSqlQuery& q) : m_q(q) {}
    bool Tem(const char* coluna) const { return m_q.record().indexOf(coluna) >= 0; }
    QVariant Valor(const char* coluna) const {
        const int i = m_q.record().indexOf(coluna);
        return i < 0 ? QVariant() : m_q.value(i);
    }
    QString Txt(const char* coluna) const { return Texto(Valor(coluna)); }
    bool Sim(const char* coluna) const { return Txt(coluna) == "SIM"; }
    // Text that is not a whole number after trimming, including a missing column, gives padrao.
    int Inteiro(const char* coluna, int padrao) const {
        bool ok = false;
        const int v = Txt(coluna).trimmed().toInt(&ok);
        return ok ? v : padrao;
    }

private:
    const QSqlQuery& m_q;
};

QString ArquivoNaPasta(const char* nome) {
    return PastaPrograma() + nome;
}

} // namespace

void AbreConexao(QSqlDatabase& banco) {
    // Rebuilds the connection's target from its own settings so it can be checked before opening;
    // a port that is not positive is stored as 0.
    LocalBanco local;
    local.servidor = banco.hostName();
    local.porta = banco.port() > 0 ? banco.port() : 0;
    local.caminho = banco.databaseName();
    if (local.caminho.isEmpty())
        throw ErroBanco("O caminho do banco de dados não foi informado.");
    // Only an embedded path is checked on disk; a remote one is left to the server.
    if (local.Embarcado() && !QFileInfo::exists(local.caminho))
        throw ErroBanco(("Banco de dados não encontrado: " + local.caminho).toStdString());
    // The error names the target as LocalBanco::Texto writes it, followed by the driver's message.
    if (!banco.open())
        throw ErroBanco(QString("Não foi possível conectar ao banco de dados %1:\n%2")
                            .arg(local.Texto(), banco.lastError().text())
                            .toStdString());
}

TFDataModuleConexao::TFDataModuleConexao() {
    // Only names not yet present are registered, so a second instance reuses the existing
    // connections.
    for (const char* nome : Nomes)
        if (!QSqlDatabase::contains(nome))
            QSqlDatabase::addDatabase("QIBASE", nome);
}

TFDataModuleConexao::~TFDataModuleConexao() {
    for (const char* nome : Nomes) {
        // The handle from database() is a temporary released within this statement, so this line
        // keeps no copy alive when removeDatabase runs.
        QSqlDatabase::database(nome, false).close();
        QSqlDatabase::removeDatabase(nome);
    }
}

// Passing false returns the handle without opening it, here and in the three accessors below.
QSqlDatabase TFDataModuleConexao::Conexao() const {
    return QSqlDatabase::database(NomeConexao, false);
}
QSqlDatabase TFDataModuleConexao::ConexaoBalcao() const {
    return QSqlDatabase::database(NomeConexaoBalcao, false);
}
QSqlDatabase TFDataModuleConexao::ConLOG() const {
    return QSqlDatabase::database(NomeConLOG, false);
}
QSqlDatabase TFDataModuleConexao::ConXML() const {
    return QSqlDatabase::database(NomeConXML, false);
}

QString TFDataModuleConexao::SenhaBanco() const {
    const QString arquivo = ArquivoNaPasta("Conexao.ini");
    ArquivoIni ini(arquivo);
    const QString guardada = ini.LeTexto("BancoDados", "Senha");
    // When no password is stored, SenhaPadrao is used and nothing is written.
    if (guardada.isEmpty())
        return SenhaPadrao;
    try {
        // Decifra returns a value without the prefix as it is, so the clear value is still
        // returned after being rewritten in encrypted form.
        if (!Segredo::Cifrado(guardada)) {
            // A clear value from an older installation: keep it encrypted from now on.
            ini.EscreveTexto("BancoDados", "Senha", Segredo::Cifra(guardada));
            ini.Salva();
        }
        return Segredo::Decifra(guardada);
    } catch (const std::exception& e) {
        // If encrypting or saving a clear value fails, this is logged and the clear value is still
        // returned. An encrypted value that cannot be opened becomes an ErroBanco naming the file.
        if (!Segredo::Cifrado(guardada)) {
            qCWarning(logConexao) << "Senha do banco não foi cifrada:" << e.what();
            return guardada;
        }
        throw ErroBanco(QString("A senha do banco de dados em %1 não pode ser lida: %2")
                            .arg(arquivo, QString::fromUtf8(e.what()))
                            .toStdString());
    }
}

void TFDataModuleConexao::ConfiguraConexaoLocal() {
    const ArquivoConexao arquivo(ArquivoNaPasta(ArquivoConexao::FirebirdLocal));
    // Without the local file, m_local and ServidorBD keep their earlier values.
    if (arquivo.Existe()) {
        m_local = LocalBanco::DeTexto(arquivo.Valor("Database=")).NaPasta(PastaPrograma());
        ServidorBD = arquivo.Valor("HostName=");
    }
    const QString senha = SenhaBanco();
    QSqlDatabase local = Conexao();
    BancoFirebird::Atribui(local, m_local, senha);
    QSqlDatabase balcao = ConexaoBalcao();
    // The back office gets the local settings only while it is closed. ConfiguraConexaoBalcao
    // replaces them when the back office is Firebird.
    if (!balcao.isOpen())
        BancoFirebird::Atribui(balcao, m_local, senha);
    LeGaveta();
}

void TFDataModuleConexao::LeGaveta() {
    // Copies the drawer model, port, speed and on/off flag into the system parameters, where
    // AbreGavetaPelaPorta reads the model and the speed.
    const ConfiguracaoGaveta g = ArquivoBalanca::LeGaveta(ArquivoBalanca::Caminho());
    TParametrosSistema& p = ParametrosSistema();
    p.ModeloGaveta = g.Modelo;
    p.PortaGaveta = g.Porta;
    p.VelocidadeGaveta = g.Velocidade;
    p.UsaGaveta = g.Usa;
}

void TFDataModuleConexao::Conectar(const QString& banco) {
    Conexao().close();
    ConfiguraConexaoLocal();
    QSqlDatabase local = Conexao();
    // If AbreConexao throws, Banco keeps its old value; it is set only after the connection has
    // opened.
    AbreConexao(local);
    Banco = banco;
}

void TFDataModuleConexao::ConfiguraConexaoBalcao() {
    const ArquivoConexao arquivo(ArquivoNaPasta(ArquivoConexao::FirebirdBalcao));
    // Without the back-office file, m_balcao keeps its earlier value.
    if (arquivo.Existe())
        m_balcao = LocalBanco::DeTexto(arquivo.Valor("Database=")).NaPasta(PastaPrograma());
    QSqlDatabase balcao = ConexaoBalcao();
    BancoFirebird::Atribui(balcao, m_balcao, SenhaBanco());
}

void TFDataModuleConexao::ConectarBalcao(const QString& banco) {
    ConexaoBalcao().close();
    // Only "Firebird" re-reads the back-office file. Any other value opens the connection with the
    // settings it already has, such as the local ones copied by ConfiguraConexaoLocal.
    if (banco == "Firebird")
        ConfiguraConexaoBalcao();
    QSqlDatabase balcao = ConexaoBalcao();
    AbreConexao(balcao);
    BancoBalcao = banco;

    // Runs only after a successful open.
    LeServidorBalcao();
}

void TFDataModuleConexao::LeServidorBalcao() {
    const LocalBanco lido =
        LocalBanco::DeTexto(ArquivoConexao(ArquivoNaPasta(ArquivoConexao::FirebirdBalcao)).Valor("Database="))
            .NaPasta(PastaPrograma());
    // Server "srv" with port 3050 gives "srv/3050"; without a port it is just "srv".
    ServidorBalcao = lido.servidor + (lido.porta > 0 ? "/" + QString::number(lido.porta) : QString());
    // Keeps the path up to and including its last '/': "/dados/TALVORA.FDB" gives "/dados/", and a
    // path with no '/' gives an empty folder.
    PastaDadosBalcao = lido.caminho.left(lido.caminho.lastIndexOf('/') + 1);
    // Overwrites the ServidorBD read from the local file, so the LOG and XML databases are looked
    // for on the back-office server.
    ServidorBD = ServidorBalcao;
}

void TFDataModuleConexao::Desconectar() {
    Conexao().close();
}

namespace {

LocalBanco NaPastaBalcao(const TFDataModuleConexao& m, const QString& arquivo) {
    const QString caminho = m.PastaDadosBalcao + arquivo;
    // With ServidorBD "srv/3050" and folder "/dados/", LOG.FDB becomes "srv/3050:/dados/LOG.FDB";
    // an empty ServidorBD gives the bare path.
    return LocalBanco::DeTexto(m.ServidorBD.isEmpty() ? caminho : m.ServidorBD + ":" + caminho);
}

} // namespace

QString TFDataModuleConexao::LocalBancoLOG() const {
    return NaPastaBalcao(*this, "LOG.FDB").Texto();
}
QString TFDataModuleConexao::LocalBancoXML() const {
    return NaPastaBalcao(*this, "XML.FDB").Texto();
}

void TFDataModuleConexao::ConectaBcoLOG() {
    QSqlDatabase log = ConLOG();
    log.close();
    // Only assigns the settings and leaves opening to the caller. The target depends on the
    // ServidorBD and PastaDadosBalcao set by the last ConectarBalcao, and the same holds for the
    // XML connection.
    BancoFirebird::Atribui(log, NaPastaBalcao(*this, "LOG.FDB"), SenhaBanco());
}

void TFDataModuleConexao::ConectaBcoXML() {
    QSqlDatabase xml = ConXML();
    xml.close();
    BancoFirebird::Atribui(xml, NaPastaBalcao(*this, "XML.FDB"), SenhaBanco());
}

void TFDataModuleConexao::CarregaParametrosIniciais() {
    QSqlQuery q = ExecutaSql(Conexao(), "SELECT * FROM NFCE_CONFIGURACAO");
    // An empty configuration table leaves every parameter and VersaoXSD as they were and creates
    // no folders.
    if (!q.next())
        return;
    const Linha l(q);
    TParametrosSistema& p = ParametrosSistema();
    p.TERMICA = l.Txt("TERMICA");
    p.DAVAUTO = l.Txt("DAVAUTO");
    p.RAZAOSOCIAL = l.Txt("RAZAOSOCIAL");
    p.CNPJCLIENTE = l.Txt("CNPJCLIENTE");
    p.IECLIENTE = l.Txt("IECLIENTE");
    p.ENDERECO = l.Txt("ENDERECO");
    p.BAIRRO = l.Txt("BAIRRO");
    p.CIDADE = l.Txt("CIDADE");
    p.UFEMPRESA = l.Txt("UFEMPRESA");
    p.TPTEF = l.Txt("TPTEF");
    p.TPGP = l.Txt("TPGP");
    // Without an XSD column the version is "XSD402"; a column that exists but is empty gives just
    // "XSD".
    VersaoXSD = l.Tem("XSD") ? "XSD" + l.Txt("XSD") : "XSD402";
    // The folders are made in the program folder; mkpath also succeeds when they already exist.
    for (const char* pasta : {"SERVIDOR", "REQUISICAO", "RESPOSTA"})
        QDir().mkpath(PastaPrograma() + pasta);
}

void TFDataModuleConexao::CarregaTiposPagamentoDAV() {
    QSqlQuery q = ExecutaSql(Conexao(), "SELECT ID FROM NFCE_TIPO_PAGAMENTO WHERE DAV='S'");
    QStringList ids;
    // The ids are joined with commas and no spaces; with no matching rows the result is empty.
    while (q.next())
        ids << Texto(q.value(0));
    ParametrosSistema().TiposPagamentoDAV = ids.join(',');
}

void TFDataModuleConexao::ConfiguracoesdoSistema() {
    // Reset before the query, so it reads "NAO" until Permissoes sets it, even when TBPARAMETROS
    // is empty.
    PermissoesUsuario().CK123 = "NAO";
    QSqlQuery q = ExecutaSql(ConexaoBalcao(), "SELECT * FROM TBPARAMETROS");
    // An empty table keeps every other parameter as it was.
    if (!q.next())
        return;
    const Linha l(q);
    TParametrosSistema& p = ParametrosSistema();
    p.ITEM = l.Sim("ITEM");
    p.COMANDA = l.Sim("COMANDA");
    p.CORTE = l.Sim("CORTE");
    p.CANCOBRIGATORIO = l.Sim("CANCOBRIGATORIO");
    p.PIZZAMAIOR = l.Txt("PIZZAMAIOR");
    p.IMPCOMPLEMENTO = l.Txt("IMPCOMPLEMENTO");
    p.DESCONTAICMSPIS = l.Txt("DESCONTAICMSPIS");
    p.TRANSFCOMPLETO = l.Txt("TRANSFCOMPLETO");
    p.TOUCH = l.Txt("TOUCH");
    p.PERGPDV = l.Txt("PERGPDV");
    p.USABINA = l.Txt("USABINA");
    p.DAVCOZINHA = l.Txt("DAVCOZINHA");
    p.MOSTRACONSUMO = l.Txt("MOSTRACONSUMO");
    p.BLOQMESA = l.Txt("BLOQMESA");
    p.DIVGRUPO = l.Txt("DIVGRUPO");
    p.MOSTRAREC = l.Txt("MOSTRAREC");
    p.PERGDIVIDE = l.Txt("PERGDIVIDE");
    p.PERGDESCONTO = l.Txt("PERGDESCONTO");
    p.PERGTAXA = l.Txt("PERGTAXA");
    p.PERGCOUVER = l.Txt("PERGCOUVER");
    p.COUVERART = l.Valor("COUVERART").toDouble();
    p.CONSUMACAO = Currency(l.Valor("CONSUMACAO").toDouble());
    // An empty SALTO1 is stored as "0"; PESQUISA and IMPD keep only their first character.
    p.SALTO1 = l.Txt("SALTO1").isEmpty() ? "0" : l.Txt("SALTO1");
    p.PESQUISA = l.Txt("PESQUISA").left(1);
    p.IMPD = l.Txt("IMPD").left(1);
    // A missing or non-numeric column uses the default passed here.
    p.GRID = l.Inteiro("GRID", 16774120);
    p.SELECAO = l.Inteiro("SELECAO", 16761992);
    p.XMLCatraca = l.Txt("XMLCATRACA");
    DecimaisQtde = l.Inteiro("QTDEDECIMAIS", 3);
    ObrigaGarcom = l.Sim("PREENCGARCOM");

    TFDataModule& dm = FDataModule();
    dm.Catraca = l.Sim("ATIVACATRACA");
    dm.UsarMesaComoComanda = l.Sim("MCC");
    const QString modelo = l.Txt("MODCATRACA");
    // Any other model text leaves ModeloCatraca as it was.
    if (modelo == "ctHenry" || modelo == "ctBlantech")
        dm.ModeloCatraca = modelo;

    const int vendedor = l.Inteiro("VENDEDOR", 0);
    // The seller is looked up only for a positive VENDEDOR. When no row matches, the id, code and
    // name are cleared; zero or a missing column leaves them untouched.
    if (vendedor > 0) {
        QSqlQuery v = ExecutaSql(ConexaoBalcao(), "SELECT * FROM TBVENDEDORES WHERE ID=:p1", {vendedor});
        const bool achou = v.next();
        const Linha lv(v);
        p.VendedorPadraoId = achou ? lv.Txt("ID") : QString();
        p.VendedorPadraoCodigo = p.VendedorPadraoId;
        p.VendedorPadraoNome = achou ? lv.Txt("NOME") : QString();
    }
}

void TFDataModuleConexao::Permissoes(const QString& codigoOperador) {
    bool ok = false;
    const int codigo = codigoOperador.trimmed().toInt(&ok);
    // Anything that is not a whole integer after trimming throws before the query runs.
    if (!ok)
        throw ErroBanco(("Código de operador inválido: " + codigoOperador).toStdString());
    QSqlQuery q = ExecutaSql(ConexaoBalcao(), "SELECT * FROM TBPERMISSOES WHERE IDUSUARIO=:p1", {codigo});
    TPermissoesUsuario& p = PermissoesUsuario();
    // Each row overwrites the same flags, so with several rows the last one wins; with no rows the
    // flags keep their earlier values.
    while (q.next()) {
        const Linha l(q);
        // Only "S" maps to "SIM"; anything else, missing columns included, becomes "NAO".
        auto flag = [&](const char* coluna) { return l.Txt(coluna) == "S" ? "SIM" : "NAO"; };
        p.CK173 = flag("CK173");
        p.CK174 = flag("CK174");
        p.CK176 = flag("CK176");
        p.CK177 = flag("CK177");
        p.CK120 = flag("CK120");
        p.CK121 = flag("CK121");
        p.CK122 = flag("CK122");
        p.CK123 = flag("CK123");
    }
}

void TFDataModuleConexao::BaixaEmissorCOntingencia() {
    try {
        const QString pasta = PastaPrograma();
        // When EmissorContingencia.exe is present, nothing else is done.
        if (QFile::exists(pasta + "EmissorContingencia.exe"))
            return;
        // Otherwise each process name gets three end requests, the numbered copy is deleted, and
        // its autostart entry in the user's configuration folder is removed; failed deletes are
        // only logged.
        for (int i = 0; i < 3; ++i)
            FinalizaProcesso("EmissorContingencia.exe");
        for (int i = 0; i < 3; ++i)
            FinalizaProcesso("EmissorContingencia1.exe");
        if (QFile::exists(pasta + "EmissorContingencia1.exe") &&
            !QFile::remove(pasta + "EmissorContingencia1.exe"))
            qCWarning(logConexao) << "Não foi possível apagar EmissorContingencia1.exe";
        const QString autostart = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
                                  "/autostart/Emissor_Contingencia.desktop";
        if (QFile::exists(autostart) && !QFile::remove(autostart))
            qCWarning(logConexao) << "Não foi possível remover" << autostart;
    } catch (const std::exception& e) {
        // Exceptions are logged and not passed on.
        qCWarning(logConexao) << "BaixaEmissorCOntingencia:" << e.what();
    }
}

namespace {

QDate LeDataAtualizacao(const QString& texto) {
    const QString t = texto.trimmed();
    // The two-digit day and month form is tried first, then the single-digit form; text that
    // matches neither gives an invalid date.
    for (const char* formato : {"dd/MM/yyyy", "d/M/yyyy"})
        if (const QDate d = QDate::fromString(t, QLatin1String(formato)); d.isValid())
            return d;
    return {};
}

} // namespace

bool TFDataModuleConexao::VerificaAtualizacao() {
    const ArquivoIni ini(PastaPrograma() + "Atualizacao.ini");
    const auto naPasta = [](const QString& valor) {
        return QDir::isAbsolutePath(valor) ? valor : PastaPrograma() + valor;
    };
    // Both the version file and the update folder default to names in the program folder, and a
    // relative value from Atualizacao.ini is resolved there too.
    const QString arquivoVersao = naPasta(ini.LeTexto("Atualizacao", "ArquivoVersao", "Atualiza.dll"));
    const QString relacao =
        QDir(naPasta(ini.LeTexto("Atualizacao", "PastaAtualizacao", "Atualizacao"))).filePath("Relacao.txt");
    bool existe = false;
    QStringList instalada = LeArquivoTexto(arquivoVersao, &existe);
    if (!existe) {
        // A missing version file is created with a fixed first line. If writing it fails, that is
        // logged and the comparison still uses that line.
        instalada = {"01/01/1839"};
        try {
            GravaArquivoTexto(arquivoVersao, instalada);
        } catch (const std::exception& e) {
            qCWarning(logConexao) << "Atualização:" << e.what();
        }
    }
    const QStringList disponivel = LeArquivoTexto(relacao, &existe);
    // Without the list there is no update.
    if (!existe)
        return false;
    // The installed date is the first '|' field of the version file's first line. The available
    // date is the second field of the list's first line, so the line "a|b" yields b.
    const QDate dataInstalada = LeDataAtualizacao(instalada.value(0).section(u'|', 0, 0));
    const QDate dataDisponivel = LeDataAtualizacao(disponivel.value(0).section(u'|', 1, 1));
    // An unreadable date in either file is logged and reported as no update.
    if (!dataInstalada.isValid() || !dataDisponivel.isValid()) {
        qCWarning(logConexao).noquote()
            << "Atualização: data ilegível em" << arquivoVersao << "ou" << relacao;
        return false;
    }
    // Only a strictly later date counts: equal dates mean the installation is up to date.
    return dataDisponivel > dataInstalada;
}
