/*
 * Drives the sale screen's scale and serial barcode reader and its drawer keys.
 * ConectaDispositivos configures each configured device from the session's configuration and links
 * its signal to a handler here. LeBalanca then asks for one weight, which arrives through
 * ACBrBAL1LePeso, and each reader code arrives through ACBrLCB1LeCodigo. Both handlers write into
 * the screen's properties and emit Alterada so the view redraws. Any device failure becomes a
 * notice, and the sale goes on.
 */
#include "checkout/DispositivosCaixa.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "checkout/TFCaixa.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "persistence/TSessaoUsuario.h"

#include <QLoggingCategory>
#include <QSqlQuery>
#include <cmath>

Q_LOGGING_CATEGORY(logDispositivos, "pdv.caixa.dispositivos")

namespace {

// Notices shown when a device cannot be opened or read; the first is also the message LeBalanca
// shows on failure.
const char* const BalancaNaoConectada = "Balança não conectada ou desligada!";
const char* const LeitorNaoConectado =
    "Leitor de Código de Barras Serial não conectado ou está desligado!\rVerifique "
    "os cabos e reveja as configurações do dispositivo!";

// Null when the session has no configuration loaded, so BalancaConfigurada answers false before
// any device is touched.
const TNfceConfiguracaoBalancaVO* ConfiguracaoBalanca() {
    const auto& configuracao = GetSessao().Configuracao;
    return configuracao ? &configuracao->NfceConfiguracaoBalancaVO : nullptr;
}

const TNfceConfiguracaoLeitorSerVO* ConfiguracaoLeitor() {
    const auto& configuracao = GetSessao().Configuracao;
    return configuracao ? &configuracao->NfceConfiguracaoLeitorSerVO : nullptr;
}

// The receipt printer's port of the fiscal configuration.
QString PortaImpressoraFiscal() {
    // Reads row ID 1 of the fiscal configuration; a failed query or a missing row throws
    // runtime_error to the caller instead of answering an empty port.
    QSqlQuery consulta(FDataModuleConexao().Conexao());
    consulta.prepare("SELECT IMPRESSORA FROM NFCE_CONFIGURACAO WHERE ID=:p1");
    consulta.bindValue(":p1", 1);
    if (!consulta.exec() || !consulta.next())
        throw std::runtime_error("Impressora da configuração fiscal não encontrada.");
    return consulta.value(0).toString().trimmed();
}

// A notice flagged as an error, used for read and drawer failures.
void AvisoErro(const QString& mensagem, const QString& titulo) {
    MensagemAviso(mensagem, titulo, true);
}

} // namespace

// ---------------------------------------------------------------- Cash drawer

// ---------------------------------------------------------------- Sale screen

DispositivosCaixa::DispositivosCaixa(TFCaixa& caixa) : m_caixa(caixa) {}

// Both connections are cut so the data module's devices stop calling into this object once it is
// gone.
DispositivosCaixa::~DispositivosCaixa() {
    disconnect(m_pesoLido);
    disconnect(m_codigoLido);
}

bool DispositivosCaixa::BalancaConfigurada() {
    const TNfceConfiguracaoBalancaVO* b = ConfiguracaoBalanca();
    // A model of 0 or below means no scale, as does a missing configuration.
    return b && b->Modelo > 0;
}

bool DispositivosCaixa::LeitorConfigurado() {
    const TNfceConfiguracaoLeitorSerVO* l = ConfiguracaoLeitor();
    // Only exactly "S" turns the reader on; any other text, including empty, leaves it off.
    return l && l->Usa == "S";
}

void DispositivosCaixa::ConectaComBalanca() {
    Balanca& balanca = FDataModule().ACBrBAL1;
    // The scale is closed first so the new model and serial settings apply to a freshly opened
    // port.
    if (balanca.Ativo())
        balanca.Desativar();
    const TNfceConfiguracaoBalancaVO& b = *ConfiguracaoBalanca();
    balanca.setModelo(ModeloDoIndice(b.Modelo));
    balanca.setSerial(ConfiguracaoSerial{.porta = b.Porta,
                                         .baud = b.BaudRate,
                                         .dataBits = b.DataBits,
                                         .parity = b.Parity,
                                         .stopBits = b.StopBits,
                                         .handShake = b.HandShake});
    // The previous connection is cut before connecting again, so reconnecting never delivers each
    // weight twice.
    disconnect(m_pesoLido);
    m_pesoLido = connect(&balanca, qOverload<double, const QString&>(&Balanca::LePeso), this,
                         &DispositivosCaixa::ACBrBAL1LePeso);
    // Gives the sale screen a direct way to read a weight as a return value; the lambda goes
    // through the data module, not through this object.
    m_caixa.LePesoBalanca = [](int timeoutMs) { return FDataModule().ACBrBAL1.LePeso(timeoutMs); };
    balanca.Ativar();
}

void DispositivosCaixa::ConectaComLeitorSerial() {
    LeitorSerial& leitor = FDataModule().ACBrLCB1;
    if (leitor.Ativo())
        leitor.Desativar();
    const TNfceConfiguracaoLeitorSerVO& l = *ConfiguracaoLeitor();
    leitor.setSerial(ConfiguracaoSerial{.porta = l.Porta,
                                        .baud = l.Baud,
                                        .dataBits = l.DataBits,
                                        .parity = l.Parity,
                                        .stopBits = l.StopBits,
                                        .handShake = l.HandShake});
    leitor.setSufixo(l.Sufixo);
    leitor.setIntervalo(l.Intervalo);
    // Flow control is on for any value other than "N", empty included, while queueing and suffix
    // removal need exactly "S".
    leitor.setHardFlow(l.HardFlow != "N");
    leitor.setSoftFlow(l.SoftFlow != "N");
    leitor.setUsarFila(l.UsarFila == "S");
    leitor.setExcluirSufixo(l.ExcluirSufixo == "S");
    // As with the scale, the old connection goes first so a second call leaves one handler.
    disconnect(m_codigoLido);
    m_codigoLido = connect(&leitor, &LeitorSerial::LeCodigo, this, &DispositivosCaixa::ACBrLCB1LeCodigo);
    leitor.Ativar();
}

void DispositivosCaixa::ConectaDispositivos() {
    if (BalancaConfigurada()) {
        // Each device is tried on its own, so a scale failure still lets the reader connect.
        try {
            ConectaComBalanca();
        } catch (const std::exception& erro) {
            qCWarning(logDispositivos) << "balança:" << erro.what();
            MensagemAviso(BalancaNaoConectada, "Informação do Sistema");
        }
    }
    if (LeitorConfigurado()) {
        try {
            ConectaComLeitorSerial();
        } catch (const std::exception& erro) {
            qCWarning(logDispositivos) << "leitor serial:" << erro.what();
            MensagemAviso(LeitorNaoConectado, "Informação do Sistema");
        }
    }
}

bool DispositivosCaixa::LeBalanca() {
    // Set before the read, and left set even when the read throws.
    m_caixa.BalancaLePeso = true;
    try {
        // During this call the scale reports through ACBrBAL1LePeso, which writes the weight or
        // its status into the screen.
        FDataModule().ACBrBAL1.LePeso(ConfiguracaoBalanca()->Timeout);
    } catch (const std::exception& erro) {
        qCWarning(logDispositivos) << "leitura da balança:" << erro.what();
        AvisoErro(BalancaNaoConectada, "Informação do Sistema");
        return false;
    }
    // Clears the "weight*" text ACBrBAL1LePeso wrote to the code line; the quantity stays in
    // EditQuantidade.
    m_caixa.editCodigo.clear();
    m_caixa.FocaCodigo();
    emit m_caixa.Alterada();
    return true;
}

void DispositivosCaixa::LePesoBalanca() {
    if (BalancaConfigurada())
        LeBalanca();
}

void DispositivosCaixa::AbreGavetaTeclado(bool focoNoCodigo) {
    const TParametrosSistema& p = ParametrosSistema();
    // Only exactly "SIM" enables the drawer; a failure to find the printer's port propagates out
    // of this method.
    if (p.UsaGaveta != "SIM")
        return;
    QStringList portas{PortaImpressoraFiscal()};
    if (focoNoCodigo)
        portas << p.PortaGaveta;
    // Each port is tried on its own; a failure shows its message and the next port is still tried.
    for (const QString& porta : portas) {
        try {
            FDataModule().AbreGavetaPelaPorta(porta);
        } catch (const std::exception& erro) {
            AvisoErro(QString::fromUtf8(erro.what()), "Aviso do sistema");
        }
    }
}

void DispositivosCaixa::ACBrBAL1LePeso(double peso, const QString&) {
    TFCaixa& c = m_caixa;
    // The weight with three decimals followed by "*", the quantity prefix form the code line reads
    // as "q*code".
    c.editCodigo = FormatFloat("##0.000", peso) + "*";
    if (peso > 0) {
        c.labelMensagens = "Leitura da Balança OK !";
        c.EditQuantidade = FormatFloat("##0.000", peso);
        c.FocaCodigo();
    } else {
        // Non-positive weights carry a status; the fraction is cut first, so -10 means overweight
        // and -2 a negative weight. Any other value leaves labelMensagens as it was.
        switch (static_cast<int>(std::trunc(peso))) {
        case -10:
            c.labelMensagens = "Sobrepeso !";
            break;
        case -2:
            c.labelMensagens = "Peso Negativo !";
            break;
        case -1:
            c.labelMensagens = "Tente Nova Leitura";
            break;
        case 0:
            c.labelMensagens = "Coloque o produto sobre a Balança!";
            break;
        }
    }
    emit c.Alterada();
}

void DispositivosCaixa::ACBrLCB1LeCodigo() {
    const QString codigo = FDataModule().ACBrLCB1.UltimoCodigo();
    // A code read while another control has the focus, or an empty one, is dropped.
    if (m_caixa.Foco() != "editCodigo" || codigo.isEmpty())
        return;
    m_caixa.editCodigo = codigo;
    emit m_caixa.Alterada();
    // Simulated Enter, which TFCaixa sends to ConfirmaCodigo when the sale controls are enabled.
    m_caixa.TeclaPressionada(Qt::Key_Return, Qt::NoModifier);
}
