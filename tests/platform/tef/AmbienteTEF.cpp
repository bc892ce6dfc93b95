#include "AmbienteTEF.h"

#include <QDir>
#include <QFile>

void AmbienteTEF::SetUp() {
    ASSERT_TRUE(pasta.isValid());
    req = pasta.filePath("REQ");
    resp = pasta.filePath("RESP");
    diario = pasta.filePath("diario/tef.json");
    QDir().mkpath(req);
    QDir().mkpath(resp);
    simulador = std::make_unique<SimuladorTEF>(pasta.path(), req, resp);
    Configura(tef);
}

void AmbienteTEF::TearDown() {
    ParaSimulador();
}

void AmbienteTEF::IniciaSimulador(const QStringList& roteiro) {
    QString erro;
    ASSERT_TRUE(simulador->Inicia(roteiro, &erro)) << erro.toStdString();
}

void AmbienteTEF::ParaSimulador() {
    simulador->Para();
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
