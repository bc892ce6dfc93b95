/*
 * Starts the program. Two command-line modes, one that creates a demo installation and one that
 * creates the reference database, run with a QCoreApplication and return before anything else.
 * Otherwise it builds the QApplication, language, screens and log, then the context,
 * single-instance guard and signal handling, and passes hooks to Inicializacao, which runs the
 * start-up. An exception from the start-up closes the splash, shows the message, and makes the
 * exit code 1.
 */
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "app/Inicializacao.h"
#include "app/InstalacaoDemo.h"
#include "app/InstanciaUnica.h"
#include "app/RegistroLog.h"
#include "app/SinaisEncerramento.h"
#include "gui/app/Idioma.h"
#include "gui/app/InteracaoQt.h"
#include "gui/app/SplashView.h"
#include "gui/app/Telas.h"
#include "schema/AtualizacaoBanco.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTextStream>
#include <cstdio>

namespace {

struct Argumentos {
    QString pasta;
    QString criaDemo;
    QString bibliotecaSat;
    bool semPausas = false;
};

// Index 0 is the program name. Options that need a value are ignored when nothing follows them.
Argumentos LeArgumentos(const QStringList& lista) {
    Argumentos a;
    for (int i = 1; i < lista.size(); ++i) {
        const QString& arg = lista[i];
        if (arg == "--pasta" && i + 1 < lista.size())
            a.pasta = lista[++i];
        else if (arg == "--cria-demo" && i + 1 < lista.size())
            a.criaDemo = lista[++i];
        else if (arg == "--sat" && i + 1 < lista.size())
            a.bibliotecaSat = lista[++i];
        else if (arg == "--sem-pausas")
            a.semPausas = true;
        else if (arg == "--janela")
            qputenv("PDV_JANELA", "1");
    }
    // The folder is taken from --pasta, then PDV_PASTA, then the generic data location plus
    // "/pdv". It is made absolute with a trailing slash because callers append names directly:
    // "pdv" in /home/a becomes "/home/a/pdv/", so the log goes to "/home/a/pdv/Log/".
    if (a.pasta.isEmpty())
        a.pasta = qEnvironmentVariable("PDV_PASTA");
    if (a.pasta.isEmpty())
        a.pasta = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + "/pdv";
    a.pasta = QDir(a.pasta).absolutePath() + "/";
    if (!a.criaDemo.isEmpty())
        a.criaDemo = QDir(a.criaDemo).absolutePath() + "/";
    return a;
}

// Prints each line returned by CriaInstalacaoDemo to stdout and returns 0, or prints the exception
// to stderr and returns 1.
int CriaDemo(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    const Argumentos a = LeArgumentos(app.arguments());
    InteracaoQt interacao;
    Relogio relogio;
    Contexto contexto(a.criaDemo, interacao, relogio);
    QTextStream saida(stdout);
    try {
        for (const QString& linha : CriaInstalacaoDemo(a.criaDemo, a.bibliotecaSat))
            saida << linha << "\n";
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Não foi possível criar a instalação de demonstração: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

// The reference database of the schema update, made when the program is built.
int CriaReferencia(int argc, char** argv, const char* arquivo) {
    QCoreApplication app(argc, argv);
    try {
        CriaBancoReferencia(QString::fromLocal8Bit(arquivo));
    } catch (const std::exception& e) {
        QTextStream(stderr) << "Não foi possível criar o banco de referência: " << e.what() << "\n";
        return 1;
    }
    return 0;
}

void AplicaEstilo(QApplication& app, Interacao& interacao) {
    // The style sheet comes from the resources. When it cannot be opened, a warning with only an
    // OK button is shown and start-up goes on unstyled.
    QFile estilo(":/recursos/estilos/AmethystKamri.qss");
    if (estilo.open(QIODevice::ReadOnly)) {
        app.setStyleSheet(QString::fromUtf8(estilo.readAll()));
        return;
    }
    JanelaPergunta j;
    j.titulo = "Aviso do sistema";
    j.mensagem = "Não foi possível aplicar o estilo visual \"Amethyst Kamri\".";
    j.textoOk = "&Ok";
    j.cancelarVisivel = false;
    interacao.ExibePergunta(j);
}

// The message goes to stderr as well as to a dialog with a red title.
void MostraErro(Interacao& interacao, const QString& mensagem) {
    QTextStream(stderr) << mensagem << "\n";
    JanelaPergunta j;
    j.titulo = "Aviso do sistema";
    j.mensagem = mensagem;
    j.textoOk = "&Ok";
    j.cancelarVisivel = false;
    j.tituloVermelho = true;
    interacao.ExibePergunta(j);
}

} // namespace

int main(int argc, char** argv) {
    // These modes are found before the QApplication exists, so they run with a QCoreApplication
    // and create no widgets.
    for (int i = 1; i < argc; ++i)
        if (QByteArray(argv[i]) == "--cria-demo")
            return CriaDemo(argc, argv);
        else if (QByteArray(argv[i]) == "--cria-referencia" && i + 1 < argc)
            return CriaReferencia(argc, argv, argv[i + 1]);

    QApplication app(argc, argv);
    InstalaIdioma(app);
    RegistraTelas();
    app.setApplicationName("pdv");
    app.setApplicationDisplayName("Emissor de CF-e");
    app.setApplicationVersion(PDV_VERSAO);
    const Argumentos a = LeArgumentos(app.arguments());
    QDir().mkpath(a.pasta);
    InstalaRegistroLog(a.pasta);

    InteracaoQt interacao;
    Relogio relogio;
    Contexto contexto(a.pasta, interacao, relogio);
    InstanciaUnica instancia(a.pasta);

    // BancosConectados puts the signal handlers back after the databases connect.
    SinaisEncerramento sinais;
    Inicializacao inicio;
    inicio.BancosConectados = [&sinais] { sinais.Instala(); };
    inicio.SemPausas = a.semPausas;
    inicio.AplicaEstilo = [&] { AplicaEstilo(app, interacao); };
    LigaJanelaSplash(inicio, interacao);
    // When AtualizaBanco returns true, the program restarts.
    inicio.AtualizaBanco = [](TFSplash& splash) {
        if (AtualizaBanco(splash))
            ReiniciaPrograma();
    };
    try {
        inicio.Executa(instancia);
    } catch (const std::exception& e) {
        // The splash is closed before the error dialog is shown.
        inicio.FechaSplash();
        MostraErro(interacao, QString::fromUtf8(e.what()));
        return 1;
    }
    return 0;
}
