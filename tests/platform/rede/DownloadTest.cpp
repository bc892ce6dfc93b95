/*
 * Tests Download::Baixa, which writes a served file to a destination path, reports
 * ProgressoDownload notices, and supports cancellation. It also tests TextoProgressoDownload's
 * formatting. Arquivo builds a handler that always announces the full length but may send only
 * part of it, in 32 KB pieces with pauses. This lets tests produce truncated, slow or interrupted
 * transfers. Falha runs a download that should fail and returns the error type, optionally keeping
 * the whole error.
 */
#include "platform/rede/Download.h"
#include "ServidorTeste.h"
#include "platform/rede/ErroRede.h"

#include <QDir>
#include <QFile>
#include <gtest/gtest.h>

using namespace Rede;

namespace {

// Repeatable, non-trivial bytes. For example, byte 40 is 280 % 251 = 29.
QByteArray Conteudo(qsizetype tamanho) {
    QByteArray dados(tamanho, Qt::Uninitialized);
    for (qsizetype i = 0; i < tamanho; ++i)
        dados[i] = char(i * 7 % 251);
    return dados;
}

// Sends the first `enviar` bytes of the file in pieces with pauses, announcing all of it.
ServidorHttp::Tratamento Arquivo(const QByteArray& dados, qsizetype enviar, int pausaMs) {
    return [=](const RequisicaoRecebida&, ConexaoTeste& c) {
        // Content-Length is always the full size. When `enviar` is smaller, the connection closes
        // early and the client sees a short body.
        c.Escreve("HTTP/1.1 200 OK\r\nContent-Length: " + QByteArray::number(dados.size()) +
                  "\r\nConnection: close\r\n\r\n");
        // For example, 300000 bytes gives 10 pieces: nine of 32768 and a last of 5088. Each piece
        // is followed by the pause.
        for (qsizetype i = 0; i < enviar; i += 32768) {
            c.Escreve(dados.mid(i, qMin<qsizetype>(32768, enviar - i)));
            std::this_thread::sleep_for(std::chrono::milliseconds(pausaMs));
        }
    };
}

// Gives the marker "<ausente>" when the file can't be opened, so a comparison fails with a
// readable value instead of matching empty data.
QByteArray Le(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<ausente>");
}

// ASSERT_TRUE in a void helper returns only from this helper; the test goes on with the failure
// recorded.
void Grava(const QString& caminho, const QByteArray& dados) {
    QFile f(caminho);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(dados);
}

// Keeping a copy of the whole ErroRede lets a test inspect Status() and Corpo() as well as the
// type.
TipoErroRede Falha(Download& download, const QString& url, const QString& destino,
                   ErroRede* guardado = nullptr) {
    try {
        download.Baixa(url, destino);
    } catch (const ErroRede& e) {
        if (guardado)
            *guardado = e;
        return e.Tipo();
    }
    ADD_FAILURE() << "download sem erro";
    return TipoErroRede::Outro;
}

} // namespace

// The destination's folder does not exist yet. The test expects it to be created and to hold only
// the final file, with no leftovers. The response body is empty because the data went to the file.
// The 60 ms pauses give time for several notices between Conectando and Concluido.
TEST(Download, GravaOArquivoEInformaOProgresso) {
    const QByteArray dados = Conteudo(300000);
    ServidorHttp servidor(Arquivo(dados, dados.size(), 60));
    QTemporaryDir pasta;
    const QString destino = pasta.filePath("Atualizacao/ServicosSefaz.ini");

    QList<ProgressoDownload> avisos;
    Download download;
    download.AoProgredir([&](const ProgressoDownload& p) { avisos.append(p); });
    const RespostaHttp resposta = download.Baixa(servidor.Url("/api/urlsefaz/baixar"), destino);

    EXPECT_EQ(resposta.status, 200);
    EXPECT_TRUE(resposta.corpo.isEmpty());
    EXPECT_EQ(Le(destino), dados);
    EXPECT_EQ(QDir(pasta.filePath("Atualizacao")).entryList(QDir::Files), QStringList{"ServicosSefaz.ini"});

    ASSERT_GE(avisos.size(), 3);
    EXPECT_EQ(avisos.first().estado, EstadoDownload::Conectando);
    EXPECT_EQ(avisos.first().recebidos, 0);
    EXPECT_EQ(avisos.last().estado, EstadoDownload::Concluido);
    EXPECT_EQ(avisos.last().recebidos, dados.size());
    EXPECT_EQ(avisos.last().total, dados.size());
    EXPECT_GT(avisos.last().bytesPorSegundo, 0);
    qint64 anterior = 0;
    // mid(1, size-2) skips the first and last notices, leaving only the Recebendo ones. Their
    // count must never go down.
    for (const ProgressoDownload& p : avisos.mid(1, avisos.size() - 2)) {
        EXPECT_EQ(p.estado, EstadoDownload::Recebendo);
        EXPECT_EQ(p.total, dados.size());
        EXPECT_GE(p.recebidos, anterior);
        anterior = p.recebidos;
    }
}

// Runs three failures against the same destination, in order: a transfer cut at half, a 409, and a
// cancel from inside the progress callback. First the cut transfer must leave no file. After a
// previous version is written, neither the 409 nor the cancel may touch it, and no stray files may
// remain. Only then does a full download replace it.
TEST(Download, FalhasNaoDeixamArquivoPelaMetadeNemApagamOAnterior) {
    const QByteArray dados = Conteudo(200000);
    ServidorHttp interrompido(Arquivo(dados, dados.size() / 2, 0));
    ServidorHttp ausente([](const RequisicaoRecebida&, ConexaoTeste& c) {
        Responde(c, 409, "Conflict", R"({"error_summary": "path/not_found/"})");
    });
    ServidorHttp lento(Arquivo(dados, dados.size(), 100));
    QTemporaryDir pasta;
    const QString destino = pasta.filePath("schemas.zip");

    Download download;
    EXPECT_EQ(Falha(download, interrompido.Url("/"), destino), TipoErroRede::Conexao);
    EXPECT_FALSE(QFile::exists(destino));

    Grava(destino, "versão anterior");
    // A placeholder that Falha overwrites with the thrown error.
    ErroRede erro(TipoErroRede::Outro, "");
    EXPECT_EQ(Falha(download, ausente.Url("/2/files/download"), destino, &erro), TipoErroRede::StatusHttp);
    EXPECT_EQ(erro.Status(), 409);
    EXPECT_EQ(erro.Corpo(), R"({"error_summary": "path/not_found/"})");
    EXPECT_EQ(erro.Mensagem(), QString("O servidor 127.0.0.1 não entregou o arquivo: 409 Conflict."));

    download.AoProgredir([&](const ProgressoDownload& p) {
        if (p.estado == EstadoDownload::Recebendo)
            download.Cancela();
    });
    EXPECT_EQ(Falha(download, lento.Url("/"), destino), TipoErroRede::Cancelado);

    EXPECT_EQ(Le(destino), "versão anterior");
    EXPECT_EQ(QDir(pasta.path()).entryList(QDir::Files), QStringList{"schemas.zip"});

    // Clearing the callback stops the cancel, so the last download runs to the end.
    download.AoProgredir({});
    download.Baixa(lento.Url("/"), destino);
    EXPECT_EQ(Le(destino), dados);
}

// Rows give estado, received bytes, total bytes, bytes per second and seconds. The rate is in KB/s
// with two decimals and a comma. Sizes are in KB with dot thousands separators. Time is hh:mm:ss
// and hours do not wrap. For example, 1536 bytes shows as 2 KB, 3725 s is 01:02:05, and 360000 s
// is 100:00:00.
TEST(Download, TextoDoProgresso) {
    struct Caso {
        ProgressoDownload progresso;
        QString texto;
    };
    const Caso casos[] = {
        {{EstadoDownload::Recebendo, 1234 * 1024, 5678 * 1024, 12.5 * 1024, 75},
         "12,50 KB/s  -  1.234 / 5.678 KB  -  00:01:15"},
        {{EstadoDownload::Conectando, 0, 0, 0, 0}, "0,00 KB/s  -  0 / 0 KB  -  00:00:00"},
        {{EstadoDownload::Recebendo, 1536, 1234567LL * 1024, 1023.994 * 1024, 3725},
         "1023,99 KB/s  -  2 / 1.234.567 KB  -  01:02:05"},
        {{EstadoDownload::Concluido, 999 * 1024, 999 * 1024, 0.004 * 1024, 100 * 3600},
         "0,00 KB/s  -  999 / 999 KB  -  100:00:00"},
    };
    for (const Caso& caso : casos)
        EXPECT_EQ(TextoProgressoDownload(caso.progresso).toStdString(), caso.texto.toStdString());
}
