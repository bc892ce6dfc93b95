/*
 * Asks the manufacturer's service for the NFE schema version and installs that version when its
 * folder does not exist yet. The package is downloaded through the cloud storage settings into the
 * folder, unpacked and checked, then the version is recorded in NFCE_CONFIGURACAO and the fiscal
 * emitter is reconfigured. Failures along the way empty the version's folder and end as a log line
 * in AtualizaSchemas.
 */
#include "schema/AtualizacaoSchemas.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/EmissorFiscal.h"
#include "platform/nfe/EsquemaNFe.h"
#include "platform/rede/ErroRede.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <stdexcept>

Q_LOGGING_CATEGORY(logSchemas, "pdv.schemas")

namespace {

// The version names a folder: plain letters, digits, points, hyphens and underscores only.
bool VersaoValida(const QString& versao) {
    // At most 20 characters: '4.00' passes, while 'a/b' and '1..2' do not. The version becomes
    // part of a folder path, so a slash or '..' is refused.
    static const QRegularExpression padrao(QStringLiteral("^[A-Za-z0-9_.-]{1,20}$"));
    return padrao.match(versao).hasMatch() && !versao.contains(QLatin1String(".."));
}

void Esvazia(const QString& pasta) {
    QDir dir(pasta);
    // Hidden entries are included, and a symbolic link to a folder is removed as a link, not
    // followed.
    for (const QFileInfo& item : dir.entryInfoList(QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden)) {
        if (item.isDir() && !item.isSymLink())
            QDir(item.absoluteFilePath()).removeRecursively();
        else
            QFile::remove(item.absoluteFilePath());
    }
}

// Downloads and unpacks the package into `pasta`; true when the version may be recorded.
bool InstalaPacote(const QString& pasta) {
    TFDataModule& modulo = FDataModule();
    modulo.ConfiguraDropBox();
    const QString zip = pasta + QStringLiteral("xsd.zip");
    // Without a client ID no download is tried, and a download error is only logged. In both cases
    // the install then depends on whether xsd.zip exists.
    if (!modulo.QvDropBox1.ClientID.isEmpty()) {
        try {
            modulo.QvDropBox1.Download(PacoteSchemasNFe, zip);
        } catch (const Rede::ErroRede& erro) {
            qCWarning(logSchemas).noquote() << erro.Mensagem();
        }
    } else {
        qCInfo(logSchemas) << "sem credenciais da nuvem: pacote de schemas não baixado";
    }
    if (!QFile::exists(zip))
        return false;
    DescompactaZip(zip, pasta);
    // A non-empty text from EsquemaNFe::Confere throws, which AtualizaTipo turns into an emptied
    // folder.
    const QString problema = EsquemaNFe::Confere(pasta);
    if (!problema.isEmpty())
        throw std::runtime_error(("Pacote de schemas com defeito: " + problema).toStdString());
    return true;
}

void Registra(const QString& versao) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    // Sets XSD in every row of NFCE_CONFIGURACAO.
    q.prepare(QStringLiteral("UPDATE NFCE_CONFIGURACAO SET XSD=:p1"));
    q.bindValue(QStringLiteral(":p1"), versao);
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

void AtualizaTipo(const ServicoSchemas& servico, const QString& tipo) {
    const VersaoSchemas v = servico.ConsultaXSD(tipo);
    // A Codigo other than 200 leaves the schemas as they are.
    if (v.Codigo != 200)
        return;
    if (!VersaoValida(v.Versao)) {
        qCWarning(logSchemas).noquote() << "versão de schemas recusada:" << v.Versao.left(40);
        return;
    }
    const QString pasta = PastaPrograma() + QStringLiteral("Vendas/XSD") + v.Versao + u'/';
    // An existing folder counts as installed, and nothing is downloaded.
    if (QDir(pasta).exists())
        return;
    if (!QDir().mkpath(pasta))
        throw std::runtime_error(("Não foi possível criar a pasta " + pasta).toStdString());
    ExibeStatus(QStringLiteral("Aguarde !"), QStringLiteral("Baixando Schemas NFC-e da SEFAZ."), true);
    try {
        // When no package could be obtained, the folder is emptied and the function returns
        // without error. An exception also empties the folder and then goes on to AtualizaSchemas.
        if (!InstalaPacote(pasta)) {
            Esvazia(pasta);
            ExibeStatus({}, {}, false);
            return;
        }
        Registra(v.Versao);
    } catch (...) {
        Esvazia(pasta);
        throw;
    }
    qCInfo(logSchemas).noquote() << "schemas" << tipo << "atualizados para a versão" << v.Versao;
    // Only after the version is recorded do the fiscal emitter and the connection's VersaoXSD take
    // the new version.
    GetEmissorFiscal().ConfiguraSAT();
    FDataModuleConexao().VersaoXSD = v.Versao;
    ExibeStatus({}, {}, false);
}

} // namespace

void AtualizaSchemas() {
    const ServicoSchemas& servico = FDataModule().ServicoFabricante;
    // An unset ConsultaXSD function means the service is absent, so the check is skipped.
    if (!servico.ConsultaXSD) {
        qCInfo(logSchemas) << "versão dos schemas: serviço do fabricante não instalado";
        return;
    }
    try {
        for (const QString& tipo : {QStringLiteral("NFE")})
            AtualizaTipo(servico, tipo);
    } catch (const std::exception& erro) {
        ExibeStatus({}, {}, false);
        qCWarning(logSchemas).noquote() << "atualização dos schemas:" << erro.what();
    }
}
