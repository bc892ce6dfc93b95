/*
 * Stores and reads fiscal XML documents in table TBXML through a Firebird connection opened for
 * each call. Each stored document is also copied into a subfolder of the share folder and mailed.
 * GravaXMLBanco normalises the key with Limpa and writes inside a transaction confirmed before the
 * connection closes. The copy runs only afterwards, so a database failure throws before any file
 * is written. The copy and the e-mail log their failures instead of reporting them to the caller.
 */
#include "fiscal/XMLBanco.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/ArquivoIni.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/Transacao.h"
#include "platform/rede/EnvioEmail.h"

#include <QAtomicInt>
#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace XMLBanco {

namespace {

// A connection of its own to XML.FDB, closed and removed when it goes away.
class ConexaoXML {
public:
    // Each instance registers its connection under a name from an atomic counter (XMLBanco0,
    // XMLBanco1, and so on). Calls on different threads, or nested calls, therefore do not share
    // one registration. An open failure throws with the database path and the driver error.
    ConexaoXML() {
        static QAtomicInt contador;
        m_nome = QStringLiteral("XMLBanco%1").arg(contador.fetchAndAddRelaxed(1));
        m_banco = QSqlDatabase::addDatabase(QStringLiteral("QIBASE"), m_nome);
        const TFDataModuleConexao& dm = FDataModuleConexao();
        BancoFirebird::Atribui(m_banco, LocalBanco::DeTexto(dm.LocalBancoXML()), dm.SenhaBanco());
        if (!m_banco.open())
            throw std::runtime_error(QStringLiteral("Não foi possível abrir o banco de XML (%1): %2")
                                         .arg(dm.LocalBancoXML(), m_banco.lastError().text())
                                         .toStdString());
    }
    // The handle is reset before removeDatabase because Qt cannot cleanly remove a connection that
    // a QSqlDatabase object still refers to.
    ~ConexaoXML() {
        m_banco.close();
        m_banco = QSqlDatabase();
        QSqlDatabase::removeDatabase(m_nome);
    }
    QSqlDatabase& Banco() { return m_banco; }

private:
    QString m_nome;
    QSqlDatabase m_banco;
};

void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// Upper-casing first lets the case-sensitive removals match any spelling of the suffix. Example: "
// abc-procNFe.xml" becomes "ABC".
QString Limpa(const QString& chave) {
    return chave.trimmed()
        .toUpper()
        .remove(QStringLiteral("-PROCNFE.XML"))
        .remove(QStringLiteral("-NFE.XML"));
}

// Subject and body name the note by the key's number (characters 26–34) and series (23–25).
void EnviaEmail(const QString& chave, const QString& arquivo) {
    // Nothing is sent when EMAILNFCE is blank. The first address goes in To. When there are more,
    // the whole list, the first included, goes in blind copy. The attachment is added only when
    // the copy exists. A failure is logged and not retried.
    const QString destinatarios = FDataModule().EmailNFe.EMAILNFCE.trimmed();
    if (destinatarios.isEmpty())
        return;
    try {
        QStringList enderecos;
        for (const QString& e : destinatarios.split(u';', Qt::SkipEmptyParts))
            enderecos << e.trimmed();
        const QString numero = chave.mid(25, 9);
        const QString serie = chave.mid(22, 3);
        Rede::MensagemEmail m;
        m.remetente = FDataModule().EmailNFe.NFEUSUARIO;
        m.para = {enderecos.first()};
        if (enderecos.size() > 1)
            m.copiaOculta = enderecos;
        m.assunto = QStringLiteral("NFC-e nº ") + numero + QStringLiteral(" - Serie: ") + serie;
        m.corpo = QStringLiteral("Envio da NFC-e nº") + numero + QStringLiteral(" - Serie: ") + serie +
                  QStringLiteral("\r\nChave: ") + chave;
        m.confirmacaoLeitura = true;
        if (QFile::exists(arquivo))
            m.anexos.append(Rede::Anexo::DeArquivo(arquivo));
        FDataModule().ACBrMail1.Envia(m);
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "E-mail do XML" << chave << "não enviado:" << e.what();
    }
}

// QSaveFile replaces the file under its final name only on commit. A failure to create the folder,
// open, write every byte or commit is logged, and the e-mail is skipped.
void CopiaCompartilhada(const QString& subpasta, const QString& nome, const QByteArray& xml,
                        const QString& chave) {
    const QString pasta = PastaServidor() + QStringLiteral("NFCe/") + subpasta + u'/';
    const QString arquivo = pasta + nome;
    QSaveFile f(arquivo);
    if (!QDir().mkpath(pasta) || !f.open(QIODevice::WriteOnly) || f.write(xml) != xml.size() || !f.commit()) {
        qCWarning(logFiscal) << "Cópia do XML" << chave << "não gravada em" << arquivo;
        return;
    }
    EnviaEmail(chave, arquivo);
}

} // namespace

// The enumerator names are the texts stored in TIPO. A value outside the switch gives an empty
// string.
QString Nome(Tipo tipo) {
    switch (tipo) {
    case Tipo::tpNfce:
        return QStringLiteral("tpNfce");
    case Tipo::tpSat:
        return QStringLiteral("tpSat");
    case Tipo::tpNfceCanc:
        return QStringLiteral("tpNfceCanc");
    case Tipo::tpSatCanc:
        return QStringLiteral("tpSatCanc");
    case Tipo::tpInutilizacao:
        return QStringLiteral("tpInutilizacao");
    }
    return {};
}

// Same scheme for MOVIMENTO: the enumerator's name, or empty for a value outside the switch.
QString Nome(Movimento movimento) {
    switch (movimento) {
    case Movimento::TmEntrada:
        return QStringLiteral("TmEntrada");
    case Movimento::TmSaida:
        return QStringLiteral("TmSaida");
    case Movimento::TmCancela:
        return QStringLiteral("TmCancela");
    }
    return {};
}

// A relative setting is placed under PastaPrograma. Example: "Compart" becomes PastaPrograma() +
// "Compart/". The result always ends with a slash.
QString PastaServidor() {
    QString pasta = ArquivoIni::Le(PastaPrograma() + QStringLiteral("PARAM.ini"), QStringLiteral("SEFAZ"),
                                   QStringLiteral("PastaServidor"))
                        .trimmed();
    if (pasta.isEmpty())
        pasta = PastaPrograma() + QStringLiteral("RAIZ/");
    else if (QDir::isRelativePath(pasta))
        pasta = PastaPrograma() + pasta;
    return pasta.endsWith(u'/') ? pasta : pasta + u'/';
}

void GravaXMLBanco(Movimento movimento, const QString& chaveInformada, const QByteArray& xml, Tipo tipo,
                   const QDate& data) {
    const QString chave = Limpa(chaveInformada);
    {
        // The connection is declared first, so the query and the transaction are destroyed before
        // it closes. The block ends the connection before the share copy starts.
        ConexaoXML conexao;
        Transacao transacao(conexao.Banco());
        QSqlQuery q(conexao.Banco());
        // Cancellations only update XMLCANC of an existing row. With no row for the key, the
        // update changes nothing and raises no error.
        if (tipo == Tipo::tpNfceCanc || tipo == Tipo::tpSatCanc) {
            q.prepare(QStringLiteral("UPDATE TBXML SET XMLCANC=:p4 WHERE CHAVE=:p2"));
            q.bindValue(QStringLiteral(":p4"), xml);
            q.bindValue(QStringLiteral(":p2"), chave);
            Executa(q);
        } else {
            // Other types delete the key's row and insert a new one. A repeated store keeps one
            // row and drops any XMLCANC stored before.
            q.prepare(QStringLiteral("DELETE FROM TBXML WHERE CHAVE=:p1"));
            q.bindValue(QStringLiteral(":p1"), chave);
            Executa(q);
            q.prepare(QStringLiteral(
                "INSERT INTO TBXML (DATA,CHAVE,XML,TIPO,MOVIMENTO) VALUES (:p1,:p2,:p4,:p5,:p6)"));
            q.bindValue(QStringLiteral(":p1"), data);
            q.bindValue(QStringLiteral(":p2"), chave);
            q.bindValue(QStringLiteral(":p4"), xml);
            q.bindValue(QStringLiteral(":p5"), Nome(tipo));
            q.bindValue(QStringLiteral(":p6"), Nome(movimento));
            Executa(q);
        }
        transacao.Confirma();
    }
    // Notes and CF-e, voidings and cancellations each get their own subfolder and file suffix
    // after the key.
    switch (tipo) {
    case Tipo::tpNfce:
    case Tipo::tpSat:
        CopiaCompartilhada(QStringLiteral("XmlsEmitidos"), chave + QStringLiteral("-ProcNfe.xml"), xml,
                           chave);
        break;
    case Tipo::tpInutilizacao:
        CopiaCompartilhada(QStringLiteral("XmlsInutilizados"), chave + QStringLiteral("-procInutNFe.xml"),
                           xml, chave);
        break;
    case Tipo::tpNfceCanc:
    case Tipo::tpSatCanc:
        CopiaCompartilhada(QStringLiteral("XmlsCancelados"), chave + QStringLiteral("-procEventoNFe.xml"),
                           xml, chave);
        break;
    }
}

// Column 0 is XML and column 1 is XMLCANC, by their order in the SELECT. A missing key gives an
// empty array, and so does a null column.
QByteArray LeXMLBanco(const QString& chave, Tipo tipo) {
    ConexaoXML conexao;
    QSqlQuery q(conexao.Banco());
    q.prepare(QStringLiteral("SELECT XML,XMLCANC,XMLENC FROM TBXML WHERE CHAVE=:p1"));
    q.bindValue(QStringLiteral(":p1"), Limpa(chave));
    Executa(q);
    if (!q.next())
        return {};
    const bool cancelamento = tipo == Tipo::tpNfceCanc || tipo == Tipo::tpSatCanc;
    return q.value(cancelamento ? 1 : 0).toByteArray();
}

} // namespace XMLBanco
