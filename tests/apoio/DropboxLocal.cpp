#include "DropboxLocal.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <algorithm>
#include <condition_variable>
#include <httplib.h>
#include <mutex>
#include <thread>

namespace {

// One stored file. The id is assigned on the first write to a key and kept through later
// overwrites.
struct ArquivoNuvem {
    QString caminho; // as given at upload
    QByteArray dados;
    QDateTime data;
    QString id;
};

// Data of an upload session accumulated so far. fechada records whether the client closed the
// session on its last call.
struct Sessao {
    QByteArray dados;
    bool fechada = false;
};

// Paths are compared case-insensitively through this key: lower case with trailing slashes
// removed. So "/Docs/" and "/docs" share a key, and the root "/" becomes the empty key.
QString Chave(const QString& caminho) {
    QString c = caminho.toLower();
    while (c.endsWith(u'/'))
        c.chop(1);
    return c;
}

// Takes everything before the last '/'. For example "/a/b" gives "/a" and "/a" gives the empty
// root key. A key with no slash is returned whole, because QString::left returns the full string
// for a negative count.
QString Pai(const QString& chave) {
    return chave.left(chave.lastIndexOf(u'/'));
}

// The text after the last '/', or the whole string if there is none.
QString Nome(const QString& caminho) {
    return caminho.mid(caminho.lastIndexOf(u'/') + 1);
}

std::string Json(const QJsonObject& o) {
    return QJsonDocument(o).toJson(QJsonDocument::Compact).toStdString();
}

// Builds a 409 conflict answer carrying an error_summary and an error object whose .tag names the
// failing field.
void Erro409(httplib::Response& res, const QString& resumo, const QString& tag) {
    res.status = 409;
    res.set_content(Json({{"error_summary", resumo}, {"error", QJsonObject{{".tag", tag}}}}),
                    "application/json");
}

} // namespace

// Holds all server state behind m_estado. The handlers registered in Rotas capture this and run on
// the server thread, while the DropboxLocal methods run on the test thread, so both sides take
// mutex.
struct DropboxLocal::Estado {
    QByteArray token;
    httplib::Server servidor;
    std::thread thread;
    int porta = 0;

    // mutable so that the const query methods can lock it.
    mutable std::mutex mutex;
    // Lets a handler held by Falha::Trava wake as soon as parando is set, instead of sitting out
    // its full ten seconds.
    std::condition_variable fim;
    bool parando = false;
    Falha falha = Falha::Nenhuma;
    // Maximum entries per list_folder page. The default of 3 makes pagination appear with very few
    // files.
    int tamanhoPagina = 3;
    QMap<QString, ArquivoNuvem> arquivos; // by lower-case path
    QMap<QString, QString> pastas;        // lower-case path → path as created
    QMap<QString, Sessao> sessoes;
    // Every request received, including those rejected by a fault or an auth error, in arrival
    // order.
    QList<Pedido> pedidos;
    // One counter feeds both file ids ("id:N") and session ids ("sessao-N"), so the numbers
    // interleave.
    int proximoId = 1;

    // Both modification times report the same stored instant in UTC ISO form. The size goes out as
    // a double because JSON numbers in QJsonValue are doubles.
    QJsonObject Metadados(const ArquivoNuvem& a) const {
        const QString data = a.data.toUTC().toString(Qt::ISODate);
        return {{".tag", "file"},
                {"name", Nome(a.caminho)},
                {"id", a.id},
                {"path_display", a.caminho},
                {"path_lower", a.caminho.toLower()},
                {"size", double(a.dados.size())},
                {"client_modified", data},
                {"server_modified", data}};
    }

    // Writing an existing key replaces the data and the display path, so a later upload with
    // different casing renames it while keeping its id. An invalid date means the current UTC
    // time.
    void Guarda(const QString& caminho, const QByteArray& dados, const QDateTime& data) {
        ArquivoNuvem& a = arquivos[Chave(caminho)];
        a.caminho = caminho;
        a.dados = dados;
        a.data = data.isValid() ? data : QDateTime::currentDateTimeUtc();
        if (a.id.isEmpty())
            a.id = QStringLiteral("id:%1").arg(proximoId++);
    }

    // The empty key is the root, which always exists even though it is never stored in pastas.
    bool PastaExiste(const QString& chave) const { return chave.isEmpty() || pastas.contains(chave); }

    // The checks every endpoint shares; false when the answer is already given.
    bool Admite(const httplib::Request& req, httplib::Response& res, bool conteudo, QJsonObject& argumento) {
        std::unique_lock trava(mutex);
        pedidos.append({QByteArray::fromStdString(req.path),
                        QByteArray::fromStdString(req.get_header_value("Authorization")),
                        QByteArray::fromStdString(req.get_header_value("Dropbox-API-Arg")),
                        QByteArray::fromStdString(req.get_header_value("Content-Type")),
                        QByteArray::fromStdString(req.body)});
        switch (falha) {
        case Falha::Erro500:
            res.status = 500;
            res.set_content("Internal Server Error", "text/plain");
            return false;
        case Falha::Html:
            res.set_content("<!DOCTYPE html><html><body>Entre na rede</body></html>", "text/html");
            return false;
        case Falha::JsonInvalido:
            res.set_content("{\"entries\": [", "application/json");
            return false;
        case Falha::Trava:
            // wait_for needs the unique_lock above. It releases the mutex while waiting, so the
            // test thread can still call DefineFalha or the destructor.
            fim.wait_for(trava, std::chrono::seconds(10), [this] { return parando; });
            return false;
        default:
            break;
        }
        if (req.get_header_value("Authorization") != "Bearer " + token.toStdString()) {
            res.status = 401;
            res.set_content(Json({{"error_summary", "invalid_access_token/"},
                                  {"error", QJsonObject{{".tag", "invalid_access_token"}}}}),
                            "application/json");
            return false;
        }
        const std::string tipo = req.get_header_value("Content-Type");
        const bool tipoCerto =
            conteudo ? tipo == "application/octet-stream" : tipo.rfind("application/json", 0) == 0;
        const QByteArray texto = conteudo ? QByteArray::fromStdString(req.get_header_value("Dropbox-API-Arg"))
                                          : QByteArray::fromStdString(req.body);
        const QJsonDocument doc = QJsonDocument::fromJson(texto);
        const bool ascii = std::all_of(texto.begin(), texto.end(), [](char c) { return uchar(c) < 0x80; });
        if (!tipoCerto || !doc.isObject() || (conteudo && !ascii)) {
            res.status = 400;
            res.set_content("Error in call to API function: bad request format", "text/plain");
            return false;
        }
        argumento = doc.object();
        return true;
    }

    void Rotas() {
        // The lookup uses the lower-case key, so any casing of the path finds the file. The
        // metadata travels in the Dropbox-API-Result header, as in the real download endpoint.
        servidor.Post("/2/files/download", [this](const httplib::Request& req, httplib::Response& res) {
            QJsonObject arg;
            if (!Admite(req, res, true, arg))
                return;
            std::lock_guard trava(mutex);
            const auto a = arquivos.constFind(Chave(arg.value("path").toString()));
            if (a == arquivos.constEnd())
                return Erro409(res, "path/not_found/", "path");
            res.set_header("Dropbox-API-Result", Json(Metadados(*a)));
            // The provider runs after the handler returns, so the bytes are held in a shared_ptr
            // that the lambda keeps alive.
            auto dados = std::make_shared<std::string>(a->dados.toStdString());
            // With CortaDownload the full length is still declared, but only half is sent.
            // Returning false from the provider then ends the stream early, so the client sees a
            // short body.
            const size_t envia = falha == Falha::CortaDownload ? dados->size() / 2 : dados->size();
            res.set_content_provider(dados->size(), "application/octet-stream",
                                     [dados, envia](size_t offset, size_t tamanho, httplib::DataSink& sink) {
                                         if (offset >= envia)
                                             return false;
                                         sink.write(dados->data() + offset,
                                                    std::min(tamanho, envia - offset));
                                         return true;
                                     });
        });
        servidor.Post("/2/files/upload", [this](const httplib::Request& req, httplib::Response& res) {
            QJsonObject arg;
            if (!Admite(req, res, true, arg))
                return;
            std::lock_guard trava(mutex);
            const QString caminho = arg.value("path").toString();
            // Uploading registers the immediate parent folder if it is missing, using the casing
            // from the given path. Grandparent folders are not created.
            if (!PastaExiste(Pai(Chave(caminho))))
                pastas.insert(Pai(Chave(caminho)), caminho.left(caminho.lastIndexOf(u'/')));
            Guarda(caminho, QByteArray::fromStdString(req.body), {});
            res.set_content(Json(Metadados(arquivos[Chave(caminho)])), "application/json");
        });
        // Starts a session with the first chunk as its data. A "close" flag of true makes later
        // append calls fail with "closed".
        servidor.Post(
            "/2/files/upload_session/start", [this](const httplib::Request& req, httplib::Response& res) {
                QJsonObject arg;
                if (!Admite(req, res, true, arg))
                    return;
                std::lock_guard trava(mutex);
                const QString id = QStringLiteral("sessao-%1").arg(proximoId++);
                sessoes.insert(id, {QByteArray::fromStdString(req.body), arg.value("close").toBool()});
                res.set_content(Json({{"session_id", id}}), "application/json");
            });
        servidor.Post("/2/files/upload_session/append_v2",
                      [this](const httplib::Request& req, httplib::Response& res) {
                          QJsonObject arg;
                          if (!Admite(req, res, true, arg))
                              return;
                          std::lock_guard trava(mutex);
                          // The cursor offset must equal the bytes received so far. An unknown,
                          // misaligned or closed session is answered with a 409 and leaves the
                          // data untouched.
                          if (!Continua(arg.value("cursor").toObject(), res))
                              return;
                          Sessao& s = sessoes[arg.value("cursor").toObject().value("session_id").toString()];
                          s.dados += QByteArray::fromStdString(req.body);
                          s.fechada = arg.value("close").toBool();
                          res.set_content("null", "application/json");
                      });
        servidor.Post("/2/files/upload_session/finish",
                      [this](const httplib::Request& req, httplib::Response& res) {
                          QJsonObject arg;
                          if (!Admite(req, res, true, arg))
                              return;
                          std::lock_guard trava(mutex);
                          const QJsonObject cursor = arg.value("cursor").toObject();
                          // Passing true lets a closed session still be finished. The last chunk
                          // is appended and the session is discarded before the file is stored.
                          if (!Continua(cursor, res, true))
                              return;
                          const QString id = cursor.value("session_id").toString();
                          const QByteArray dados = sessoes[id].dados + QByteArray::fromStdString(req.body);
                          sessoes.remove(id);
                          QString caminho = arg.value("commit").toObject().value("path").toString();
                          // autorename adds a single " (1)" after the whole name, extension
                          // included, only when the key already exists. Without autorename an
                          // existing file is overwritten. Unlike the single-call upload, no parent
                          // folder is registered here.
                          if (arquivos.contains(Chave(caminho)) &&
                              arg.value("commit").toObject().value("autorename").toBool())
                              caminho += " (1)";
                          Guarda(caminho, dados, {});
                          res.set_content(Json(Metadados(arquivos[Chave(caminho)])), "application/json");
                      });
        servidor.Post(
            "/2/files/create_folder_v2", [this](const httplib::Request& req, httplib::Response& res) {
                QJsonObject arg;
                if (!Admite(req, res, false, arg))
                    return;
                std::lock_guard trava(mutex);
                const QString caminho = arg.value("path").toString();
                // A folder or file already at that key gives a path/conflict. The parent folder's
                // existence is not checked.
                if (pastas.contains(Chave(caminho)) || arquivos.contains(Chave(caminho)))
                    return Erro409(res, "path/conflict/folder/", "path");
                pastas.insert(Chave(caminho), caminho);
                res.set_content(
                    Json({{"metadata", QJsonObject{{"name", Nome(caminho)}, {"path_display", caminho}}}}),
                    "application/json");
            });
        servidor.Post("/2/files/delete_v2", [this](const httplib::Request& req, httplib::Response& res) {
            QJsonObject arg;
            if (!Admite(req, res, false, arg))
                return;
            std::lock_guard trava(mutex);
            const QString chave = Chave(arg.value("path").toString());
            // A file key is removed first. Only when no file matched is the path treated as a
            // folder, and then every file whose key starts with the folder key plus '/' is removed
            // as well.
            if (arquivos.remove(chave) == 0) {
                if (!pastas.contains(chave))
                    return Erro409(res, "path_lookup/not_found/", "path_lookup");
                pastas.remove(chave);
                for (auto i = arquivos.begin(); i != arquivos.end();)
                    i = i.key().startsWith(chave + u'/') ? arquivos.erase(i) : std::next(i);
            }
            res.set_content(Json({{"metadata", QJsonObject{{"path_lower", chave}}}}), "application/json");
        });
        servidor.Post("/2/files/list_folder", [this](const httplib::Request& req, httplib::Response& res) {
            QJsonObject arg;
            if (!Admite(req, res, false, arg))
                return;
            std::lock_guard trava(mutex);
            const QString chave = Chave(arg.value("path").toString());
            // The root (empty key) is always listable. Any other folder must exist in pastas.
            if (!PastaExiste(chave))
                return Erro409(res, "path/not_found/", "path");
            Pagina(chave, 0, res);
        });
        servidor.Post("/2/files/list_folder/continue",
                      [this](const httplib::Request& req, httplib::Response& res) {
                          QJsonObject arg;
                          if (!Admite(req, res, false, arg))
                              return;
                          std::lock_guard trava(mutex);
                          // The cursor produced by Pagina is "folder key|next start". Anything
                          // that does not split into exactly two parts gives a reset error.
                          const QStringList partes = arg.value("cursor").toString().split(u'|');
                          if (partes.size() != 2)
                              return Erro409(res, "reset/", "reset");
                          Pagina(partes[0], partes[1].toInt(), res);
                      });
    }

    // Checks run in this order: unknown session, offset mismatch, then closed. The offset is read
    // as a double because JSON numbers arrive that way. final skips only the closed check.
    bool Continua(const QJsonObject& cursor, httplib::Response& res, bool final = false) {
        const auto s = sessoes.constFind(cursor.value("session_id").toString());
        if (s == sessoes.constEnd()) {
            Erro409(res, "not_found/", "not_found");
            return false;
        }
        if (qint64(cursor.value("offset").toDouble()) != s->dados.size()) {
            Erro409(res, "incorrect_offset/", "incorrect_offset");
            return false;
        }
        if (s->fechada && !final) {
            Erro409(res, "closed/", "closed");
            return false;
        }
        return true;
    }

    // Lists direct children only: folders first, then files, each in QMap order, which is sorted
    // by lower-case key. It returns the slice from inicio up to tamanhoPagina entries. For
    // example, with 7 entries and pages of 3, the cursors advance to 3 and then 6, and the third
    // page returns one entry with has_more false.
    void Pagina(const QString& pasta, int inicio, httplib::Response& res) {
        QJsonArray todas;
        for (auto p = pastas.cbegin(); p != pastas.cend(); ++p)
            if (Pai(p.key()) == pasta)
                todas.append(
                    QJsonObject{{".tag", "folder"}, {"name", Nome(p.value())}, {"path_display", p.value()}});
        for (const ArquivoNuvem& a : arquivos)
            if (Pai(Chave(a.caminho)) == pasta)
                todas.append(Metadados(a));
        QJsonArray entradas;
        for (int i = inicio; i < todas.size() && i < inicio + tamanhoPagina; ++i)
            entradas.append(todas[i]);
        const int proximo = inicio + tamanhoPagina;
        res.set_content(Json({{"entries", entradas},
                              {"cursor", pasta + u'|' + QString::number(proximo)},
                              {"has_more", proximo < todas.size()}}),
                        "application/json");
    }
};

// Routes are registered before binding. bind_to_any_port picks a free loopback port, and the
// server thread then listens on it. The constructor polls until the server runs, so Url() is
// usable as soon as construction returns.
DropboxLocal::DropboxLocal(const QByteArray& token) : m_estado(std::make_unique<Estado>()) {
    m_estado->token = token;
    m_estado->Rotas();
    m_estado->porta = m_estado->servidor.bind_to_any_port("127.0.0.1");
    m_estado->thread = std::thread([e = m_estado.get()] { e->servidor.listen_after_bind(); });
    while (!m_estado->servidor.is_running())
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
}

// parando is set under the lock and the condition notified before stop(), so a handler held by
// Falha::Trava returns and join() does not wait on it.
DropboxLocal::~DropboxLocal() {
    {
        std::lock_guard trava(m_estado->mutex);
        m_estado->parando = true;
    }
    m_estado->fim.notify_all();
    m_estado->servidor.stop();
    m_estado->thread.join();
}

QString DropboxLocal::Url() const {
    return QStringLiteral("http://127.0.0.1:%1").arg(m_estado->porta);
}

// Affects only requests arriving after the call. Any mode other than the four handled in Admite,
// or CortaDownload in the download handler, behaves as no fault.
void DropboxLocal::DefineFalha(Falha falha) {
    std::lock_guard trava(m_estado->mutex);
    m_estado->falha = falha;
}

void DropboxLocal::DefineTamanhoPagina(int entradas) {
    std::lock_guard trava(m_estado->mutex);
    m_estado->tamanhoPagina = entradas;
}

// Seeds a file straight into the store, with no HTTP request and no entry in Pedidos. Only the
// immediate parent folder is registered, and an invalid date becomes the current UTC time.
void DropboxLocal::GravaArquivo(const QString& caminho, const QByteArray& dados, const QDateTime& data) {
    std::lock_guard trava(m_estado->mutex);
    const QString pai = caminho.left(caminho.lastIndexOf(u'/'));
    if (!pai.isEmpty())
        m_estado->pastas.insert(Chave(pai), pai);
    m_estado->Guarda(caminho, dados, data);
}

// Removes only a file at that key. Folders are untouched, and a missing path is a no-op.
void DropboxLocal::ApagaArquivo(const QString& caminho) {
    std::lock_guard trava(m_estado->mutex);
    m_estado->arquivos.remove(Chave(caminho));
}

// Case-insensitive lookup. It returns nullopt when no file has that key.
std::optional<QByteArray> DropboxLocal::Arquivo(const QString& caminho) const {
    std::lock_guard trava(m_estado->mutex);
    const auto a = m_estado->arquivos.constFind(Chave(caminho));
    return a == m_estado->arquivos.constEnd() ? std::nullopt : std::optional<QByteArray>(a->dados);
}

// Looks only in pastas, so the root, whose key is empty, reports false here even though the
// handlers treat it as existing.
bool DropboxLocal::ExistePasta(const QString& caminho) const {
    std::lock_guard trava(m_estado->mutex);
    return m_estado->pastas.contains(Chave(caminho));
}

// Returns the log as of this moment, read under the lock. Requests still being handled afterwards
// are not included.
QList<DropboxLocal::Pedido> DropboxLocal::Pedidos() const {
    std::lock_guard trava(m_estado->mutex);
    return m_estado->pedidos;
}
