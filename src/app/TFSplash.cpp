/*
 * Holds the state of the splash window: five pictures, their visibility flags, a message and a
 * progress pair. DefineMensagem and DefineProgresso emit Alterada so the view can redraw. The
 * default Espera keeps handling messages every 10 ms until its deadline, so the window keeps
 * painting during the pauses of MostraEtapasConexao.
 */
#include "app/TFSplash.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"

#include <QDeadlineTimer>
#include <QFile>
#include <QThread>

TFSplash::TFSplash(QObject* pai) : Tela(pai) {
    imgPrincipal = CarregaImagem("imgPrincipal");
    imgBanco = CarregaImagem("imgBanco");
    imgECF = CarregaImagem("imgECF");
    imgTEF = CarregaImagem("imgTEF");
    imgOperadoras = CarregaImagem("imgOperadoras");
    Espera = [](int ms) {
        const QDeadlineTimer prazo(ms);
        while (!prazo.hasExpired()) {
            GetInteracao().ProcessaMensagens();
            QThread::msleep(10);
        }
    };
}

QImage TFSplash::CarregaImagem(const QString& nome) {
    const QString arquivo = PastaPrograma() + "imgSplash/" + nome + ".jpg";
    QImage imagem;
    // The file in the program folder wins only when it exists and loads. Otherwise the built-in
    // resource is used, and the image stays null when that is missing too.
    if (QFile::exists(arquivo) && imagem.load(arquivo))
        return imagem;
    imagem.load(":/recursos/imgSplash/" + nome + ".jpg");
    return imagem;
}

void TFSplash::DefineMensagem(const QString& texto) {
    m_mensagem = texto;
    emit Alterada();
}

void TFSplash::DefineProgresso(int posicao, int maximo) {
    Posicao = posicao;
    Maximo = maximo;
    emit Alterada();
}

void TFSplash::MostraEtapasConexao() {
    imgBancoVisivel = true;
    DefineMensagem("Conectando a Base de Dados...");
    GetInteracao().ProcessaMensagens();
    Espera(500);
    imgECFVisivel = true;
    DefineMensagem("Conectando a Base de Dados local...");
    Espera(500);
    imgTEFVisivel = true;
    DefineMensagem("Conectando ao Balcão...");
    // This flag has no setter, so Alterada is emitted again by hand after it changes.
    imgOperadorasVisivel = true;
    emit Alterada();
    GetInteracao().ProcessaMensagens();
    Espera(1000);
}
