/*
 * Drives the external SEFAZ simulator process for the tests. The constructor prepares a
 * certificates folder and a state folder under one base path. Inicia launches the program with
 * those folders and the remembered port, then reads the port it reports on its first output line.
 * The other methods derive URLs, an INI address list and file listings from the same base path.
 * The state folder is shared with the running process: Falhas writes a control file into it, and
 * Autorizadas, Canceladas and Inutilizadas read the XML files left there. Endereco and
 * EscreveEnderecos only hold a usable port after Inicia succeeds.
 */
#include "SefazLocal.h"

#include "platform/nfe/CertificadosTreinamento.h"

#include <QDir>
#include <QFile>
#include <QSettings>

// m_pasta always ends in a slash, so the other paths are appended to it directly.
SefazLocal::SefazLocal(const QString& pasta) : m_pasta(QDir(pasta).absolutePath() + u'/') {
    CertificadosTreinamento::PreparaPasta(m_pasta + QStringLiteral("certificados"));
    QDir().mkpath(PastaEstado());
}

SefazLocal::~SefazLocal() {
    Para();
}

QString SefazLocal::Programa() {
    return QStringLiteral(SEFAZSIMULADOR_PROGRAMA);
}

QString SefazLocal::PastaEstado() const {
    return m_pasta + QStringLiteral("estado/");
}

QString SefazLocal::ArquivoCA() const {
    return m_pasta + QStringLiteral("certificados/autoridade.pem");
}

bool SefazLocal::Inicia(QString* erro) {
    // Any earlier run is stopped first. m_porta is kept, so a restart passes the port of the
    // previous run; on the first start it is 0.
    Para();
    m_processo.setProgram(Programa());
    m_processo.setArguments({QStringLiteral("--pasta"), PastaEstado(), QStringLiteral("--certificados"),
                             m_pasta + QStringLiteral("certificados"), QStringLiteral("--porta"),
                             QString::number(m_porta)});
    m_processo.setProcessChannelMode(QProcess::SeparateChannels);
    m_processo.start();
    if (!m_processo.waitForStarted(5000)) {
        if (erro)
            *erro = m_processo.errorString();
        return false;
    }
    QByteArray saida;
    // Reads standard output for up to 100 waits of 100 ms (about ten seconds) until a whole line
    // has arrived, and leaves early if the process exits.
    for (int i = 0; i < 100 && !saida.contains('\n'); ++i) {
        m_processo.waitForReadyRead(100);
        saida += m_processo.readAllStandardOutput();
        if (m_processo.state() != QProcess::Running)
            break;
    }
    // The first line must start with "PORTA ". Anything else, with standard error appended,
    // becomes the error text, and the process is stopped.
    if (!saida.startsWith("PORTA ")) {
        if (erro)
            *erro = QString::fromUtf8(saida + m_processo.readAllStandardError());
        Para();
        return false;
    }
    // mid(6) skips "PORTA ", so "PORTA 45123\n" gives 45123.
    m_porta = saida.mid(6).trimmed().toInt();
    return true;
}

void SefazLocal::Para() {
    if (m_processo.state() == QProcess::NotRunning)
        return;
    // Asks politely first and kills only if the process has not exited after 3 seconds.
    m_processo.terminate();
    if (!m_processo.waitForFinished(3000)) {
        m_processo.kill();
        m_processo.waitForFinished(3000);
    }
}

void SefazLocal::Mata() {
    if (m_processo.state() == QProcess::NotRunning)
        return;
    m_processo.kill();
    m_processo.waitForFinished(3000);
}

QString SefazLocal::Endereco(const QString& servico) const {
    return QStringLiteral("https://localhost:%1/ws/%2").arg(m_porta).arg(servico);
}

QByteArray SefazLocal::A1(const QString& razaoSocial, const QString& cnpj, const QByteArray& senha) const {
    // PreparaPasta is called again to obtain the authority from which CriaA1 issues the
    // certificate.
    const auto autoridade = CertificadosTreinamento::PreparaPasta(m_pasta + QStringLiteral("certificados"));
    return CertificadosTreinamento::CriaA1(autoridade, razaoSocial, cnpj, senha);
}

void SefazLocal::EscreveEnderecos(const QString& arquivoIni, const QString& uf) const {
    QSettings ini(arquivoIni, QSettings::IniFormat);
    for (const char* s : {"NFeAutorizacao", "NFeRetAutorizacao", "NFeInutilizacao", "NFeConsultaProtocolo",
                          "NFeStatusServico", "NFeRecepcaoEvento"})
        ini.setValue(uf + QStringLiteral("_2/") + QLatin1String(s), Endereco(QLatin1String(s) + u'4'));
    ini.sync();
}

void SefazLocal::Falhas(const QStringList& linhas) const {
    // Truncate replaces any earlier list of faults. If the file cannot be opened, nothing is
    // written.
    QFile f(PastaEstado() + QStringLiteral("controle.txt"));
    if (f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        f.write(linhas.join(u'\n').toUtf8());
}

namespace {
// Lists the *.xml files sorted by name and keeps the first `tamanho` characters of each name.
QStringList Nomes(const QString& pasta, int tamanho) {
    QStringList r;
    for (const QString& n : QDir(pasta).entryList({QStringLiteral("*.xml")}, QDir::Files, QDir::Name))
        r << n.left(tamanho);
    return r;
}
} // namespace

QStringList SefazLocal::Autorizadas() const {
    // The first 44 characters for notes and events, 43 for voiding IDs.
    return Nomes(PastaEstado() + QStringLiteral("notas"), 44);
}
QStringList SefazLocal::Canceladas() const {
    return Nomes(PastaEstado() + QStringLiteral("eventos"), 44);
}
QStringList SefazLocal::Inutilizadas() const {
    return Nomes(PastaEstado() + QStringLiteral("inutilizadas"), 43);
}
