/*
 * Backs the drawer settings screen, reading and writing the drawer group through ArquivoBalanca at
 * the path it gives. FormCreate fills the four properties from the file and emits Alterada so the
 * bound fields refresh. Salvar writes them back. AbrirGaveta and the Escape key work on their own,
 * without those properties.
 */
#include "checkout/TFrmGaveta.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/ArquivoBalanca.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"

const QStringList& TFrmGaveta::Modelos() {
    static const QStringList modelos = {"ppTexto",     "ppEscPosEpson", "ppEscBematech",
                                        "ppEscDaruma", "ppEscElgin",    "ppEscDiebold"};
    return modelos;
}

const QStringList& TFrmGaveta::Portas() {
    static const QStringList portas = {"COM1", "COM2", "COM3", "COM4", "COM5", "LPT1", "LPT2", "LPT3"};
    return portas;
}

TFrmGaveta::TFrmGaveta(QObject* pai) : Tela(pai) {}

void TFrmGaveta::FormCreate() {
    const ConfiguracaoGaveta g = ArquivoBalanca::LeGaveta(ArquivoBalanca::Caminho());
    // A stored model that is not in Modelos() leaves the model empty rather than showing an
    // unknown entry.
    ModeloGaveta = Modelos().contains(g.Modelo) ? g.Modelo : QString();
    // An empty stored port keeps the current port ("COM1" on a new screen); the speed, by
    // contrast, is taken even when empty.
    if (!g.Porta.isEmpty())
        Porta = g.Porta;
    Velocidade = g.Velocidade;
    // Only the exact text "SIM" ticks the box; "sim", "NAO" or an empty value all leave it off.
    UsaGaveta = g.Usa == "SIM";
    emit Alterada();
}

void TFrmGaveta::Salvar() {
    try {
        ArquivoBalanca::GravaGaveta(ArquivoBalanca::Caminho(),
                                    ConfiguracaoGaveta{.Modelo = ModeloGaveta,
                                                       .Porta = Porta.trimmed(),
                                                       .Velocidade = Velocidade.trimmed(),
                                                       .Usa = UsaGaveta ? "SIM" : "NAO"});
    } catch (const std::exception& erro) {
        // On a failed write the error is shown and the method returns, so the success message
        // appears only after GravaGaveta has returned normally.
        MensagemAviso(QString::fromUtf8(erro.what()), "Aviso do sistema", true);
        return;
    }
    MensagemAviso("Configurações Salvas com Sucesso...", "Aviso do Sistema");
}

void TFrmGaveta::AbrirGaveta() {
    try {
        // The connection module reads the drawer settings before the port is taken from
        // ParametrosSistema, so the port used is the one just loaded, not this screen's fields.
        FDataModuleConexao().LeGaveta();
        FDataModule().AbreGavetaPelaPorta(ParametrosSistema().PortaGaveta);
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromUtf8(erro.what()), "Aviso do sistema", true);
    }
}

bool TFrmGaveta::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    // Only Escape is handled; returning false hands every other key back to the caller.
    if (tecla != Qt::Key_Escape)
        return false;
    Fecha(mrCancel);
    return true;
}
