#pragma once

#include "platform/rede/ClienteHttp.h"

#include <QByteArray>
#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>

namespace Nuvem {

// The status and text of the last operation.
struct TRetorno {
    int StatusCode = 0;
    QString Mensagem;
};

struct TListaArquivos {
    QString Nome;
    QString Id;
    qint64 Tamanho = 0;
    QDateTime ClientModified;
    QDateTime ServerModified;
};

struct TClearFolder {
    int Status = 0;
    QString Mensagem;
    int QtdAnterior = 0;
    int QtdAtual = 0;
    qint64 TamanhoAtual = 0; // bytes left in the folder
};

// "%d bytes", "1,5 KB", "12,0 MB"... by magnitude (powers of 1024).
QString TextoTamanho(qint64 bytes);

// Client of the Dropbox HTTP API, version 2. The credentials are handed over at the moment
// of use and kept only in memory; no request, answer or error text carries the token.
class TQvDropBox {
public:
    QString ClientID;
    QByteArray ClientSecret;
    QByteArray AccessToken;
    QDateTime DataToken;
    int Timeout = 30; // seconds, for connecting and for each request
    int QtdMinArquivos = 0;
    int QtdMaxArquivos = 0;
    qint64 TamMaxArquivos = 0;

    // The published hosts; tests point them at a local server.
    QString HostApi = "https://api.dropboxapi.com";
    QString HostConteudo = "https://content.dropboxapi.com";
    QString ArquivoCA; // PEM bundle; empty = the system's bundle

    TRetorno Retorno;
    QList<TListaArquivos> ListaArquivos;

    // Saves the cloud file to `destino` through a temporary file beside it: the destination
    // changes only when the whole file arrived. On failure Retorno is 400 with the reason and
    // the error (Rede::ErroRede) is thrown again.
    void Download(const QString& arquivoNuvem, const QString& destino);

    // The operations below record the HTTP status and a message in Retorno and answer
    // whether the service accepted the request; they throw nothing.
    bool Upload(const QString& arquivoLocal, const QString& arquivoNuvem);
    // Sends the file in pieces of `tamanhoParte` bytes to `pastaNuvem`/file name, in one
    // upload session; a file not larger than one piece goes through Upload.
    bool UploadInSession(const QString& arquivoLocal, const QString& pastaNuvem, qint64 tamanhoParte);
    bool CriarPasta(const QString& pastaNuvem);
    bool DeletaArquivo(const QString& arquivoNuvem);
    bool DeletarPasta(const QString& pastaNuvem);
    // Fills ListaArquivos with the files of the folder (folders are left out).
    bool ListarArquivosDaPasta(const QString& pastaNuvem);

    // Retention of a backup folder: keeps at least QtdMinArquivos files and deletes the
    // oldest ones beyond QtdMaxArquivos files or beyond TamMaxArquivos bytes in total.
    TClearFolder ClearFolder(const QString& pastaNuvem);

private:
    Rede::OpcoesHttp Opcoes() const;
    Rede::Cabecalhos Autorizacao() const;
    // A JSON endpoint of the API host. On success the answer is the decoded object.
    bool Rpc(const QString& caminho, const QJsonObject& argumento, QJsonObject* resposta = nullptr);
    // A content endpoint: the argument in the Dropbox-API-Arg header, `corpo` as the body.
    bool Conteudo(const QString& caminho, const QJsonObject& argumento, const QByteArray& corpo,
                  QJsonObject* resposta = nullptr);
    bool Registra(const Rede::RespostaHttp& resposta, QJsonObject* objeto);
    void Falhou(int status, const QString& mensagem);
};

} // namespace Nuvem
