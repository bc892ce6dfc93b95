/*
 * Plays a test script against the program's user-interaction calls. Each question with a Cancel
 * button, text entry, file or folder choice and modal screen takes the next answer from its own
 * queue, in the order the test queued them. Notices, status texts and opened screen classes are
 * recorded for later checks. A call that needs an answer but finds its queue empty reports a gtest
 * failure and returns a fallback value, so the test goes on and fails at its end.
 */
#include "InteracaoRoteirizada.h"

#include <QBuffer>
#include <QCoreApplication>
#include <QImage>
#include <QObject>
#include <gtest/gtest.h>

// Every window is recorded first, notices included. Only windows with a Cancel button consume a
// scripted answer; a notice returns true without touching the queue.
bool InteracaoRoteirizada::ExibePergunta(const JanelaPergunta& janela) {
    janelas.push_back(janela);
    if (!janela.cancelarVisivel)
        return true;
    if (respostas.empty()) {
        ADD_FAILURE() << "Pergunta sem resposta no roteiro: " << janela.mensagem.toStdString();
        return false;
    }
    const bool resposta = respostas.front();
    respostas.pop_front();
    return resposta;
}

void InteracaoRoteirizada::ExibeStatus(const QString&, const QString& texto, bool exibe) {
    statusVisivel = exibe;
    if (exibe)
        status << texto;
}

void InteracaoRoteirizada::Progresso(int, int) {}

std::optional<QString> InteracaoRoteirizada::PedeTexto(const QString& titulo, const QString& rotulo, const QString&,
                                                       bool) {
    if (textos.empty()) {
        ADD_FAILURE() << "Entrada de texto sem resposta no roteiro: " << titulo.toStdString() << " / "
                      << rotulo.toStdString();
        return std::nullopt;
    }
    // An empty optional queued by the test is consumed like any other answer and returned as
    // nullopt.
    const bool respondido = textos.front().has_value();
    const QString texto = textos.front().value_or(QString());
    textos.pop_front();
    if (!respondido)
        return std::nullopt;
    return texto;
}

QString InteracaoRoteirizada::EscolheArquivo(const QString& titulo, const QString&, const QString&, bool) {
    if (arquivos.empty()) {
        ADD_FAILURE() << "Escolha de arquivo sem resposta no roteiro: " << titulo.toStdString();
        return {};
    }
    const QString arquivo = arquivos.front();
    arquivos.pop_front();
    return arquivo;
}

QString InteracaoRoteirizada::EscolhePasta(const QString& titulo, const QString& inicial) {
    // Folder choices share the arquivos queue with file choices, so the test queues both kinds in
    // the single order they are asked.
    return EscolheArquivo(titulo, {}, inicial, false);
}

int InteracaoRoteirizada::AbreTelaModal(QObject& tela) {
    // Screens are matched by their meta-object class name. The name is recorded even when no
    // response is scripted.
    const QString classe = tela.metaObject()->className();
    telasAbertas << classe;
    const auto resposta = telas.find(classe);
    if (resposta == telas.end()) {
        ADD_FAILURE() << "Tela modal sem resposta no roteiro: " << classe.toStdString();
        return 2;
    }
    return resposta->second(tela);
}

// Returns a white 8x8 JPEG, so callers get real image bytes of small size. The quality argument
// still reaches the encoder.
QByteArray InteracaoRoteirizada::CapturaJanela(int qualidade) {
    QImage imagem(8, 8, QImage::Format_RGB32);
    imagem.fill(Qt::white);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    imagem.save(&buffer, "JPG", qualidade);
    return jpeg;
}

void InteracaoRoteirizada::ProcessaMensagens() { QCoreApplication::processEvents(); }

QStringList InteracaoRoteirizada::Mensagens() const {
    QStringList lista;
    for (const auto& j : janelas)
        lista << j.mensagem;
    return lista;
}

QString InteracaoRoteirizada::UltimaMensagem() const { return janelas.empty() ? QString() : janelas.back().mensagem; }
