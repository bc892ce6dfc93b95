/*
 * Talks to the Dropbox HTTP API for backups. Each public operation builds a JSON argument and
 * sends it through one of two paths: Rpc puts it in the body of a request to the API host, and
 * Conteudo puts it in a header beside raw bytes sent to the content host. Both paths hand the
 * answer to Registra, which works with Falhou to keep the status and message of the last call in
 * Retorno. Retorno is the result channel besides the bool, and ListaArquivos holds the files of a
 * listed folder. Network exceptions are turned into a 400 in Retorno, except in Download, which
 * records the failure and throws again. ClearFolder relies on ListarArquivosDaPasta having filled
 * ListaArquivos before it sorts and deletes.
 */
#include "platform/nuvem/QvDropBox.h"

#include "platform/rede/Download.h"
#include "platform/rede/ErroRede.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QLocale>
#include <QLoggingCategory>
#include <algorithm>

// Warnings from Falhou and the notice of a finished download go to this category, so they can be
// filtered under pdv.nuvem.
Q_LOGGING_CATEGORY(lcNuvem, "pdv.nuvem")

namespace Nuvem {

namespace {

const QByteArray TipoJson = "application/json; charset=utf-8";
// Content endpoints carry the file bytes as the body, so their type is generic binary, while the
// JSON argument goes in a header.
const QByteArray TipoConteudo = "application/octet-stream";

// The Dropbox-API-Arg header must be plain ASCII: every other character goes as \uXXXX,
// which any JSON reader takes back.
QByteArray ArgumentoCabecalho(const QJsonObject& argumento) {
    const QString json = QString::fromUtf8(QJsonDocument(argumento).toJson(QJsonDocument::Compact));
    QByteArray saida;
    saida.reserve(json.size());
    for (const QChar c : json) {
        if (c.unicode() < 0x7f)
            saida += char(c.unicode());
        else
            saida += "\\u" + QByteArray::number(c.unicode(), 16).rightJustified(4, '0');
    }
    return saida;
}

bool PareceHtml(const QByteArray& corpo) {
    // Only the first 512 bytes are checked, after trimming whitespace and lowering case, so a page
    // with leading blank lines or an upper-case "<HTML>" still counts.
    const QByteArray inicio = corpo.left(512).trimmed().toLower();
    return inicio.startsWith("<!doctype html") || inicio.startsWith("<html") || inicio.contains("<body");
}

// The reason of a refused request, from the answer's error_summary when it is JSON.
QString TextoErroHttp(const Rede::RespostaHttp& r) {
    const QJsonDocument doc = QJsonDocument::fromJson(r.corpo);
    const QString resumo = doc.isObject() ? doc.object().value("error_summary").toString() : QString();
    // The cases are tried in order. A 401 always gets the token message, with the summary appended
    // when there is one; then any error_summary; then an HTML page; last, up to 300 bytes of the
    // body on one line. Example: HTTP 500 with status text "Internal Server Error" and an empty
    // body gives "O Dropbox respondeu HTTP 500 Internal Server Error."
    if (r.status == 401)
        return QStringLiteral(
                   "O Dropbox recusou o acesso (HTTP 401): o token de acesso é inválido ou venceu.") +
               (resumo.isEmpty() ? QString() : " (" + resumo + ")");
    if (!resumo.isEmpty())
        return QStringLiteral("O Dropbox recusou a operação (HTTP %1): %2").arg(r.status).arg(resumo);
    if (PareceHtml(r.corpo))
        return QStringLiteral("O Dropbox respondeu HTTP %1 com uma página HTML em vez do resultado.")
            .arg(r.status);
    const QString texto = QString::fromUtf8(r.corpo.left(300)).simplified();
    return QStringLiteral("O Dropbox respondeu HTTP %1%2%3")
        .arg(r.status)
        .arg(r.textoStatus.isEmpty() ? QString() : u' ' + r.textoStatus)
        .arg(texto.isEmpty() ? QStringLiteral(".") : QStringLiteral(": ") + texto);
}

QString Junta(const QString& pasta, const QString& nome) {
    // Adds the slash only when it is missing: "/backup" and "a.zip" give "/backup/a.zip", and "/"
    // gives "/a.zip".
    return pasta.endsWith(u'/') ? pasta + nome : pasta + u'/' + nome;
}

QDateTime Data(const QJsonValue& valor) {
    // A missing or unparseable date gives an invalid QDateTime, which ClearFolder replaces by the
    // server date when sorting.
    return QDateTime::fromString(valor.toString(), Qt::ISODate);
}

} // namespace

// Divides by 1024 until the value is under 1024 or the unit reaches TB, so the index is at least 0
// once bytes reach 1024. Example: 1536 becomes 1.5, shown as "1,5 KB", while 1023 stays "1023
// bytes". The Brazilian locale writes the decimal comma.
QString TextoTamanho(qint64 bytes) {
    static const char* const Unidades[] = {"KB", "MB", "GB", "TB"};
    if (bytes < 1024)
        return QStringLiteral("%1 bytes").arg(bytes);
    double valor = double(bytes);
    int unidade = -1;
    while (valor >= 1024 && unidade < 3) {
        valor /= 1024;
        ++unidade;
    }
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', 1) + u' ' +
           QLatin1String(Unidades[unidade]);
}

// Built anew for each request. Both the connection and the whole request are limited to Timeout
// seconds, and Download lifts the whole-request limit afterwards. TLS 1.2 is required, and
// ArquivoCA picks the certificate bundle.
Rede::OpcoesHttp TQvDropBox::Opcoes() const {
    Rede::OpcoesHttp o;
    o.tempoConexaoMs = Timeout * 1000;
    o.tempoTotalMs = Timeout * 1000;
    o.seguirRedirecionamentos = true;
    o.exigeTls12 = true;
    o.arquivoCA = ArquivoCA;
    return o;
}

Rede::Cabecalhos TQvDropBox::Autorizacao() const {
    return {{"Authorization", "Bearer " + AccessToken}};
}

// Leaves the failure in Retorno for the caller and logs the message once; every failing path goes
// through here.
void TQvDropBox::Falhou(int status, const QString& mensagem) {
    Retorno.StatusCode = status;
    Retorno.Mensagem = mensagem;
    qCWarning(lcNuvem).noquote() << mensagem;
}

// On success, fills Retorno with the status and the raw body as the message. A refused status goes
// to Falhou with the text from TextoErroHttp. When the caller asks for an object and the body is
// not a JSON object, the call fails with 400 even though HTTP succeeded, and *objeto is left
// untouched.
bool TQvDropBox::Registra(const Rede::RespostaHttp& resposta, QJsonObject* objeto) {
    if (!resposta.Sucesso()) {
        Falhou(resposta.status, TextoErroHttp(resposta));
        return false;
    }
    if (objeto) {
        QJsonParseError erro;
        const QJsonDocument doc = QJsonDocument::fromJson(resposta.corpo, &erro);
        if (!doc.isObject()) {
            Falhou(400, PareceHtml(resposta.corpo)
                            ? QStringLiteral("O Dropbox devolveu uma página HTML em vez do resultado.")
                            : QStringLiteral("O Dropbox devolveu uma resposta que não é JSON válido."));
            return false;
        }
        *objeto = doc.object();
    }
    Retorno.StatusCode = resposta.status;
    Retorno.Mensagem = QString::fromUtf8(resposta.corpo);
    return true;
}

bool TQvDropBox::Rpc(const QString& caminho, const QJsonObject& argumento, QJsonObject* resposta) {
    try {
        // A new client is made on each call, so later changes to Timeout, ArquivoCA or the hosts
        // take effect. Failures thrown as Rede::ErroRede become 400 with their message, so the
        // public operations throw nothing.
        const Rede::ClienteHttp cliente(Opcoes());
        return Registra(cliente.Post(HostApi + caminho,
                                     QJsonDocument(argumento).toJson(QJsonDocument::Compact), TipoJson,
                                     Autorizacao()),
                        resposta);
    } catch (const Rede::ErroRede& erro) {
        Falhou(400, erro.Mensagem());
        return false;
    }
}

bool TQvDropBox::Conteudo(const QString& caminho, const QJsonObject& argumento, const QByteArray& corpo,
                          QJsonObject* resposta) {
    try {
        const Rede::ClienteHttp cliente(Opcoes());
        Rede::Cabecalhos cabecalhos = Autorizacao();
        // The argument is escaped by ArgumentoCabecalho because this header value must be plain
        // ASCII.
        cabecalhos.append({"Dropbox-API-Arg", ArgumentoCabecalho(argumento)});
        return Registra(cliente.Post(HostConteudo + caminho, corpo, TipoConteudo, cabecalhos), resposta);
    } catch (const Rede::ErroRede& erro) {
        Falhou(400, erro.Mensagem());
        return false;
    }
}

void TQvDropBox::Download(const QString& arquivoNuvem, const QString& destino) {
    try {
        Rede::Download download(Opcoes());
        download.Opcoes().tempoTotalMs = 0; // a large file may take long while bytes keep coming
        // Instead, the download fails after Timeout seconds with no data; qMax keeps this at one
        // second or more, even for a zero or negative Timeout.
        download.DefineSegundosSemDados(qMax(1, Timeout));
        Rede::RequisicaoHttp requisicao;
        requisicao.metodo = "POST";
        requisicao.url = HostConteudo + "/2/files/download";
        requisicao.cabecalhos = Autorizacao();
        requisicao.cabecalhos.append(
            {"Dropbox-API-Arg", ArgumentoCabecalho(QJsonObject{{"path", arquivoNuvem}})});
        requisicao.tipoConteudo = TipoConteudo;
        const Rede::RespostaHttp resposta = download.Baixa(requisicao, destino);
        // Success is recorded as 200 whatever the answer's status, with its status text as the
        // message.
        Retorno.StatusCode = 200;
        Retorno.Mensagem = resposta.textoStatus;
        qCInfo(lcNuvem).noquote() << "baixado" << arquivoNuvem << "para" << destino;
    } catch (Rede::ErroRede& erro) {
        QString mensagem = erro.Mensagem();
        // Only an HTTP refusal has a body to read the reason from; other kinds of error keep the
        // network message.
        if (erro.Tipo() == Rede::TipoErroRede::StatusHttp) {
            Rede::RespostaHttp r;
            r.status = erro.Status();
            r.corpo = erro.Corpo();
            mensagem = TextoErroHttp(r);
        }
        Falhou(400, QStringLiteral("Falha ao baixar %1 do Dropbox: %2").arg(arquivoNuvem, mensagem));
        // Thrown again with the composed message in place of the original, keeping the kind, host,
        // status and body so callers can still tell a refusal from a network failure.
        throw Rede::ErroRede(erro.Tipo(), Retorno.Mensagem, erro.Host())
            .ComResposta(erro.Status(), erro.Corpo());
    }
}

bool TQvDropBox::Upload(const QString& arquivoLocal, const QString& arquivoNuvem) {
    QFile arquivo(arquivoLocal);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        Falhou(400, QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivoLocal));
        return false;
    }
    // The whole file is read into memory and sent in one request; mode overwrite replaces an
    // existing file at that path.
    const QByteArray dados = arquivo.readAll();
    return Conteudo("/2/files/upload",
                    {{"path", arquivoNuvem}, {"mode", "overwrite"}, {"autorename", false}, {"mute", false}},
                    dados);
}

bool TQvDropBox::UploadInSession(const QString& arquivoLocal, const QString& pastaNuvem,
                                 qint64 tamanhoParte) {
    const QString destino = Junta(pastaNuvem, QFileInfo(arquivoLocal).fileName());
    QFile arquivo(arquivoLocal);
    if (!arquivo.open(QIODevice::ReadOnly)) {
        Falhou(400, QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivoLocal));
        return false;
    }
    if (tamanhoParte <= 0) {
        Falhou(400, QStringLiteral("O tamanho das partes do envio deve ser maior que zero."));
        return false;
    }
    // Checked after opening, so an unreadable file is reported first. A file of at most one piece
    // goes through Upload, which overwrites. The session below commits in add mode with
    // autorename, so on a name clash the two paths end differently.
    if (arquivo.size() <= tamanhoParte) {
        arquivo.close();
        return Upload(arquivoLocal, destino);
    }
    // A short read is normal at the end; an empty read before the end means a read error. Example,
    // 25 MB in 10 MB pieces: start sends 10 MB; an append at offset 10 MB follows with close
    // false; an append at offset 20 MB carries 5 MB with close true; finish goes at offset 25 MB
    // with an empty body.
    auto le = [&](QByteArray& parte) {
        parte = arquivo.read(tamanhoParte);
        if (parte.isEmpty() && !arquivo.atEnd()) {
            Falhou(400, QStringLiteral("Não foi possível ler o arquivo %1.").arg(arquivoLocal));
            return false;
        }
        return true;
    };
    QByteArray parte;
    QJsonObject resposta;
    if (!le(parte) || !Conteudo("/2/files/upload_session/start", {{"close", false}}, parte, &resposta))
        return false;
    const QString sessao = resposta.value("session_id").toString();
    if (sessao.isEmpty()) {
        Falhou(400, QStringLiteral("O Dropbox não informou a sessão de envio."));
        return false;
    }
    qint64 enviados = parte.size();
    while (!arquivo.atEnd()) {
        if (!le(parte))
            return false;
        // The offset must equal the bytes already accepted, so enviados grows only after a
        // successful append.
        const QJsonObject cursor{{"session_id", sessao}, {"offset", enviados}};
        if (!Conteudo("/2/files/upload_session/append_v2", {{"cursor", cursor}, {"close", arquivo.atEnd()}},
                      parte))
            return false;
        enviados += parte.size();
    }
    const QJsonObject cursor{{"session_id", sessao}, {"offset", enviados}};
    const QJsonObject commit{{"path", destino},
                             {"mode", "add"},
                             {"autorename", true},
                             {"mute", false},
                             {"strict_conflict", false}};
    // Finish carries no bytes; the commit names the final path.
    return Conteudo("/2/files/upload_session/finish", {{"cursor", cursor}, {"commit", commit}}, {});
}

bool TQvDropBox::CriarPasta(const QString& pastaNuvem) {
    return Rpc("/2/files/create_folder_v2", {{"path", pastaNuvem}, {"autorename", false}});
}

bool TQvDropBox::DeletaArquivo(const QString& arquivoNuvem) {
    return Rpc("/2/files/delete_v2", {{"path", arquivoNuvem}});
}

bool TQvDropBox::DeletarPasta(const QString& pastaNuvem) {
    return Rpc("/2/files/delete_v2", {{"path", pastaNuvem}});
}

bool TQvDropBox::ListarArquivosDaPasta(const QString& pastaNuvem) {
    // Cleared first, so a failure leaves only the files of the pages read before it.
    ListaArquivos.clear();
    // the API names the root folder by the empty path
    const QString pasta = pastaNuvem == QLatin1String("/") ? QString() : pastaNuvem;
    QJsonObject pagina;
    if (!Rpc("/2/files/list_folder", {{"path", pasta}}, &pagina))
        return false;
    for (;;) {
        for (const QJsonValue& v : pagina.value("entries").toArray()) {
            const QJsonObject e = v.toObject();
            if (e.value(".tag").toString() != QLatin1String("file"))
                continue;
            ListaArquivos.append({e.value("name").toString(), e.value("id").toString(),
                                  qint64(e.value("size").toDouble()), Data(e.value("client_modified")),
                                  Data(e.value("server_modified"))});
        }
        // Pages follow through the cursor until has_more is false. A missing cursor while has_more
        // is set stops with 400 rather than asking for the same page again.
        if (!pagina.value("has_more").toBool())
            return true;
        const QString cursor = pagina.value("cursor").toString();
        if (cursor.isEmpty()) {
            Falhou(400, QStringLiteral("O Dropbox indicou mais arquivos na pasta sem informar o cursor."));
            return false;
        }
        if (!Rpc("/2/files/list_folder/continue", {{"cursor", cursor}}, &pagina))
            return false;
    }
}

TClearFolder TQvDropBox::ClearFolder(const QString& pastaNuvem) {
    TClearFolder resultado;
    QString pasta = pastaNuvem.trimmed();
    // Empty and root paths are refused, so retention never runs over the account's top folder; a
    // path without a leading slash gets one.
    if (pasta.isEmpty() || pasta == QLatin1String("/")) {
        resultado.Status = 400;
        resultado.Mensagem = QStringLiteral("Não foi informada nenhuma pasta ou informada a pasta raiz");
        return resultado;
    }
    if (!pasta.startsWith(u'/'))
        pasta.prepend(u'/');
    if (!ListarArquivosDaPasta(pasta)) {
        resultado.Status = Retorno.StatusCode;
        resultado.Mensagem = Retorno.Mensagem;
        return resultado;
    }
    // Oldest first, so that the walk from the end keeps the newest: the API lists in no
    // promised order.
    QList<TListaArquivos> arquivos = ListaArquivos;
    std::stable_sort(arquivos.begin(), arquivos.end(), [](const TListaArquivos& a, const TListaArquivos& b) {
        // Files without a valid client date sort by their server date; stable_sort keeps the
        // listing order among equal dates.
        const QDateTime da = a.ClientModified.isValid() ? a.ClientModified : a.ServerModified;
        const QDateTime db = b.ClientModified.isValid() ? b.ClientModified : b.ServerModified;
        return da < db;
    });
    qint64 total = 0;
    for (const TListaArquivos& a : arquivos)
        total += a.Tamanho;
    const int quantidade = int(arquivos.size());
    resultado.Status = 200;
    resultado.QtdAnterior = quantidade;
    resultado.QtdAtual = quantidade;
    resultado.TamanhoAtual = total;
    // Nothing is deleted when both limits hold, or when there are no more files than the minimum.
    // QtdAnterior keeps the count before deletion, while QtdAtual and TamanhoAtual go down with
    // each deleted file.
    if ((quantidade <= QtdMaxArquivos && total <= TamMaxArquivos) || quantidade <= QtdMinArquivos)
        return resultado;

    qint64 acumulado = 0;
    // numero counts from the newest file (1) backwards. acumulado includes every newer file,
    // deleted or not, so once the size limit is passed, every older file beyond the minimum goes.
    // Example: QtdMin 2, QtdMax 5, TamMax 100, newest-first sizes 40, 40, 40, 10: the first two
    // stay, the third brings the total to 120 and is deleted, and the fourth, at 130, is deleted
    // too.
    for (int i = quantidade - 1, numero = 1; i >= 0; --i, ++numero) {
        const TListaArquivos& a = arquivos[i];
        acumulado += a.Tamanho;
        if (numero <= QtdMinArquivos || (numero <= QtdMaxArquivos && acumulado <= TamMaxArquivos))
            continue;
        // A failed delete stops the walk. The result keeps the counts of the deletions already
        // done, with Retorno's status and message.
        if (!DeletaArquivo(Junta(pasta, a.Nome))) {
            resultado.Status = Retorno.StatusCode;
            resultado.Mensagem = Retorno.Mensagem;
            return resultado;
        }
        --resultado.QtdAtual;
        resultado.TamanhoAtual -= a.Tamanho;
    }
    return resultado;
}

} // namespace Nuvem
