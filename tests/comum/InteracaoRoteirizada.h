#pragma once

#include "Util/Interacao.h"

#include <QStringList>
#include <deque>
#include <functional>
#include <map>
#include <vector>

// Answers every interaction from a script and records what was shown.
// Notices (no Cancel button) need no answer; a question, text entry, chooser or
// modal screen without a scripted answer fails the running test.
class InteracaoRoteirizada : public Interacao {
public:
    using RespostaTela = std::function<int(QObject& tela)>;

    bool ExibePergunta(const JanelaPergunta& janela) override;
    void ExibeStatus(const QString& titulo, const QString& texto, bool exibe) override;
    void Progresso(int posicao, int maximo) override;
    std::optional<QString> PedeTexto(const QString& titulo, const QString& rotulo, const QString& inicial,
                                     bool senha) override;
    QString EscolheArquivo(const QString& titulo, const QString& filtro, const QString& inicial,
                           bool salvar) override;
    QString EscolhePasta(const QString& titulo, const QString& inicial) override;
    int AbreTelaModal(QObject& tela) override;
    QByteArray CapturaJanela(int qualidade) override;
    void ProcessaMensagens() override;

    // The script.
    std::deque<bool> respostas;                      // questions
    std::deque<std::optional<QString>> textos;       // text and password entries
    std::deque<QString> arquivos;                    // file and folder choosers
    std::map<QString, RespostaTela> telas;           // modal screens by class name

    // What was shown.
    std::vector<JanelaPergunta> janelas;
    QStringList status;          // status texts while shown
    bool statusVisivel = false;
    QStringList telasAbertas;    // class names of the modal screens opened

    // Texts of every notice and question shown, in order.
    QStringList Mensagens() const;
    QString UltimaMensagem() const;
};
