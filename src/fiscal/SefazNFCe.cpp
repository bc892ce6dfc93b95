/*
 * Connects the checkout to the NFC-e web services and decides when it must issue in contingency.
 * Conecta reads the PKCS#12 certificate from the configuration or from a file, builds both the
 * signing certificate and the TLS client certificate from the same bytes, and hands them, with the
 * service addresses and the timeouts in PARAM.ini, to a ClienteSefaz. ConsultaStatus opens a fresh
 * connection on every call. FalhaComunicacao, SemInternet and ContingenciaObrigatoria classify
 * errors and the network state, and IniciaSimuladorSefaz starts a local service for training when
 * the address file points at this machine.
 */
#include "fiscal/SefazNFCe.h"

#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/ArquivoIni.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/EmissorFiscal.h"
#include "services/ServicosFabricante.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlQuery>
#include <QTcpSocket>
#include <QThread>
#include <QUrl>

Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace SefazNFCe {

namespace {

ArquivoIni Param() {
    return ArquivoIni(PastaPrograma() + QStringLiteral("PARAM.ini"));
}

int TpAmb(const ConfiguracaoFiscal& c) {
    // Only AMBIENTE "1" gives 1; any other value, empty included, gives 2.
    return c.AMBIENTE == QLatin1String("1") ? 1 : 2;
}

QString ArquivoCA() {
    const QString arquivo = Param().LeTexto(QStringLiteral("SEFAZ"), QStringLiteral("ArquivoCA"));
    // A relative name is taken under the program folder; an empty one stays empty.
    return arquivo.isEmpty() || QDir::isAbsolutePath(arquivo) ? arquivo : PastaPrograma() + arquivo;
}

} // namespace

QString ArquivoEnderecosLocal() {
    return PastaPrograma() + QStringLiteral("nfce-webservices.ini");
}

Sefaz::Enderecos Enderecos(const QString& uf, int tpAmb) {
    // The addresses come from the embedded resource together with the local file in the program
    // folder, for the given UF and environment.
    return Sefaz::LeEnderecos(QStringLiteral(":/recursos/fiscal/nfce-webservices.ini"),
                              ArquivoEnderecosLocal(), uf, tpAmb);
}

std::unique_ptr<Conexao> Conecta(const ConfiguracaoFiscal& c) {
    const ConfiguracaoNFCe& n = c.NFCe;
    auto conexao = std::make_unique<Conexao>();
    const QByteArray senha = n.SenhaCertificado.toUtf8();
    QByteArray pkcs12 = n.DadosCertificado;
    // Certificate bytes kept in the configuration come first; the file is read only when they are
    // empty, with a relative path taken under the program folder.
    if (pkcs12.isEmpty()) {
        if (n.ArquivoCertificado.trimmed().isEmpty())
            throw ErroNFe(QStringLiteral("Nenhum certificado digital foi configurado."));
        const QString arquivo = QDir::isAbsolutePath(n.ArquivoCertificado)
                                    ? n.ArquivoCertificado
                                    : PastaPrograma() + n.ArquivoCertificado;
        QFile f(arquivo);
        if (!f.open(QIODevice::ReadOnly))
            throw ErroNFe(QStringLiteral("O certificado digital não foi encontrado: %1").arg(arquivo));
        pkcs12 = f.readAll();
    }
    conexao->Certificado = CertificadoNFe::DeDados(pkcs12, senha);
    Rede::CertificadoCliente tls;
    try {
        // A failure to read the TLS certificate is rethrown as ErroNFe, so callers catch one error
        // type from Conecta.
        tls = Rede::CertificadoCliente::DeDados(pkcs12, senha);
    } catch (const std::exception& e) {
        throw ErroNFe(QString::fromUtf8(e.what()));
    }
    ClienteSefaz::Opcoes o;
    o.UF = c.UF;
    o.tpAmb = TpAmb(c);
    // The CNPJ sent to the service comes from the certificate, not from the configuration.
    o.CNPJ = conexao->Certificado.CNPJ();
    const ArquivoIni param = Param();
    // Without these PARAM.ini entries the limits are 5000 ms to connect and 15000 ms in total.
    o.TempoConexaoMs = param.LeInteiro(QStringLiteral("SEFAZ"), QStringLiteral("TempoConexao"), 5000);
    o.TempoTotalMs = param.LeInteiro(QStringLiteral("SEFAZ"), QStringLiteral("TempoResposta"), 15000);
    o.ArquivoCA = ArquivoCA();
    conexao->Cliente = std::make_unique<ClienteSefaz>(o, Enderecos(c.UF, o.tpAmb), conexao->Certificado, tls);
    return conexao;
}

bool FalhaComunicacao(const QString& mensagem, int cStat) {
    // cStat 539 and 204 are never communication failures, whatever the message says.
    if (cStat == 539 || cStat == 204)
        return false;
    static const char* const marcas[] = {"12007 - ",  "12057 - ", "12175 - ", "404",     "999",   "504 - ",
                                         "HTTP: 500", "503",      "12030",    "HTTP: 0", "12002", "12029"};
    // Each marker is a case-insensitive substring test, so "HTTP: 503 Service Unavailable" matches
    // "503"; short markers such as "404" also match inside any longer text that contains them.
    const QString m = mensagem.toUpper();
    for (const char* marca : marcas)
        if (m.contains(QLatin1String(marca)))
            return true;
    return false;
}

bool SemInternet() {
    // Reads the Linux routing table; without it the answer is "connected" so the services are
    // still tried.
    QFile rotas(QStringLiteral("/proc/net/route"));
    if (!rotas.open(QIODevice::ReadOnly))
        return false; // cannot tell: try the services
    const QStringList linhas = QString::fromLatin1(rotas.readAll()).split(u'\n');
    // The header line is skipped. A line "eth0 00000000 ... 0003" has a default destination and
    // flags 0003, whose bit 1 is set, so it counts as a working route.
    for (const QString& linha : linhas.mid(1)) {
        const QStringList c = linha.split(u'\t', Qt::SkipEmptyParts);
        // Iface Destination Gateway Flags ...: a default route (destination 0) that is up (flag 1)
        if (c.size() > 3 && c[0] != QLatin1String("lo") && c[1] == QLatin1String("00000000") &&
            (c[3].toInt(nullptr, 16) & 1))
            return false;
    }
    // No default route up on an interface other than loopback means no internet.
    return true;
}

bool ContingenciaObrigatoria() {
    // OFFLINE=SIM forces contingency before anything else, so it wins over desabilita.txt; that
    // file turns the automatic checks below off.
    if (ArquivoIni::Le(PastaPrograma() + QStringLiteral("PARAM.ini"), QStringLiteral("CONFIGURA"),
                       QStringLiteral("OFFLINE"))
            .trimmed()
            .toUpper() == QLatin1String("SIM"))
        return true;
    if (QFileInfo::exists(PastaPrograma() + QStringLiteral("desabilita.txt")))
        return false;
    // Otherwise contingency is needed when there is no default route or the manufacturer's service
    // announces one for the configured UF.
    return SemInternet() || ServicosFabricante::ContingenciaAnunciada(GetEmissorFiscal().Configuracao().UF);
}

bool ExisteContingenciaPendente() {
    // While contingency is forced, pending contingency notes are not reported.
    if (ContingenciaObrigatoria())
        return false;
    const QDate hoje = GetRelogio().Hoje();
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.prepare(
        QStringLiteral("SELECT FIRST 1 ID FROM NFE_CABECALHO WHERE CONTINGENCIA='SIM' AND STATUS_NOTA=3 "
                       "AND DATA_HORA_EMISSAO>=:p1 AND DATA_HORA_EMISSAO<:p2"));
    // The range runs from the first of the current month to the start of tomorrow: on day 15 it
    // covers day 1 at 00:00 up to, but not including, day 16 at 00:00.
    q.bindValue(QStringLiteral(":p1"), QDateTime(QDate(hoje.year(), hoje.month(), 1), QTime(0, 0)));
    q.bindValue(QStringLiteral(":p2"), QDateTime(hoje.addDays(1), QTime(0, 0)));
    // A failed query is logged and read as "nothing pending".
    if (!q.exec()) {
        qCWarning(logFiscal) << "Contingências pendentes não consultadas";
        return false;
    }
    return q.next();
}

Sefaz::Retorno ConsultaStatus() {
    EmissorFiscal& emissor = GetEmissorFiscal();
    // The configuration is loaded on demand; Conecta then reads the certificate and the addresses
    // again for this one status call.
    if (emissor.Configuracao().APLICACAO.isEmpty() && !emissor.ConfiguraSAT())
        throw ErroNFe(QStringLiteral("Não foi possível ler a configuração fiscal."));
    return Conecta(emissor.Configuracao())->Cliente->StatusServico();
}

QString StatusServico() {
    return QStringLiteral("Status Serviço\r\n") + ConsultaStatus().xMotivo() + QStringLiteral("\r\n");
}

QString MensagemStatusConfiguracao(const Sefaz::Retorno* r, bool& erro) {
    // erro starts true and only cStat 107 clears it; a missing answer or a cStat of zero or less
    // gives the blank-answer message.
    erro = true;
    if (!r || r->cStat() <= 0)
        return QStringLiteral("Webservice indisponível e retorno em branco, tente novamente!");
    // Both patterns accept a namespace prefix; a missing tMed becomes 0 through toInt and a
    // missing xObs leaves an empty last line.
    static const QRegularExpression tMed(QStringLiteral("<(?:\\w+:)?tMed>([0-9]+)<"));
    static const QRegularExpression xObs(QStringLiteral("<(?:\\w+:)?xObs>([^<]*)<"));
    const QString obs = xObs.match(QString::fromUtf8(r->Xml)).captured(1);
    if (r->cStat() == 107) {
        erro = false;
        return QStringLiteral("Código:%1\rMensagem: %2\rTempo médio: %3 segundo(s)")
            .arg(r->cStat())
            .arg(r->xMotivo())
            .arg(tMed.match(QString::fromUtf8(r->Xml)).captured(1).toInt());
    }
    // 108 and 109 drop the "Webservice indisponível" heading but still leave erro true.
    if (r->cStat() == 108 || r->cStat() == 109)
        return QStringLiteral("Código:%1\rMotivo: %2\r%3").arg(r->cStat()).arg(r->xMotivo(), obs);
    return QStringLiteral("Webservice indisponível:\rCódigo:%1\rMotivo: %2\r%3")
        .arg(r->cStat())
        .arg(r->xMotivo(), obs);
}

QString IniciaSimuladorSefaz() {
    const QString programa = Param().LeTexto(QStringLiteral("SEFAZ"), QStringLiteral("Simulador"));
    // Nothing is started unless a Simulador program is set and the local address file exists; an
    // empty return means nothing to report.
    if (programa.isEmpty() || !QFileInfo::exists(ArquivoEnderecosLocal()))
        return {};
    const QSettings enderecos(ArquivoEnderecosLocal(), QSettings::IniFormat);
    QUrl url;
    // The first section whose NFeAutorizacao address has a host is used.
    for (const QString& secao : enderecos.childGroups()) {
        url = QUrl(enderecos.value(secao + QStringLiteral("/NFeAutorizacao")).toString());
        if (url.isValid() && !url.host().isEmpty())
            break;
    }
    if (!url.isValid() ||
        (url.host() != QLatin1String("localhost") && url.host() != QLatin1String("127.0.0.1")))
        return {};
    QTcpSocket teste;
    // The port defaults to 443 when the address has none; a service already answering within 300
    // ms is left alone.
    teste.connectToHost(QStringLiteral("127.0.0.1"), quint16(url.port(443)));
    if (teste.waitForConnected(300))
        return {};
    if (!QFileInfo(programa).isExecutable())
        return QStringLiteral("SEFAZ local não encontrada: ") + programa;
    qint64 pid = 0;
    // Started detached with its data folder, certificate folder and port, and the program folder
    // as the working directory.
    if (!QProcess::startDetached(programa,
                                 {QStringLiteral("--pasta"), PastaPrograma() + QStringLiteral("SEFAZ"),
                                  QStringLiteral("--certificados"),
                                  PastaPrograma() + QStringLiteral("Certificados"), QStringLiteral("--porta"),
                                  QString::number(url.port(443))},
                                 PastaPrograma(), &pid))
        return QStringLiteral("SEFAZ local não iniciada: ") + programa;
    QDir().mkpath(PastaPrograma() + QStringLiteral("SEFAZ"));
    // The process ID is written to SEFAZ/simulador.pid, replacing any earlier one.
    QFile arquivoPid(PastaPrograma() + QStringLiteral("SEFAZ/simulador.pid"));
    if (arquivoPid.open(QIODevice::WriteOnly | QIODevice::Truncate))
        arquivoPid.write(QByteArray::number(pid));
    arquivoPid.close();
    // Waits up to 50 tries of a 100 ms connect plus a 100 ms pause, about ten seconds at most; the
    // "started" message is returned even when the port never answers.
    for (int i = 0; i < 50; ++i) {
        QTcpSocket s;
        s.connectToHost(QStringLiteral("127.0.0.1"), quint16(url.port(443)));
        if (s.waitForConnected(100))
            break;
        QThread::msleep(100);
    }
    return QStringLiteral("SEFAZ local iniciada (treinamento) na porta %1").arg(url.port(443));
}

} // namespace SefazNFCe
