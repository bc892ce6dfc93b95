/*
 * Talks to the maker's HTTP service. Url builds each address from the configured host and port,
 * Requisita sends it with the configured timeout and CA file and sorts the answer into a Resposta,
 * and each public operation copies that into its family's result member and returns a reference to
 * it, so the next call of the same family overwrites what an earlier caller holds. Requisita and
 * Baixa clear m_online when no usable answer arrives. Suspenso then makes most operations return
 * their last record untouched until StatusServidor gets a 200. Table-driven operations look up
 * their name, path and port in Operacoes by enum value.
 */
#include "platform/servicos/TTBuscaFiscal.h"

#include "platform/rede/ClienteHttp.h"
#include "platform/rede/Download.h"
#include "platform/rede/ErroRede.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QUrl>
#include <cmath>

Q_LOGGING_CATEGORY(lcBuscaFiscal, "pdv.servicos", QtInfoMsg)

namespace {

// Indexed by the OperacaoBuscaFiscal value, so rows must stay in the enum's order; the
// static_assert below checks only the count, not the order. ATUVerifica and VerificaAtualizacao
// share one path.
constexpr DescricaoOperacao Operacoes[] = {
    {"ADMAtendimentos", "/api/adm/atendimentos/", false},
    {"ADMBkpFalha", "/api/adm/bkpfalha", false},
    {"ADMCadastraAtualizaCLiente", "/api/cliente/cadaltera", false},
    {"ADMCOnsultaBkps", "/api/consultabkps/", false},
    {"ADMConsultaTitulos", "/api/adm/aberto/", false},
    {"ADMDadosCliente", "/api/dadoscliente/", false},
    {"ADMDataIMG", "/api/popup/", false},
    {"ADMMensagem", "/api/mensagem/", false},
    {"ADMObtemBoleto", "/api/adm/boleto/", false},
    {"ADMResponsavelTecinico", "/api/resptecnico/", false},
    {"ADMTokenWPP", "/api/wpp/token/", false},
    {"APPConsultaConfiguracoes", "/api/nfe/configura/consulta/", true},
    {"APPConsultaNotas", "/api/nfe/consulta/", true},
    {"APPConsultaPedidos", "/api/app/pedido/", false},
    {"APPEnviaConfiguracoes", "/api/nfe/configura/", true},
    {"APPEnviaCertificado", "/api/nfe/configura/certificado/envia/", true},
    {"APPStatusEnviado", "/api/app/pedido/status/", false},
    {"ATUVerifica", "/api/atualizacao/", false},
    {"VerificaAtualizacao", "/api/atualizacao/", false},
    {"BaixaAcessoRemoto", "/api/adm/remoto/", false},
    {"BaixaCEST", "/api/cest/", false},
    {"BaixaIBPT", "/api/ibpt/", false},
    {"BaixaPopUp", "/api/adm/popup/", false},
    {"BaixarCMED", "/api/cmed/", false},
    {"BaixaRelatorio", "/api/relatorios/baixar", false},
    {"BaixaScripts", "/api/scripts/", false},
    {"BKPConsulta", "/api/consultabkp/", false},
    {"BKPConsultaCliente", "/api/consultaassinante/", false},
    {"BKPEcluiBackupID", "/api/excluibackupid/", false},
    {"BKPExcluiBackups", "/api/excluibackup/", false},
    {"BKPLogBackup", "/api/logbackup/", false},
    {"BkpRegistra", "/api/backupv2/", false},
    {"BuscaImagens", "/api/img/", false},
    {"ConsultaCNPJ", "/api/cnpj/", false},
    {"ConsultaServicos", "/api/app/", false},
    {"ConsultaTributacao", "/api/trib/", false},
    {"QvConteudoWhere", "/api/contxml/", false},
    {"QvLojaCadastraAdicionais", "/api/adicionais/", false},
    {"QvLojaCadastraGrupos", "/api/grupos/", false},
    {"QvLojaCadastraProduto", "/api/cadproduto", false},
    {"QvLojaConsultaAssinante", "/api/assinante/", false},
    {"QvLojaEnviaImagem", "/api/imagem/", false},
    {"QvLojaLimpaTabelas", "/api/deletadados/", false},
    {"QvLojaObtemPedidos", "/api/qvloja/pedidos/", false},
    {"QvLojaPedidoIntegrado", "/api/qvloja/integrado/", false},
    {"QvTributos_EnviaXmls", "/api/tribxml/", false},
    {"EnviodeOS", "/api/os/", false},
    {"ExecutouScripts", "/api/scripts/executou/", false},
    {"REMOTO_Download", "/api/qvsuporte/download/", false},
    {"REMOTO_Versao", "/api/qvsuporte/versao", false},
    {"VerificaVersaoRelatorios", "/api/relatorio/", false},
};
static_assert(std::size(Operacoes) == size_t(OperacaoBuscaFiscal::VerificaVersaoRelatorios) + 1);

// Numbers and booleans come back as text through QVariant, e.g. 12 gives "12" and true gives
// "true"; null, arrays, objects and missing keys give an empty string.
QString Campo(const QJsonObject& json, const char* chave) {
    const QJsonValue v = json.value(QLatin1String(chave));
    if (v.isString())
        return v.toString();
    if (v.isDouble() || v.isBool())
        return v.toVariant().toString();
    return {};
}

} // namespace

const DescricaoOperacao& Descricao(OperacaoBuscaFiscal operacao) {
    return Operacoes[size_t(operacao)];
}

// Requisita's outcome: SemServidor when no host is configured and nothing was sent, Falha when the
// network layer threw, Respondida when any HTTP status came back.
struct TTBuscaFiscal::Resposta {
    enum Estado { SemServidor, Falha, Respondida } estado = SemServidor;
    int status = 0;
    QString textoStatus;
    QByteArray corpo;
    bool ehJson = false;
    QJsonObject json; // the object, or the first object of an array
    QString erro;

    // No usable answer: no answer at all, or a success that is not the JSON asked for.
    bool Invalida() const { return estado == Falha || (status == 200 && !ehJson); }
    // The raw body as UTF-8, whatever its status or format.
    QString Mensagem() const { return QString::fromUtf8(corpo); }
};

// E.g. "São Paulo" becomes "S%C3%A3o%20Paulo": the ã is the two UTF-8 bytes C3 A3 and the space is
// 20. A "/" becomes %2F, so an argument cannot add a path segment.
QString TTBuscaFiscal::CodificaUrl(const QString& texto) {
    static const QByteArray livres = "!'()*-._~";
    QString saida;
    for (const char c : texto.toUtf8()) {
        const uchar b = uchar(c);
        if ((b >= 'A' && b <= 'Z') || (b >= 'a' && b <= 'z') || (b >= '0' && b <= '9') || livres.contains(c))
            saida += QLatin1Char(c);
        else
            saida += QStringLiteral("%%1").arg(b, 2, 16, QLatin1Char('0')).toUpper();
    }
    return saida;
}

QString TTBuscaFiscal::Url(const QString& caminho, const QStringList& argumentos,
                           bool portaAplicativo) const {
    // A host without a scheme is taken as plain http. Only the scheme and host are kept: any port
    // or path written in m_servidor is dropped and the configured port is used instead.
    const QUrl u(m_servidor.contains(QLatin1String("://")) ? m_servidor
                                                           : QStringLiteral("http://") + m_servidor);
    // QUrl::host returns an IPv6 address without brackets, and it needs them before the ":" of the
    // port.
    const QString host = u.host().contains(u':') ? u'[' + u.host() + u']' : u.host();
    QString url = u.scheme() + QStringLiteral("://") + host + u':' +
                  QString::number(portaAplicativo ? m_portaAplicativo : m_porta) + caminho;
    QStringList partes;
    for (const QString& a : argumentos)
        partes << CodificaUrl(a);
    return url + partes.join(u'/');
}

TTBuscaFiscal::Resposta TTBuscaFiscal::Requisita(const char* operacao, const QByteArray& metodo,
                                                 const QString& url, const QByteArray& corpo,
                                                 const QByteArray& tipo) {
    Resposta r;
    // An unconfigured client stays SemServidor, which Invalida does not count, so m_online is left
    // untouched.
    if (!Configurado()) {
        r.erro = QString::fromUtf8(TextoNaoConfigurado);
        return r;
    }
    Rede::OpcoesHttp opcoes;
    // The connection and the whole request share one limit, m_timeout milliseconds.
    opcoes.tempoConexaoMs = m_timeout;
    opcoes.tempoTotalMs = m_timeout;
    opcoes.arquivoCA = m_arquivoCA;
    try {
        const Rede::RespostaHttp resposta = Rede::ClienteHttp(opcoes).Executa({metodo, url, {}, corpo, tipo});
        r.estado = Resposta::Respondida;
        r.status = resposta.status;
        r.textoStatus = resposta.textoStatus;
        r.corpo = resposta.corpo;
        QJsonParseError erro;
        const QJsonDocument doc = QJsonDocument::fromJson(resposta.corpo, &erro);
        // A top-level array is read through its first element; a body that is neither an object
        // nor an array leaves ehJson false.
        if (doc.isObject()) {
            r.ehJson = true;
            r.json = doc.object();
        } else if (doc.isArray()) {
            r.ehJson = true;
            r.json = doc.array().first().toObject();
        }
        // A 200 without JSON and any other status both get an error text naming the operation; a
        // 200 with JSON leaves erro empty.
        if (r.status == 200 && !r.ehJson)
            r.erro = QStringLiteral(
                         "O serviço do fabricante (%1) deu uma resposta inválida: não é um objeto JSON.")
                         .arg(operacao);
        else if (r.status != 200)
            r.erro = QStringLiteral("O serviço do fabricante (%1) respondeu %2 %3.")
                         .arg(operacao)
                         .arg(r.status)
                         .arg(r.textoStatus)
                         .trimmed();
    } catch (const Rede::ErroRede& e) {
        r.estado = Resposta::Falha;
        r.erro = e.Mensagem();
    }
    // Only a network failure or a non-JSON 200 marks the server offline. A non-200 answer is
    // logged with its status, and an unconfigured client logs nothing here.
    if (r.Invalida()) {
        m_online = false;
        qCWarning(lcBuscaFiscal).noquote()
            << operacao << "sem resposta válida; servidor considerado offline:" << r.erro;
    } else if (r.estado == Resposta::Respondida) {
        qCInfo(lcBuscaFiscal).noquote() << operacao << r.status;
    }
    return r;
}

const TRetornoVersaoURLs& TTBuscaFiscal::ADMConsultaVersaoURLSefaz() {
    // While offline nothing is sent, and the previous record is returned as it was.
    if (Suspenso())
        return RetornoVersaoURLs;
    const Resposta r =
        Requisita("ADMConsultaVersaoURLSefaz", "GET", Url(QStringLiteral("/api/urlsefaz/versao")));
    TRetornoVersaoURLs& v = RetornoVersaoURLs;
    // Reset so no field of an earlier answer survives into this one.
    v = {};
    v.Erro = r.erro;
    // Both cases report 404, with the not-configured text when nothing was sent and the "Servidor
    // Offline" text otherwise. A non-200 answer falls through and keeps its real status and body.
    if (r.estado == Resposta::SemServidor || r.Invalida()) {
        v.codigo = 404;
        v.Mensagem = r.estado == Resposta::SemServidor ? r.erro : QString::fromUtf8(TextoOfflineURLs);
        return v;
    }
    v.codigo = r.status;
    v.Mensagem = r.Mensagem();
    v.Versao = Campo(r.json, "versao").trimmed();
    return v;
}

const TRetornoPadrao& TTBuscaFiscal::Baixa(const char* operacao, const QString& url, const QString& destino) {
    if (Suspenso())
        return RetornoPadrao;
    RetornoPadrao = {};
    TRetornoPadrao& r = RetornoPadrao;
    // Preset so every failure path below leaves Codigo 404; only a completed download replaces it.
    r.Codigo = 404;
    if (!Configurado()) {
        r.Mensagem = r.Erro = QString::fromUtf8(TextoNaoConfigurado);
        return r;
    }
    Rede::OpcoesHttp opcoes;
    opcoes.tempoConexaoMs = m_timeout;
    opcoes.tempoTotalMs = 0; // a file may take longer than a request: it ends when no byte arrives
    opcoes.arquivoCA = m_arquivoCA;
    Rede::Download download(opcoes);
    // The stall limit is the request timeout rounded up to whole seconds, at least 1: 2500 ms
    // gives 3 s and 300 ms gives 1 s.
    download.DefineSegundosSemDados(std::max(1, int(std::ceil(m_timeout / 1000.0))));
    try {
        const Rede::RespostaHttp resposta = download.Baixa(url, destino);
        r.Codigo = resposta.status;
        r.Mensagem = resposta.textoStatus;
        qCInfo(lcBuscaFiscal).noquote() << operacao << resposta.status;
    } catch (const Rede::ErroRede& e) {
        r.Erro = e.Mensagem();
        // An HTTP status error means the server answered and a file error is local, so neither
        // clears m_online; any other network error does.
        if (e.Tipo() == Rede::TipoErroRede::StatusHttp) {
            r.Mensagem = QString::fromUtf8(TextoSemArquivo);
        } else if (e.Tipo() == Rede::TipoErroRede::Arquivo) {
            r.Mensagem = e.Mensagem();
        } else {
            r.Mensagem = QString::fromUtf8(TextoOffline);
            m_online = false;
        }
        qCWarning(lcBuscaFiscal).noquote() << operacao << "arquivo não baixado:" << e.Mensagem();
    }
    return r;
}

const TRetornoPadrao& TTBuscaFiscal::BaixaArquivo(OperacaoBuscaFiscal operacao, const QString& destino,
                                                  const QStringList& argumentos) {
    const DescricaoOperacao& d = Descricao(operacao);
    // The offline check happens inside Baixa.
    return Baixa(d.Nome, Url(QString::fromLatin1(d.Caminho), argumentos, d.PortaAplicativo), destino);
}

const TRetornoPadrao& TTBuscaFiscal::ADMBaixarURLsSefaz(const QString& arquivo) {
    return Baixa("ADMBaixarURLsSefaz", Url(QStringLiteral("/api/urlsefaz/baixar")), arquivo);
}

const TRetornoXSD& TTBuscaFiscal::ConsultaXSD(const QString& tipo) {
    if (Suspenso())
        return RetornoXSD;
    if (!Configurado())
        throw ErroBuscaFiscal(TextoNaoConfigurado);
    // The flag is saved and restored around the request, so a failed XSD query never marks the
    // server offline; the failure is thrown instead.
    const bool online = m_online;
    const Resposta r = Requisita("ConsultaXSD", "GET", Url(QStringLiteral("/api/xsdversao/"), {tipo}));
    m_online = online;
    // Only a network failure or a non-JSON 200 throws, and a non-200 answer is returned with its
    // status. On a throw RetornoXSD keeps its previous content, since it is reset only after this
    // check.
    if (r.Invalida())
        throw ErroBuscaFiscal(r.erro.toStdString());
    RetornoXSD = {};
    RetornoXSD.Codigo = r.status;
    RetornoXSD.Mensagem = r.Mensagem();
    RetornoXSD.Tipo = tipo;
    RetornoXSD.Versao = Campo(r.json, "versao").trimmed();
    return RetornoXSD;
}

const TContingencia& TTBuscaFiscal::ADMContingencia(const QString& uf) {
    if (Suspenso())
        return RetornoContingencia;
    const Resposta r = Requisita("ADMContingencia", "GET",
                                 Url(QStringLiteral("/api/consultacontingencia/"), {uf.trimmed()}));
    TContingencia& c = RetornoContingencia;
    c = {};
    c.Erro = r.erro;
    if (r.estado == Resposta::SemServidor || r.Invalida()) {
        c.Codigo = 404;
        c.Mensagem = r.estado == Resposta::SemServidor ? r.erro : QString::fromUtf8(TextoOffline);
        return c;
    }
    c.Codigo = r.status;
    c.Mensagem = r.Mensagem();
    c.UF = Campo(r.json, "UF").trimmed();
    c.Contingencia = Campo(r.json, "CONTINGENCIA").trimmed();
    return c;
}

const TRetornoDropBox& TTBuscaFiscal::ADMTokenDropBox(const QString& codigoCliente) {
    // There is no Suspenso check, so this request goes out even while offline, and a failure here
    // can clear m_online again.
    const Resposta r = Requisita("ADMTokenDropBox", "GET",
                                 Url(QStringLiteral("/api/dropbox/token/"), {codigoCliente.trimmed()}));
    TRetornoDropBox& d = RetornoDropBox;
    d = {};
    d.Erro = r.erro;
    if (r.estado == Resposta::SemServidor || r.Invalida()) {
        d.Codigo = 404;
        d.Mensagem = r.estado == Resposta::SemServidor ? r.erro : QString::fromUtf8(TextoOffline);
        return d;
    }
    d.Codigo = r.status;
    d.Mensagem = r.Mensagem();
    const QJsonObject& j = r.json;
    // Keys are matched case-sensitively, and a missing key leaves its field empty.
    d.Modelo = Campo(j, "MODELO");
    d.ClientID = Campo(j, "ClientID");
    d.ClientSecret = Campo(j, "ClientSecret");
    d.Token = Campo(j, "Token");
    d.G_Clientid = Campo(j, "G_CLIENTID");
    d.G_ClientSecret = Campo(j, "G_CLIENTSECRET");
    d.G_TokenCode = Campo(j, "G_TOKENCODE");
    d.G_AccessToken = Campo(j, "G_ACCESSTOKEN");
    d.G_RefreshToken = Campo(j, "G_REFRESHTOKEN");
    d.FtpHost = Campo(j, "FTP_HOST");
    d.FtpPorta = Campo(j, "FTP_PORTA");
    d.FtpUsuario = Campo(j, "FTP_USUARIO");
    d.FtpSenha = Campo(j, "FTP_SENHA");
    return d;
}

const TRetornoPadrao& TTBuscaFiscal::Padrao(const char* operacao, const QByteArray& metodo,
                                            const QString& url, const QByteArray& corpo,
                                            const QByteArray& tipo) {
    const Resposta r = Requisita(operacao, metodo, url, corpo, tipo);
    TRetornoPadrao& p = RetornoPadrao;
    p = {};
    p.Erro = r.erro;
    // Unlike the other families, only SemServidor and Falha map to 404. A 200 whose body is not
    // JSON keeps Codigo 200 and its body as Mensagem, although Requisita has already marked the
    // server offline.
    if (r.estado == Resposta::SemServidor || r.estado == Resposta::Falha) {
        p.Codigo = 404;
        p.Mensagem = r.estado == Resposta::SemServidor ? r.erro : QString::fromUtf8(TextoOffline);
        return p;
    }
    p.Codigo = r.status;
    p.Mensagem = r.Mensagem();
    return p;
}

const TRetornoPadrao& TTBuscaFiscal::StatusServidor() {
    const TRetornoPadrao& p =
        Padrao("StatusServidor", "POST", Url(QStringLiteral("/status")), {}, "text/plain");
    // Padrao keeps 200 for a non-JSON body, so a plain-text 200 from "/status" also turns the flag
    // back on, undoing the offline mark Requisita just set.
    if (p.Codigo == 200)
        m_online = true;
    return p;
}

const TRetornoPadrao& TTBuscaFiscal::Consulta(OperacaoBuscaFiscal operacao, const QStringList& argumentos) {
    if (Suspenso())
        return RetornoPadrao;
    const DescricaoOperacao& d = Descricao(operacao);
    // A GET with no body and no content type.
    return Padrao(d.Nome, "GET", Url(QString::fromLatin1(d.Caminho), argumentos, d.PortaAplicativo), {}, {});
}

const TRetornoPadrao& TTBuscaFiscal::Envia(OperacaoBuscaFiscal operacao, const QByteArray& corpo,
                                           const QByteArray& tipoConteudo, const QStringList& argumentos) {
    if (Suspenso())
        return RetornoPadrao;
    const DescricaoOperacao& d = Descricao(operacao);
    return Padrao(d.Nome, "POST", Url(QString::fromLatin1(d.Caminho), argumentos, d.PortaAplicativo), corpo,
                  tipoConteudo);
}

const TRetornoPadrao& TTBuscaFiscal::EnviaArquivo(OperacaoBuscaFiscal operacao, const QString& arquivo,
                                                  const QStringList& argumentos) {
    if (Suspenso())
        return RetornoPadrao;
    QFile f(arquivo);
    // A file that cannot be opened is reported as 404 without any request. Otherwise its whole
    // content is read into memory and posted.
    if (!f.open(QIODevice::ReadOnly)) {
        RetornoPadrao = {};
        RetornoPadrao.Codigo = 404;
        RetornoPadrao.Mensagem = RetornoPadrao.Erro =
            QStringLiteral("Arquivo não encontrado: %1").arg(arquivo);
        return RetornoPadrao;
    }
    return Envia(operacao, f.readAll(), "application/octet-stream", argumentos);
}
