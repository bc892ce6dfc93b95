#pragma once

// The card line of the payment screen through the TEF component: the settings given to
// the component before each card, the parameters of the card operation, the component's
// events (request fields, waits, messages, fiscal-printer commands answered without a
// device, receipt printing, lock, QR code) and, at finalisation, the receipts and the
// confirmation, or the undo when the payment is abandoned.
//
// The component's folders come from "TEF.ini" in the installation folder, section "TEF":
// PastaRequisicao and PastaResposta (default the installation's REQUISICAO and RESPOSTA
// folders), EsperaStatus (seconds; default the configuration's ESPSTS, else 7) and, for
// training, Simulador (the TEF client simulator program) and Roteiro (its script file,
// relative to the installation folder or absolute).

#include "persistence/vo/TNfceTipoPagamentoVO.h"
#include "persistence/vo/TNfeFormaPagamentoVO.h"
#include "platform/tef/ComponenteTEF.h"

#include <QImage>
#include <QString>

class TFEfetuaPagamento;
class TFCaixa;

// The component's settings of this installation (folders, journal, log, time-outs).
tef::ConfiguracaoTEF ConfiguracaoTEFInstalacao();
// A TEF client is configured: TPTEF is set and not "SEM TEF".
bool TEFConfigurado();
// At start: finishes the card transactions a crash left (the sale's document issued:
// confirmed; otherwise undone), telling the operator which. Nothing when no TEF is set.
void RecuperaTransacoesTEF();
// Training mode: when "TEF.ini" names the TEF client simulator (key Simulador) and the
// exchange folders are the installation's own, starts it unless it already runs.
// Returns the message for the log (empty when nothing was to be done).
QString IniciaSimuladorTEF();
// The payment QR code's picture: the text as UTF-8 (no byte-order mark), quiet zone of 2
// modules, one pixel per module, black on white; a null image when it cannot be encoded.
QImage ImagemQRCodePagamento(const QString& dados);
// The TEF client's administrative function (reprints, closings...), its receipts printed
// and confirmed; empty when done, else the reason.
QString FuncaoAdministrativaTEF();
// 1 when the sale of that ID has its document issued, 0 when not, -1 when unknown.
int VendaEmitidaTEF(const QString& idVenda);

class TEFPagamento {
public:
    TEFPagamento(TFEfetuaPagamento& tela, TFCaixa* caixa);

    // A card line of tipo and valor; true when approved: pagamento then carries the card
    // result and indiceTEF the position of the response among the pending ones.
    bool Transacao(const TNfceTipoPagamentoVO& tipo, double valor, TNfeFormaPagamentoVO& pagamento,
                   int& indiceTEF);
    // After the sale's document is issued: receipts, confirmation, client released.
    void ImprimePendentes();
    // The payment screen is cancelled or the document failed: the cards are undone.
    void CancelaPendentes();
    bool TemPendentes() const { return !m_tef.RespostasPendentes().isEmpty(); }

    // "Nao (Esc)" while a card request waits.
    void PedeCancelamento() { m_cancelar = true; }

    QString EstadoECF() const { return m_estado; }
    tef::ComponenteTEF& Componente() { return m_tef; }

private:
    void AplicaConfiguracao();
    void ParametrosDoTipo(const TNfceTipoPagamentoVO& tipo);
    void AntesFinalizarRequisicao(tef::ArquivoTEF& requisicao);
    void AguardaResp(const QString& arquivo, int segundos, bool& interromper);
    bool ExibeMsg(tef::OperacaoMensagem operacao, const QString& texto);
    bool ComandaECF(tef::OperacaoECF operacao);
    QString InfoECF(tef::InformacaoECF informacao);
    bool ImprimeVia(int via, const QStringList& linhas);
    void MostraNoCaixa(const QString& texto);
    void AtualizaAreas();

    TFEfetuaPagamento& m_tela;
    TFCaixa* m_caixa;
    tef::ComponenteTEF m_tef;
    QString m_tipoSelecionado;
    QString m_estado = QStringLiteral("L");
    bool m_cancelar = false;
    int m_ultimoTempo = -1;
    QString m_operador, m_cliente;
};
