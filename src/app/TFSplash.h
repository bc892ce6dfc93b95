#pragma once

#include "Util/Tela.h"

#include <QImage>
#include <functional>

// The splash window shown while the program comes up: five pictures (each loaded
// from "imgSplash/<name>.jpg" in the program folder when that file exists, else
// the built-in one), a message and a progress bar.
class TFSplash : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString lbMensagem READ lbMensagem NOTIFY Alterada)
public:
    explicit TFSplash(QObject* pai = nullptr);

    static constexpr const char* Caption = "PAF-ECF Bem vindo";

    QImage imgPrincipal, imgBanco, imgECF, imgTEF, imgOperadoras;
    bool imgBancoVisivel = false;
    bool imgECFVisivel = false;
    bool imgTEFVisivel = false;
    bool imgOperadorasVisivel = false;
    int Posicao = 0;
    int Maximo = 0;

    QString lbMensagem() const { return m_mensagem; }
    void DefineMensagem(const QString& texto);
    void DefineProgresso(int posicao, int maximo);

    // The connection steps with their fixed pauses (500, 500 and 1000 ms).
    void MostraEtapasConexao();

    // Waits the given milliseconds; start-up replaces it to skip the pauses.
    std::function<void(int ms)> Espera;

private:
    static QImage CarregaImagem(const QString& nome);
    QString m_mensagem;
};
