// What the benchmark programs share: their main, a demo installation with its
// connections open, and an interaction that shows no window.
#pragma once

#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "app/InstalacaoDemo.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/TSessaoUsuario.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QSqlError>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <algorithm>
#include <benchmark/benchmark.h>
#include <functional>
#include <iostream>
#include <vector>

namespace bench {

// No window in a benchmark: every notice is printed and answered "no".
class InteracaoSilenciosa : public Interacao {
public:
    bool ExibePergunta(const JanelaPergunta& janela) override {
        std::cerr << janela.titulo.toStdString() << ": " << janela.mensagem.toStdString() << '\n';
        return false;
    }
    void ExibeStatus(const QString&, const QString&, bool) override {}
    void Progresso(int, int) override {}
    std::optional<QString> PedeTexto(const QString&, const QString&, const QString&, bool) override {
        return {};
    }
    QString EscolheArquivo(const QString&, const QString&, const QString&, bool) override { return {}; }
    QString EscolhePasta(const QString&, const QString&) override { return {}; }
    int AbreTelaModal(QObject&) override { return 2; }
    QByteArray CapturaJanela(int) override { return {}; }
    void ProcessaMensagens() override {}
};

// The demo installation in a temporary folder with its application context and both
// connections open. The local database runs with forced (synchronous) writes, as a
// real installation does, unless `gravacaoForcada` is false; `preparo` runs on it
// before they are switched back on (loading data in bulk goes faster without them).
class LojaDemo {
public:
    explicit LojaDemo(const QString& bibliotecaSat = {}, bool gravacaoForcada = true,
                      const std::function<void()>& preparo = {}) {
        CriaInstalacaoDemo(Pasta(), bibliotecaSat);
        DefineGravacaoForcada(false);
        Conecta();
        if (preparo)
            preparo();
        if (gravacaoForcada) {
            FDataModuleConexao().Conexao().close();
            DefineGravacaoForcada(true);
            Conecta();
        }
    }

    QString Pasta() const { return pasta.path() + "/"; }

    QTemporaryDir pasta;
    InteracaoSilenciosa interacao;
    Relogio relogio;
    Contexto contexto{Pasta(), interacao, relogio};

private:
    void DefineGravacaoForcada(bool forcada) const {
        BancoFirebird::DefineGravacaoForcada(LocalBanco::DeTexto(Pasta() + "DADOS/SAT.FDB"),
                                             FDataModuleConexao().SenhaBanco(), forcada);
    }
    static void Conecta() {
        FDataModuleConexao().Conectar("Firebird");
        FDataModuleConexao().ConectarBalcao("Firebird");
        GetSessao().Camadas = 2;
    }
};

// Runs a statement on the local connection; a failure ends the program.
inline void Executa(const QString& sql) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (!q.exec(sql))
        qFatal("%s: %s", qPrintable(sql), qPrintable(q.lastError().text()));
}

// The median and the 99th percentile of the times (ms) as counters of the run.
inline void Percentis(benchmark::State& estado, std::vector<double> tempos) {
    if (tempos.empty())
        return;
    std::sort(tempos.begin(), tempos.end());
    estado.counters["mediana_ms"] = tempos[tempos.size() / 2];
    estado.counters["p99_ms"] = tempos[std::min(tempos.size() - 1, tempos.size() * 99 / 100)];
}

// Times each step on its own (manual time; `preparo` runs before it, untimed) and
// records the median and the 99th percentile; a step that throws ends the run with
// its message.
template <class Preparo, class Passo>
void MedePassos(benchmark::State& estado, Preparo preparo, Passo passo) {
    std::vector<double> tempos;
    for (auto _ : estado) {
        try {
            preparo();
            QElapsedTimer tempo;
            tempo.start();
            passo();
            const double ms = tempo.nsecsElapsed() / 1e6;
            estado.SetIterationTime(ms / 1000);
            tempos.push_back(ms);
        } catch (const std::exception& erro) {
            estado.SkipWithError(erro.what());
            break;
        }
    }
    Percentis(estado, tempos);
}

template <class Passo> void MedePassos(benchmark::State& estado, Passo passo) {
    MedePassos(
        estado, [] {}, passo);
}

// The main of every benchmark program: an offscreen application unless the
// environment names a platform, then the benchmarks.
inline int Principal(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return 0;
}

} // namespace bench
