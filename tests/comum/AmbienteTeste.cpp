#include "AmbienteTeste.h"

#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QDir>
#include <QFile>
#include <QSqlError>
#include <QSqlQuery>
#include <map>

namespace {

const char* const SenhaTeste = "plumbfern";

// Databases are built once per test program and copied for each test.
QString Modelo(const QString& nome, const QStringList& pastas) {
    static QTemporaryDir modelos;
    static std::map<QString, QString> prontos;
    const auto pronto = prontos.find(nome);
    if (pronto != prontos.end())
        return pronto->second;
    const QString caminho = modelos.filePath(nome + ".fdb");
    BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(caminho), SenhaTeste, pastas);
    prontos[nome] = caminho;
    return caminho;
}

void Copia(const QString& origem, const QString& destino) {
    QFile::remove(destino);
    if (!QFile::copy(origem, destino))
        throw std::runtime_error(("Não foi possível copiar " + origem).toStdString());
    QFile::setPermissions(destino, QFile::ReadOwner | QFile::WriteOwner | QFile::ReadGroup | QFile::WriteGroup);
}

void EscreveArquivoConexao(const QString& arquivo, const QString& banco) {
    QFile f(arquivo);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Text))
        throw std::runtime_error(("Não foi possível escrever " + arquivo).toStdString());
    f.write(QString("DriverName=Firebird\nHostName=\nDatabase=%1\nUser_Name=sysdba\n").arg(banco).toUtf8());
}

QSqlQuery Prepara(QSqlDatabase banco, const QString& sql, const QVariantList& valores) {
    QSqlQuery q(banco);
    q.prepare(sql);
    for (int i = 0; i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    return q;
}

} // namespace

AmbienteTeste::AmbienteTeste(Dados dados, bool conecta) {
    const bool demo = dados == Dados::Demo;
    const QString local = demo ? Modelo("local_demo", {":/db/local", ":/db/demo/local"}) : Modelo("local", {":/db/local"});
    const QString balcao = demo ? Modelo("balcao_demo", {":/db/backoffice", ":/db/demo/backoffice"})
                                : Modelo("balcao", {":/db/backoffice"});
    QDir().mkpath(m_pasta.filePath("DADOS"));
    Copia(local, CaminhoLocal());
    Copia(balcao, CaminhoBalcao());
    EscreveArquivoConexao(m_pasta.filePath("Firebird_DBExpress_conn.txt"), CaminhoLocal());
    EscreveArquivoConexao(m_pasta.filePath("Firebird_Balcao_conn.txt"), CaminhoBalcao());

    contexto = std::make_unique<Contexto>(m_pasta.path(), interacao, relogio);
    if (conecta) {
        FDataModuleConexao().Conectar("Firebird");
        FDataModuleConexao().ConectarBalcao("Firebird");
    }
}

AmbienteTeste::~AmbienteTeste() { contexto.reset(); }

QString AmbienteTeste::Pasta() const { return m_pasta.path() + "/"; }
QString AmbienteTeste::CaminhoLocal() const { return m_pasta.filePath("DADOS/SAT.FDB"); }
QString AmbienteTeste::CaminhoBalcao() const { return m_pasta.filePath("DADOS/TALVORA.FDB"); }
QSqlDatabase AmbienteTeste::Local() const { return FDataModuleConexao().Conexao(); }
QSqlDatabase AmbienteTeste::Balcao() const { return FDataModuleConexao().ConexaoBalcao(); }

void AmbienteTeste::Executa(QSqlDatabase banco, const QString& sql, const QVariantList& valores) const {
    QSqlQuery q = Prepara(banco, sql, valores);
    if (!q.exec())
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
}

QVariant AmbienteTeste::Valor(QSqlDatabase banco, const QString& sql, const QVariantList& valores) const {
    QSqlQuery q = Prepara(banco, sql, valores);
    if (!q.exec()) {
        ADD_FAILURE() << sql.toStdString() << ": " << q.lastError().text().toStdString();
        return {};
    }
    return q.next() ? q.value(0) : QVariant();
}
