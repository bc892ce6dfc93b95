#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <memory>
#include <optional>

// A local server of the Dropbox HTTP API version 2 on a free loopback port, keeping its
// files in memory: the content endpoints (download, upload, upload_session start,
// append_v2 and finish) and the RPC endpoints create_folder_v2, delete_v2, list_folder and
// list_folder/continue, with the published request formats (Bearer token, the
// Dropbox-API-Arg JSON header, the content types) and error answers.
class DropboxLocal {
public:
    // Applies to every request that follows.
    enum class Falha {
        Nenhuma,
        Erro500,      // HTTP 500 with a plain text body
        Html,         // HTTP 200 with an HTML page (a captive portal)
        JsonInvalido, // HTTP 200 with a broken JSON body
        Trava,        // accepts the request and answers nothing for ten seconds
        CortaDownload // a download announces its whole size and stops at half
    };

    struct Pedido {
        QByteArray caminho; // the endpoint, "/2/files/download"
        QByteArray autorizacao;
        QByteArray argumento; // the Dropbox-API-Arg header as received
        QByteArray tipo;      // Content-Type
        QByteArray corpo;
    };

    explicit DropboxLocal(const QByteArray& token = "token-de-teste");
    ~DropboxLocal();

    QString Url() const; // "http://127.0.0.1:port", for both hosts

    void DefineFalha(Falha falha);
    void DefineTamanhoPagina(int entradas); // entries per list_folder answer (default 3)

    void GravaArquivo(const QString& caminho, const QByteArray& dados, const QDateTime& data = {});
    void ApagaArquivo(const QString& caminho);
    std::optional<QByteArray> Arquivo(const QString& caminho) const;
    bool ExistePasta(const QString& caminho) const;
    QList<Pedido> Pedidos() const;

private:
    struct Estado;
    std::unique_ptr<Estado> m_estado;
};
