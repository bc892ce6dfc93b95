#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

class QObject;

// The question window of the standard dialogs, fully described by the rules of
// MensagemAviso and Pergunta; the view only paints it.
struct JanelaPergunta {
    enum class Foco { Ok, Neutro, Cancelar };
    QString titulo;
    QString mensagem;
    QString textoOk = "Sim";
    QString textoCancelar = "Não";
    bool cancelarVisivel = true;
    bool tituloVermelho = false;
    bool destaque = false; // message in Arial 11
    bool centralizada = false;
    Foco foco = Foco::Ok;
    int altura = 0; // 0 keeps the designed height
};

// Every interaction with the person at the checkout goes through here: production
// shows Qt dialogs, tests answer from a script. No core class shows anything itself.
class Interacao {
public:
    virtual ~Interacao() = default;

    // Shows the question window; true when closed with OK.
    virtual bool ExibePergunta(const JanelaPergunta& janela) = 0;

    // Status window: shown (created once, then reused) or closed.
    virtual void ExibeStatus(const QString& titulo, const QString& texto, bool exibe) = 0;
    // Progress bar of the status or splash window; maximo 0 resets it.
    virtual void Progresso(int posicao, int maximo) = 0;

    // Free text or password entry; nullopt when cancelled.
    virtual std::optional<QString> PedeTexto(const QString& titulo, const QString& rotulo,
                                             const QString& inicial, bool senha) = 0;

    // File and folder choosers; an empty text when cancelled.
    virtual QString EscolheArquivo(const QString& titulo, const QString& filtro, const QString& inicial,
                                   bool salvar) = 0;
    virtual QString EscolhePasta(const QString& titulo, const QString& inicial) = 0;

    // Opens the view of a screen's view-model modally and returns when it closes;
    // the result is the view-model's ModalResult.
    virtual int AbreTelaModal(QObject& tela) = 0;

    // JPEG picture of the window in front (for the audit log); empty when none.
    virtual QByteArray CapturaJanela(int qualidade) = 0;

    // Lets pending window events run (Application.ProcessMessages).
    virtual void ProcessaMensagens() = 0;
};
