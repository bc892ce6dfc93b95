#include "config/TFDataModuleConexao.h"

#include "app/Contexto.h"
#include "config/BancoFirebird.h"

#include <QFile>
#include <QTextStream>

namespace {

// The value of the first line that starts with `chave` in a connection file.
QString ValorArquivoConexao(const QString& arquivo, const QString& chave) {
    QFile f(PastaPrograma() + arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QTextStream in(&f);
    while (!in.atEnd()) {
        const QString linha = in.readLine();
        if (linha.startsWith(chave))
            return linha.mid(chave.size()).trimmed();
    }
    return {};
}

} // namespace

TFDataModuleConexao::TFDataModuleConexao() = default;

TFDataModuleConexao::~TFDataModuleConexao() {
    for (const char* nome : {NomeConexao, NomeConexaoBalcao, NomeConLOG, NomeConXML}) {
        if (QSqlDatabase::contains(nome)) {
            QSqlDatabase::database(nome, false).close();
            QSqlDatabase::removeDatabase(nome);
        }
    }
}

QSqlDatabase TFDataModuleConexao::Conexao() const { return QSqlDatabase::database(NomeConexao, false); }
QSqlDatabase TFDataModuleConexao::ConexaoBalcao() const { return QSqlDatabase::database(NomeConexaoBalcao, false); }
QSqlDatabase TFDataModuleConexao::ConLOG() const { return QSqlDatabase::database(NomeConLOG, false); }
QSqlDatabase TFDataModuleConexao::ConXML() const { return QSqlDatabase::database(NomeConXML, false); }

QString TFDataModuleConexao::SenhaBanco() const { return "plumbfern"; }

void TFDataModuleConexao::Conectar(const QString& banco) {
    const LocalBanco local = LocalBanco::DeTexto(ValorArquivoConexao("Firebird_DBExpress_conn.txt", "Database="));
    ServidorBD = local.servidor;
    BancoFirebird::Abre(NomeConexao, local, SenhaBanco());
    Banco = banco;
}

void TFDataModuleConexao::ConectarBalcao(const QString& banco) {
    const LocalBanco local = LocalBanco::DeTexto(ValorArquivoConexao("Firebird_Balcao_conn.txt", "Database="));
    BancoFirebird::Abre(NomeConexaoBalcao, local, SenhaBanco());
    BancoBalcao = banco;
    ServidorBalcao = local.servidor;
    PastaDadosBalcao = local.caminho.left(local.caminho.lastIndexOf('/') + 1);
    ServidorBD = ServidorBalcao;
}

void TFDataModuleConexao::Desconectar() { Conexao().close(); }

namespace {

QString LocalNaPastaBalcao(const TFDataModuleConexao& m, const QString& arquivo) {
    LocalBanco local;
    local.servidor = m.ServidorBD;
    local.caminho = m.PastaDadosBalcao + arquivo;
    return local.Texto();
}

void Atribui(const char* nome, const QString& local, const QString& senha) {
    QSqlDatabase banco = QSqlDatabase::contains(nome) ? QSqlDatabase::database(nome, false)
                                                      : QSqlDatabase::addDatabase("QIBASE", nome);
    banco.close();
    const LocalBanco l = LocalBanco::DeTexto(local);
    banco.setHostName(l.servidor);
    banco.setPort(l.porta > 0 ? l.porta : -1);
    banco.setDatabaseName(l.caminho);
    banco.setUserName(BancoFirebird::UsuarioPadrao);
    banco.setPassword(senha);
    banco.setConnectOptions("ISC_DPB_LC_CTYPE=UTF8");
}

} // namespace

QString TFDataModuleConexao::LocalBancoLOG() const { return LocalNaPastaBalcao(*this, "LOG.FDB"); }
QString TFDataModuleConexao::LocalBancoXML() const { return LocalNaPastaBalcao(*this, "XML.FDB"); }
void TFDataModuleConexao::ConectaBcoLOG() { Atribui(NomeConLOG, LocalBancoLOG(), SenhaBanco()); }
void TFDataModuleConexao::ConectaBcoXML() { Atribui(NomeConXML, LocalBancoXML(), SenhaBanco()); }
