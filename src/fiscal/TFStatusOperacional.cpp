/*
 * Fills the SAT status screen: on activation it clears the text, asks the device for its
 * operational status when it is initialized or can be configured, and then writes `sat.Status` as
 * one labelled value per line. A failed query or a return code other than 10000 only shows a
 * warning, so the writing still happens. Escape closes the screen.
 */
#include "fiscal/TFStatusOperacional.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/VendaFiscal.h"

namespace {

// An invalid moment gives an empty value, so its line keeps only the label.
QString DataHora(const QDateTime& momento) {
    return momento.isValid() ? momento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) : QString();
}

QString Data(const QDate& data) {
    return data.isValid() ? data.toString(QStringLiteral("dd/MM/yyyy")) : QString();
}

// Warns instead of failing: any exception is caught, so `FormActivate` still goes on to write the
// status.
void ConsultaDispositivo(SAT& sat) {
    try {
        const RespostaSAT& resposta = sat.ConsultarStatusOperacional();
        if (resposta.codigoDeRetorno != 10000)
            MensagemAviso(resposta.Descricao(), QStringLiteral("Aviso do sistema"), true);
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromStdString(e.what()), QStringLiteral("Aviso do sistema"), true);
    }
}

} // namespace

// Labels are padded with dots to 15 characters before ": " so the values line up, e.g.
// "NSERIE.........: " followed by the serial.
QString TFStatusOperacional::Linhas(const StatusSAT& s) {
    const QList<QPair<QString, QString>> linhas{
        {QStringLiteral("NSERIE.........: "), s.NSERIE},
        {QStringLiteral("LAN_MAC........: "), s.LAN_MAC},
        {QStringLiteral("STATUS_LAN.....: "), s.STATUS_LAN},
        {QStringLiteral("NIVEL_BATERIA..: "), s.NIVEL_BATERIA},
        {QStringLiteral("MT_TOTAL.......: "), s.MT_TOTAL},
        {QStringLiteral("MT_USADA.......: "), s.MT_USADA},
        {QStringLiteral("DH_ATUAL.......: "), DataHora(s.DH_ATUAL)},
        {QStringLiteral("VER_SB.........: "), s.VER_SB},
        {QStringLiteral("VER_LAYOUT.....: "), s.VER_LAYOUT},
        {QStringLiteral("ULTIMO_CFe.....: "), s.ULTIMO_CF_E_SAT},
        {QStringLiteral("LISTA_INICIAL..: "), s.LISTA_INICIAL},
        {QStringLiteral("LISTA_FINAL....: "), s.LISTA_FINAL},
        {QStringLiteral("DH_CFe.........: "), DataHora(s.DH_CFE)},
        {QStringLiteral("DH_ULTIMA......: "), DataHora(s.DH_ULTIMA)},
        {QStringLiteral("CERT_EMISSAO...: "), Data(s.CERT_EMISSAO)},
        {QStringLiteral("CERT_VENCIMENTO: "), Data(s.CERT_VENCIMENTO)},
        {QStringLiteral("ESTADO_OPERACAO: "), StatusSAT::TextoEstadoOperacao(s.ESTADO_OPERACAO)},
    };
    QStringList texto;
    for (const auto& [rotulo, valor] : linhas)
        texto << rotulo + valor;
    // Lines are joined with newlines, with none after the last one.
    return texto.join(u'\n');
}

void TFStatusOperacional::FormActivate() {
    m_cor = VendaFiscal::CorJanelas();
    // The text is emptied and announced before the device is asked, so the old status is not shown
    // meanwhile.
    m_memo.clear();
    emit Alterada();
    SAT& sat = FDataModule().ACBrSAT1;
    // A configuration that fails has shown its reason already.
    if (sat.Inicializado() || GetEmissorFiscal().ConfiguraSAT())
        ConsultaDispositivo(sat);
    // This is written even when the query failed or was skipped.
    m_memo = Linhas(sat.Status);
    emit Alterada();
}

bool TFStatusOperacional::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    // Other keys return false, left unused here.
    if (tecla != Qt::Key_Escape)
        return false;
    Fechar();
    return true;
}
