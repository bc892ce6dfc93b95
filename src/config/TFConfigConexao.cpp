/*
 * Drives the connection settings screen. FormShow loads each tab's server and path from its
 * Firebird connection file. The Define setters change one tab and emit Alterada. TestarConexao
 * opens a connection with the tab's values, and Confirma writes the connection files and the
 * engine choice into Conexao.ini. A successful test sets m_confirmaHabilitado, which Confirma
 * requires and FormShow clears, so nothing is saved until a test in this showing has opened a
 * connection. AbaDoValor and LocalDaAba convert between a stored Database= value and the server
 * and path fields.
 */
#include "config/TFConfigConexao.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "config/ArquivoConexao.h"
#include "config/ArquivoIni.h"
#include "config/Segredo.h"
#include "config/TFDataModuleConexao.h"

#include <QLoggingCategory>
#include <QSqlError>

Q_LOGGING_CATEGORY(logConfigConexao, "pdv.configconexao")

namespace {

// Shows a message with only an Ok button; erro turns on the red title and the highlight used for
// failures.
void Aviso(const QString& mensagem, const QString& titulo, bool erro) {
    JanelaPergunta j;
    j.titulo = titulo;
    j.mensagem = mensagem;
    j.textoOk = "&Ok";
    j.cancelarVisivel = false;
    j.tituloVermelho = erro;
    j.destaque = erro;
    GetInteracao().ExibePergunta(j);
}

} // namespace

TFConfigConexao::TFConfigConexao(QObject* pai) : TelaConfirmacao(pai) {}

// The server is the text before the first colon of the trimmed value, so "srv:/dados/x.fdb" gives
// Servidor "srv"; the path comes from LocalBanco's own parsing. An embedded value leaves Servidor
// at its default "localhost".
TFConfigConexao::Aba TFConfigConexao::AbaDoValor(const QString& database) {
    Aba aba;
    const LocalBanco local = LocalBanco::DeTexto(database);
    aba.Remota = !local.Embarcado();
    if (aba.Remota) {
        const int dois = database.trimmed().indexOf(':');
        aba.Servidor = database.trimmed().left(dois);
    }
    aba.BancoDados = local.caminho;
    return aba;
}

// Inverse of AbaDoValor: a local tab stores just the trimmed path, and a remote one stores
// "server:path" with both parts trimmed.
LocalBanco TFConfigConexao::LocalDaAba(const Aba& aba) {
    if (!aba.Remota)
        return LocalBanco::DeTexto(aba.BancoDados.trimmed());
    return LocalBanco::DeTexto(aba.Servidor.trimmed() + ":" + aba.BancoDados.trimmed());
}

// Any index other than AbaLocal selects the back-office file, here and in ArquivoMySQL.
QString TFConfigConexao::ArquivoFirebird(int i) const {
    return PastaPrograma() + (i == AbaLocal ? ArquivoConexao::FirebirdLocal : ArquivoConexao::FirebirdBalcao);
}

QString TFConfigConexao::ArquivoMySQL(int i) const {
    return PastaPrograma() + (i == AbaLocal ? ArquivoConexao::MySQLLocal : ArquivoConexao::MySQLBalcao);
}

void TFConfigConexao::FormShow() {
    // These paths are used when a tab's file is missing or yields an empty path; index 0 is the
    // local tab, 1 the back office.
    const QString padrao[] = {PastaPrograma() + "DADOS/SAT.FDB", PastaPrograma() + "DADOS/TALVORA.FDB"};
    for (int i : {AbaLocal, AbaBalcao}) {
        const ArquivoConexao arquivo(ArquivoFirebird(i));
        const QString valor = arquivo.Valor("Database=");
        // A fresh Aba, and one built by AbaDoValor, always carries Sgbd "FIREBIRD", so the engine
        // saved in Conexao.ini is not shown back here.
        m_abas[i] = valor.isEmpty() ? Aba{} : AbaDoValor(valor);
        if (m_abas[i].BancoDados.isEmpty())
            m_abas[i].BancoDados = padrao[i];
    }
    // A new successful test is required before Confirma saves anything.
    m_confirmaHabilitado = false;
    DefineFoco("Servidor0");
}

void TFConfigConexao::DefineSgbd(int i, const QString& sgbd) {
    // at() throws std::out_of_range for an index other than 0 or 1; any engine text other than
    // MYSQL, in any letter case, becomes FIREBIRD.
    m_abas.at(i).Sgbd = sgbd.toUpper() == "MYSQL" ? "MYSQL" : "FIREBIRD";
    emit Alterada();
}

void TFConfigConexao::DefineRemota(int i, bool remota) {
    m_abas.at(i).Remota = remota;
    // Switching to local resets the server to "localhost"; switching to remote keeps whatever
    // server was already there.
    if (!remota)
        m_abas[i].Servidor = "localhost";
    emit Alterada();
}

void TFConfigConexao::DefineServidor(int i, const QString& servidor) {
    m_abas.at(i).Servidor = servidor;
    emit Alterada();
}

void TFConfigConexao::DefineBancoDados(int i, const QString& banco) {
    m_abas.at(i).BancoDados = banco;
    emit Alterada();
}

void TFConfigConexao::EscolheBancoDados(int i) {
    const QString arquivo =
        GetInteracao().EscolheArquivo("Banco de Dados", "Fdb (*.FDB *.fdb)", m_abas.at(i).BancoDados, false);
    // An empty name means the file dialog was cancelled, and the tab is left unchanged.
    if (!arquivo.isEmpty())
        DefineBancoDados(i, arquivo);
}

void TFConfigConexao::TestaFirebird(int i) {
    TFDataModuleConexao& dm = FDataModuleConexao();
    // The test runs on the program's shared connection itself, so the new settings stay assigned
    // to it afterwards; closing it first lets them take effect.
    QSqlDatabase banco = i == AbaLocal ? dm.Conexao() : dm.ConexaoBalcao();
    banco.close();
    // SenhaBanco may rewrite Conexao.ini to encrypt a clear password before returning it.
    const QString senha = dm.SenhaBanco();
    // a relative path is kept as typed in the file and opened in the installation folder
    BancoFirebird::Atribui(banco, LocalDaAba(m_abas[i]).NaPasta(PastaPrograma()), senha);
    AbreConexao(banco);
}

void TFConfigConexao::TestaMySQL(int i) {
    const ArquivoConexao arquivo(ArquivoMySQL(i));
    // Each tab gets one named connection, "MySQLConnection0" or "MySQLConnection1", which is
    // created on the first test and reused after that.
    const QString nome = QString("MySQLConnection%1").arg(i);
    QSqlDatabase banco = QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false)
                                                      : QSqlDatabase::addDatabase("QMYSQL", nome);
    banco.close();
    banco.setHostName(m_abas[i].Servidor.trimmed());
    banco.setDatabaseName(m_abas[i].BancoDados.trimmed());
    // The user and password come from the tab's MySQL file, not from the screen. Decifra throws
    // ErroSegredo for an encrypted value this machine's key cannot open, and TestarConexao reports
    // that like a failed connection.
    banco.setUserName(arquivo.Valor("User_Name="));
    banco.setPassword(Segredo::Decifra(arquivo.Valor("Password=")));
    if (!banco.isValid() || !banco.open())
        throw ErroBanco(banco.lastError().text().toStdString());
}

bool TFConfigConexao::TestarConexao(int i) {
    try {
        if (m_abas.at(i).Sgbd == "MYSQL")
            TestaMySQL(i);
        else
            TestaFirebird(i);
    } catch (const std::exception& e) {
        // Any std::exception from either test ends here: it is logged and shown with its text, and
        // confirmation stays as it was.
        qCWarning(logConfigConexao) << "Teste de conexão:" << e.what();
        Aviso("Falha na Conexão!\n\n" + QString::fromUtf8(e.what()), "Aviso do sistema", true);
        return false;
    }
    // This stays true until FormShow runs again, even if the tab is edited after the test.
    m_confirmaHabilitado = true;
    emit Alterada();
    Aviso("Conexão realizada com sucesso!", "Informação do Sistema", false);
    return true;
}

void TFConfigConexao::Salva(int i) {
    const Aba& aba = m_abas[i];
    // For MySQL only host and database are written; the user and password already in that file are
    // kept.
    if (aba.Sgbd == "MYSQL") {
        ArquivoConexao arquivo(ArquivoMySQL(i));
        arquivo.DefineValor("HostName=", aba.Servidor.trimmed());
        arquivo.DefineValor("Database=", aba.BancoDados.trimmed());
        arquivo.Salva();
        return;
    }
    ArquivoConexao arquivo(ArquivoFirebird(i));
    const LocalBanco local = LocalDaAba(aba);
    // A new Firebird file is written with the full parameter set; an existing one keeps its other
    // lines and only Database= is replaced.
    if (!arquivo.Existe())
        arquivo.DefineLinhas(ParametrosFirebird(local, QString(), false));
    else
        arquivo.DefineValor("Database=", local.Texto());
    arquivo.Salva();
}

void TFConfigConexao::Confirma() {
    // Confirma does nothing until a connection test has succeeded.
    if (!m_confirmaHabilitado)
        return;
    // Only the local tab is checked; an empty back-office server or path is saved as it is.
    if (m_abas[AbaLocal].Servidor.trimmed().isEmpty()) {
        Aviso("Informe o Nome ou IP do Servidor!", "Aviso do sistema", false);
        DefineFoco("Servidor0");
        return;
    }
    if (m_abas[AbaLocal].BancoDados.trimmed().isEmpty()) {
        Aviso("Informe o caminho do banco de dados!", "Aviso do sistema", false);
        DefineFoco("Banco0");
        return;
    }
    // The files are written in the order local, back office, Conexao.ini. An error in a later file
    // leaves the earlier ones saved, shows the message and keeps the screen open.
    try {
        Salva(AbaLocal);
        Salva(AbaBalcao);
        ArquivoIni ini(PastaPrograma() + "Conexao.ini");
        ini.EscreveTexto("SGBD", "BD", m_abas[AbaLocal].Sgbd);
        ini.EscreveTexto("SGBD", "BDBalcao", m_abas[AbaBalcao].Sgbd);
        ini.Salva();
    } catch (const std::exception& e) {
        Aviso(QString::fromUtf8(e.what()), "Aviso do sistema", true);
        return;
    }
    Fecha(mrOk);
}
