/*
 * Edits connection files line by line in memory and writes them back whole with GravaArquivoTexto.
 * Also builds the Firebird parameter lines that such a file holds.
 */
#include "config/ArquivoConexao.h"

#include "config/ArquivoIni.h"

ArquivoConexao::ArquivoConexao(const QString& caminho) : m_caminho(caminho) {
    m_linhas = LeArquivoTexto(caminho, &m_existe);
}

QString ArquivoConexao::Valor(const QString& chave) const {
    // With chave "Database=", the line "Database= /d/x.fdb" yields "/d/x.fdb"; only the first
    // matching line counts.
    for (const QString& linha : m_linhas)
        if (linha.startsWith(chave))
            return linha.mid(chave.size()).trimmed();
    return {};
}

void ArquivoConexao::DefineValor(const QString& chave, const QString& valor) {
    for (QString& linha : m_linhas)
        if (linha.startsWith(chave)) {
            // The whole line is rebuilt, so any spacing after the key is lost.
            linha = chave + valor;
            return;
        }
    m_linhas << chave + valor;
}

void ArquivoConexao::Salva() const {
    GravaArquivoTexto(m_caminho, m_linhas);
}

QStringList ParametrosFirebird(const LocalBanco& local, const QString& senha, bool comSenha) {
    QString servidor = local.servidor;
    // servidor "srv" with porta 3051 gives "HostName=srv/3051"; porta 0 leaves the bare server
    // name.
    if (local.porta > 0)
        servidor += "/" + QString::number(local.porta);
    QStringList p{"DriverName=Firebird", "HostName=" + servidor, "Database=" + local.Texto(),
                  "RoleName=RoleName", "User_Name=sysdba"};
    if (comSenha)
        p << "Password=" + senha;
    p << "ServerCharSet=win1252"
      << "SQLDialect=3"
      << "ErrorResourceFile=LocaleCode=0000"
      << "ErrorResourceFile=BlobSize=-1"
      << "CommitRetain=False"
      << "WaitOnLocks=True"
      << "IsolationLevel=ReadCommitted"
      << "Trim Char=true"
      << "ConnectionName=FBConnection"
      << "GetDriverFunc=getSQLDriverINTERBASE"
      << "LibraryName=QIBASE"
      << "VendorLib=libfbclient.so.2";
    return p;
}
