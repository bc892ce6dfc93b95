#pragma once

#include "fiscal/ConfiguracaoFiscal.h"
#include "fiscal/VendaFiscal.h"
#include "platform/nfe/NFe.h"

#include <QObject>
#include <QString>
#include <QStringList>
#include <stdexcept>

class LinhaConfiguracao;

// An issue stopped after its message was shown (a sale without payment): the caller ends
// without another message.
class EmissaoAbortada : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};
class TNfeCabecalhoVO;

// The fiscal side of the sale screen: the fiscal configuration, the CF-e of the
// current sale and the issue of the paid sale, with the state the issuing routines
// share. One per program, reached through GetEmissorFiscal().
//
// How to call it:
//   - the payment screen, after the payments are stored (FinalizaVenda):
//         GetEmissorFiscal().ObservacaoVenda = observacao;   // optional
//         GetEmissorFiscal().ConcluiEncerramentoVenda(*GetSessao().VendaAtual);
//         if (GetEmissorFiscal().UltimoDocumentoOk) ...
//   - the automatic pre-sale timer: ConcluiEncerramentoVenda(venda, false) (no drawer).
//   - the sale screen connects VendaEncerrada (back to its idle layout, hide Panel1,
//     clear Image5, the payment screen's Enter-as-Tab) and ConfiguracaoAplicada
//     (caption, title panel, checkout and series labels), and calls ConfiguraSAT when shown.
//   - the payment screen connects DocumentoEmitido to print the debt notes of the document.
// ConcluiEncerramentoVenda never throws: failures are shown to the operator and the sale
// stays not issued (STATUS_NOTA unchanged), for the pending-sales check to find.
class EmissorFiscal : public QObject {
    Q_OBJECT
public:
    explicit EmissorFiscal(QObject* pai = nullptr);

    // Reads PARAM.ini, Balanca.ini and NFCE_CONFIGURACAO and applies them to the SAT and
    // the receipt printer. Never throws: a failure is shown ("Aviso do sistema") and gives
    // false, with the settings applied before it kept. With SAT or MF-e it then settles the
    // sales left sent to the device without a recorded answer (RecuperaSessoesPendentes).
    bool ConfiguraSAT();

    // For each sale sent to the device whose answer was not recorded (the program ended in
    // between), asks the device what it did in that session: an issued CF-e is recorded on
    // its sale as the answer would have been (row, receivables, pre-sale, XML file) and its
    // receipt offered; a session that issued nothing is dropped and the sale stays pending.
    // False, after telling the operator, while a session cannot be settled: no sale is issued
    // then, or the device's answer to it would be lost for good.
    bool RecuperaSessoesPendentes();

    // Applies the printer settings of NFCE_CONFIGURACAO (model, code page, port, columns and
    // spacing) to the shared receipt printer, as ConfiguraSAT does; throws when they cannot
    // be read. Cash slips use it so that every receipt goes through one printer setup.
    void AplicaConfiguracaoImpressora();

    // Builds the CF-e of `venda` into MemoXmlSAT. On failure the message is shown, MemoXmlSAT
    // is left empty and the result is false. ObservacaoVenda is cleared either way.
    bool GerarXmlSAT(const TNfeCabecalhoVO& venda);

    // The emission type (9 while ContingenciaAtual or the sale's CONTINGENCIA is "SIM", else 1)
    // and the access key of the sale: CHAVE_ACESSO and DIGITO_CHAVE_ACESSO, in memory.
    void GeraChaveNFCe(TNfeCabecalhoVO& venda);

    // For each NFC-e sent to SEFAZ whose answer was not recorded (the program ended in
    // between), asks SEFAZ for the note by its key: an authorised note is recorded on its sale
    // as the answer would have been; a note SEFAZ does not know leaves the sale not issued, to
    // be sent again. False while one of them cannot be asked (it is asked again later).
    bool RecuperaNFCePendentes();

    // Builds the NFC-e of `venda` into NotaNFCe, signs it, checks it against the schemas, records
    // the key in CHAVECFE and writes Vendas/<key>-nfe.xml (also when signing failed). Failures
    // are shown ("Erro do sistema") and give false. A sale without payment shows its message and
    // throws, aborting the caller. The items' apportioned discount and surcharge are stored.
    bool GerarXmlNfce(TNfeCabecalhoVO& venda);

    // Issues the fiscal document of the stored, paid sale by APLICACAO and runs the ending.
    // `abreGaveta` false keeps the drawer closed whatever Balanca.ini says.
    void ConcluiEncerramentoVenda(TNfeCabecalhoVO& venda, bool abreGaveta = true);
    // The same on the session's sale (GetSessao().VendaAtual); nothing when there is none.
    void ConcluiEncerramentoVenda();

    // The settings of the last ConfiguraSAT.
    const ConfiguracaoFiscal& Configuracao() const { return m_config; }

    // The data-entry XML of the last CF-e built.
    QByteArray MemoXmlSAT;
    // The last NFC-e built and its signed XML.
    NFe NotaNFCe;
    QByteArray MemoXmlNfce;

    // Shared by the issuing routines.
    QString ContingenciaAtual = QStringLiteral("NAO");
    int ModoContingencia = 0;     // 1: this issue goes offline after a communication failure
    bool VendaRecuperada = false; // the sale being closed was recovered (sends a pending offline NFC-e)
    bool UltimoDocumentoOk = false;
    bool EmissaoSilenciosa = false;
    bool ContingenciaForcada = false;
    bool FalhaComunicacao = false;
    bool ReprocessandoVendas = false;
    QString ReenvioEmLote;
    bool ExtratoResumido = false;
    bool EnviaContingencias = false; // the contingency sender is running
    QString ObservacaoVenda;         // the payment screen's note, cleared after each CF-e
    QStringList PreVendasAgrupadas;  // further pre-sales merged into this sale
    bool AtivandoSAT = false;        // the SAT's log lines are shown while the operator activates it

signals:
    // After ConfiguraSAT: the window caption, the title panel, and the checkout and
    // series labels (3 characters, zero-padded).
    void ConfiguracaoAplicada(const QString& legenda, const QString& titulo, const QString& caixa,
                              const QString& serie);
    // A CF-e was issued and recorded: its number (for the debt notes of the payment screen).
    void DocumentoEmitido(int numeroDocumento);
    // The sale ended (issued or not): the sale screen goes back to its idle layout.
    void VendaEncerrada();

private:
    void AplicaConfiguracao();
    void ConfiguraDispositivo(const LinhaConfiguracao& linha);
    void ConfiguraImpressos(const LinhaConfiguracao& linha);
    void InicializaPorAplicacao(const LinhaConfiguracao& linha);
    void Finaliza();
    void EmiteCFe(TNfeCabecalhoVO& venda);
    void RegistraRecuperada(const VendaFiscal::SessaoPendente& pendente);
    void EmiteNFCe(TNfeCabecalhoVO& venda);
    enum class ResultadoEnvio { Registrado, Offline, Encerrado };
    ResultadoEnvio EnviaNFCe(TNfeCabecalhoVO& venda);
    bool RegistraAutorizada(TNfeCabecalhoVO& venda, const QString& chave, const QByteArray& nfe,
                            const QByteArray& protNFe, const QString& nProt, const QString& dhRecbto);
    void RegistraOffline(TNfeCabecalhoVO& venda);
    bool ConsultaERegistra(TNfeCabecalhoVO& venda, const QString& chave, const QByteArray& nfe, QString& erro,
                           bool& comunicacao);
    void RejeitaNFCe(TNfeCabecalhoVO& venda, const QString& mensagem);
    void ImprimeDANFE(bool offlineAntes, const QString& protocolo, const QString& dhRecbto);
    void AtualizaPreVenda(const QString& npv);
    void ImprimeExtratoVenda();
    void Encerra(bool abreGaveta);
    void AbreGaveta();

    ConfiguracaoFiscal m_config;
};

// The program's fiscal issuer (created with the application context's data module).
EmissorFiscal& GetEmissorFiscal();
