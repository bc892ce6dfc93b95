// Time from the start of the start-up sequence to the sale screen shown, on the
// demo installation, without the splash window's fixed pauses.
#include "Comum.h"
#include "app/Inicializacao.h"
#include "app/InstanciaUnica.h"
#include "gui/app/InteracaoQt.h"
#include "gui/app/SplashView.h"
#include "gui/app/Telas.h"

#include <QDialog>
#include <QFile>
#include <QTimer>

namespace {

QString PastaDemo() {
    static QTemporaryDir pasta;
    static bool criada = false;
    if (!criada) {
        InteracaoQt interacao;
        Relogio relogio;
        Contexto contexto(pasta.path() + "/", interacao, relogio);
        qputenv("SATEMULADOR_PASTA", QFile::encodeName(pasta.path() + "/satemulador"));
        CriaInstalacaoDemo(pasta.path() + "/", QStringLiteral(SATEMULADOR_BIBLIOTECA));
        criada = true;
    }
    return pasta.path() + "/";
}

void BM_InicioAteTelaDeVenda(benchmark::State& estado) {
    const QString pasta = PastaDemo();
    for (auto _ : estado) {
        InteracaoQt interacao;
        Relogio relogio;
        Contexto contexto(pasta, interacao, relogio);
        InstanciaUnica instancia(pasta);
        Inicializacao inicio;
        inicio.SemPausas = true;
        LigaJanelaSplash(inicio, interacao);
        // The demo's checkout is closed, so the opening is offered first: it is left for
        // later. The sale screen is ready when its modal loop runs: close it there.
        QTimer vigia;
        vigia.setInterval(0);
        QObject::connect(&vigia, &QTimer::timeout, [] {
            auto* janela = qobject_cast<QDialog*>(QApplication::activeModalWidget());
            if (janela && janela->objectName() == "TFIniciaMovimento")
                janela->done(QDialog::Rejected);
            else if (janela && janela->objectName() == "TFCaixa")
                janela->done(QDialog::Accepted);
        });
        vigia.start();
        inicio.Executa(instancia);
    }
}
BENCHMARK(BM_InicioAteTelaDeVenda)->Unit(benchmark::kMillisecond)->Iterations(10);

} // namespace

int main(int argc, char** argv) {
    qputenv("PDV_JANELA", "1");
    RegistraTelas();
    return bench::Principal(argc, argv);
}
