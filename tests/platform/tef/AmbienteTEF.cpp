/*
 * Builds the setting for each TEF test: SetUp places the REQ and RESP exchange folders, the
 * journal file and the simulator's state file in the temporary folder, creates the two folders and
 * configures the fixture's component on them. IniciaSimulador writes the script to a file, starts
 * the external simulator on these paths and blocks until its stderr reports "pronto". TearDown
 * kills the simulator if it is still running, and EstadosSimulador reads the states it saved.
 */
#include "AmbienteTEF.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

void AmbienteTEF::SetUp() {
    ASSERT_TRUE(pasta.isValid());
    req = pasta.filePath("REQ");
    resp = pasta.filePath("RESP");
    diario = pasta.filePath("diario/tef.json");
    estado = pasta.filePath("simulador.txt");
    QDir().mkpath(req);
    QDir().mkpath(resp);
    Configura(tef);
}

void AmbienteTEF::TearDown() {
    ParaSimulador();
}

void AmbienteTEF::IniciaSimulador(const QStringList& roteiro) {
    const QString arquivo = pasta.filePath("roteiro.txt");
    QFile f(arquivo);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly | QIODevice::Truncate));
    f.write(roteiro.join('\n').toUtf8());
    f.close();
    // Channels are kept separate so that readiness is read from stderr alone.
    simulador.setProcessChannelMode(QProcess::SeparateChannels);
    simulador.start(TEFSIMULADOR_PROGRAMA,
                    {"--req", req, "--resp", resp, "--roteiro", arquivo, "--estado", estado});
    ASSERT_TRUE(simulador.waitForStarted(5000));
    QElapsedTimer t;
    t.start();
    QByteArray saida;
    // Polls in 200 ms steps for up to 10 s, accumulating output because "pronto" may arrive split
    // across reads.
    while (!saida.contains("pronto") && t.elapsed() < 10000) {
        simulador.waitForReadyRead(200);
        saida += simulador.readAllStandardError();
    }
    ASSERT_TRUE(saida.contains("pronto")) << saida.constData();
}

void AmbienteTEF::ParaSimulador() {
    if (simulador.state() == QProcess::NotRunning)
        return;
    simulador.kill();
    simulador.waitForFinished(5000);
}

void AmbienteTEF::Configura(tef::ComponenteTEF& componente) {
    componente.Config.PastaRequisicao = req;
    componente.Config.PastaResposta = resp;
    componente.Config.ArquivoDiario = diario;
    componente.Config.EsperaStatusMs = 2500;
    componente.Config.IntervaloMs = 50;
    componente.Config.EsperaRespostaMs = 20000;
    componente.Config.EsperaRespostaIncompletaMs = 1500;
    componente.Config.RazaoSocial = "PDV TESTES LTDA";
    // Only OK-kind messages are recorded, and true is returned for every message.
    componente.OnExibeMsg = [this](tef::OperacaoMensagem op, const QString& texto) {
        if (op == tef::OperacaoMensagem::OK)
            mensagens << texto;
        return true;
    };
    componente.OnComandaECFImprimeVia = [this](int via, const QStringList& linhas) {
        vias.append({via, linhas});
        return true;
    };
    componente.OnQRCode = [this](const QString& dados) { qrCodes << dados; };
}

// Each state line has NSU as its first word and state as its third. Lines with fewer than three
// words are skipped, a missing file gives an empty map, and a repeated NSU keeps its last line.
QMap<QString, QString> AmbienteTEF::EstadosSimulador() const {
    QMap<QString, QString> estados;
    QFile f(estado);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return estados;
    while (!f.atEnd()) {
        const QStringList p = QString::fromUtf8(f.readLine()).trimmed().split(' ');
        if (p.size() >= 3)
            estados.insert(p[0], p[2]);
    }
    return estados;
}
