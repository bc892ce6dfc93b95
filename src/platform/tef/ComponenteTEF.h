#pragma once

// The TEF component for the file-exchange TEF clients ("Gerenciador Padrão" family).
//
// The checkout writes each request into the request folder (IntPos.tmp, then renamed to
// IntPos.001), the client acknowledges it with IntPos.Sts in the response folder within
// EsperaStatusMs and later writes its answer as IntPos.001 there. Every card request is
// preceded by ATV. An approved card stays pending until ImprimirTransacoesPendentes
// (after the sale's document is issued) prints its receipts and confirms it (CNF), or
// CancelarTransacoesPendentes undoes it (NCN; CNC for a card already confirmed because a
// later card of the same sale needed the client free). Each step is written to the
// journal (DiarioTEF) first; RecuperaTransacoes, at start, finishes whatever a crash
// left: a sale whose document was issued gets its card confirmed, any other is undone.
//
// While the customer pays, a client may ask the checkout's operator to choose an option
// or type a field instead of using its own screens: it writes the question as
// ArquivoPergunta in the response folder (fields below, 000-000 "MENU" or "CAMPO" and
// 001-000 the request's identification) and waits for ArquivoRespostaPergunta in the
// request folder, both written then renamed. The component asks through OnExibeMenu /
// OnObtemCampo and answers with 009-000 = 0 and the answer in 130-000, or 009-000 = 1
// when the operator cancelled.
//
// Everything runs on the calling thread: the waits process pending events and call
// OnAguardaResp, so the screen stays responsive. Failures are told through OnExibeMsg
// and the call answers false; nothing throws.

#include "ArquivoTEF.h"
#include "DiarioTEF.h"
#include "RespostaTEF.h"

#include <QMap>
#include <functional>

namespace tef {

enum class OperacaoMensagem {
    OK,                 // a notice the operator acknowledges
    PerguntarSimNao,    // a yes/no question; the handler answers it
    ExibirMsgOperador,  // operator area
    RemoverMsgOperador, //
    ExibirMsgCliente,   // customer area
    RemoverMsgCliente,  //
    DestaqueVia,        // between the two copies of a receipt
};

enum class OperacaoECF { AbreVinculado, FechaVinculado, SubTotaliza, FechaCupom, CancelaCupom, PagamentoECF };
enum class InformacaoECF { SubTotal, EstadoECF, TotalAPagar };

// Fields of a question file.
namespace pergunta {
constexpr int Numero = 100;      // order of the question within the request
constexpr int Titulo = 101;      //
constexpr int Opcao = 110;       // 110-001..n: the menu's options
constexpr int Selecionada = 111; // option shown selected (0 first)
constexpr int Minimo = 120;      // field: minimum and maximum length
constexpr int Maximo = 121;      //
constexpr int Tipo = 122;    // 0 read-only, 1 numeric, 2 upper-case letters, 3 letters or digits, other text
constexpr int Mascara = 123; // '@' takes a typed character, the rest is shown as it is
constexpr int Inicial = 124; //
constexpr int Oculto = 125;  // 1: typed characters are not shown
constexpr int Resposta = 130;
} // namespace pergunta

// A field the client asks the operator to type.
struct DefinicaoCampo {
    QString Titulo;
    int TamanhoMinimo = 0;
    int TamanhoMaximo = 0; // 0: no limit
    int Tipo = -1;
    QString MascaraDeCaptura;
    QString ValorInicial;
    bool OcultarDadosDigitados = false;
};

struct ConfiguracaoTEF {
    QString PastaRequisicao;
    QString PastaResposta;
    QString ArquivoTemporario = QStringLiteral("IntPos.tmp");
    QString ArquivoRequisicao = QStringLiteral("IntPos.001");
    QString ArquivoStatus = QStringLiteral("IntPos.Sts");
    QString ArquivoResposta = QStringLiteral("IntPos.001");
    // The QR code a client shows while the customer pays (PIX, wallets): its text, in the
    // response folder, for as long as it is to be shown. Empty: not looked for.
    QString ArquivoQRCode = QStringLiteral("IntPos.qrc");
    // A question of the client for the operator (response folder) and its answer
    // (request folder). Empty ArquivoPergunta: not looked for.
    QString ArquivoPergunta = QStringLiteral("IntPos.prg");
    QString ArquivoRespostaPergunta = QStringLiteral("IntPos.rsp");
    QString ArquivoDiario; // the journal; empty keeps it in memory only
    QString ArqLog;        // every file exchanged, when set
    int EsperaStatusMs = 7000;
    int IntervaloMs = 250;
    int EsperaRespostaMs = 0; // 0: no limit once the client acknowledged
    // A response file that stays without its 999-999 trailer this long is malformed.
    int EsperaRespostaIncompletaMs = 7000;

    double TrocoMaximo = 0;
    bool ImprimirViaClienteReduzida = false;
    bool MultiplosCartoes = true;
    int NumeroMaximoCartoes = 3;
    bool SuportaDesconto = true;
    bool SuportaSaque = true;
    QString RazaoSocial;          // 716-000
    QString RegistroCertificacao; // 738-000
    QString NomeAplicacao;        // 735-000
    QString VersaoAplicacao;      // 736-000
};

class ComponenteTEF {
public:
    ComponenteTEF();

    ConfiguracaoTEF Config;

    // Parameters of the library-based clients (PayGo Web numbered parameters, the CliSiTef
    // CRT operation): kept and passed on; the file-exchange clients do not use them.
    QMap<int, QString> ParametrosAdicionais;
    int OperacaoCRTCliSiTef = 0;

    // The sale the next card pays, as the caller knows it (kept in the journal and asked
    // back through OnVendaEmitida when recovering).
    QString Venda;
    // 002-000 of the requests, when the caller has a document number.
    QString DocumentoVinculado;

    std::function<void(ArquivoTEF& requisicao)> OnAntesFinalizarRequisicao;
    std::function<void(const QString& arquivo, int segundos, bool& interromper)> OnAguardaResp;
    std::function<bool(OperacaoMensagem operacao, const QString& texto)> OnExibeMsg;
    std::function<bool(OperacaoECF operacao)> OnComandaECF;
    std::function<QString(InformacaoECF informacao)> OnInfoECF;
    // via 1: customer, 2: merchant; false when it could not be printed.
    std::function<bool(int via, const QStringList& linhas)> OnComandaECFImprimeVia;
    std::function<void(bool bloqueia)> OnBloqueiaMouseTeclado;
    // The client's option menu: itemSelecionado comes with the option shown selected and
    // goes back with the one chosen (0 first); cancelado when the operator gave up.
    std::function<void(const QString& titulo, const QStringList& opcoes, int& itemSelecionado,
                       bool& cancelado)>
        OnExibeMenu;
    // The client's field prompt: resposta comes with the initial value and goes back with
    // the answer; validado when the handler checked it, cancelado when given up.
    std::function<void(const DefinicaoCampo& definicao, QString& resposta, bool& validado, bool& cancelado)>
        OnObtemCampo;
    std::function<void()> OnRestauraFocoAplicacao;
    std::function<void(const QString& dados)> OnQRCode;
    std::function<void()> OnDepoisConfirmarTransacoes;
    std::function<void()> OnDepoisCancelarTransacoes;
    // Recovery: 1 when the sale's document was issued, 0 when not, -1 unknown (undone).
    std::function<int(const QString& venda)> OnVendaEmitida;

    // Checks the folders, loads the journal and finishes what it holds. false (told)
    // when the folders cannot be used.
    bool Inicializar(int gp = 0);
    void DesInicializar(int gp = 0);
    bool Inicializado() const { return m_inicializado; }
    int GP() const { return m_gp; }

    // The file-exchange clients show their own PIN-pad screens: kept, not sent.
    void ExibirMensagemPinPad(const QString& mensagem);

    // Is the client answering? (status within EsperaStatusMs)
    bool ATV();
    // Card sale / cheque consultation of valor (reais) with the payment index; true
    // when approved: the response is then the last of RespostasPendentes.
    bool CRT(double valor, const QString& indiceFPG);
    bool CHQ(double valor, const QString& indiceFPG);
    // The client's administrative menu; its receipts are printed and confirmed at once.
    bool ADM();

    void CancelarTransacoesPendentes();
    void ImprimirTransacoesPendentes();
    // Finishes the journal's transactions left by a crash; false when some could not be
    // finished now (they stay in the journal).
    bool RecuperaTransacoes();

    const QList<RespostaTEF>& RespostasPendentes() const { return m_pendentes; }
    QString UltimoErro() const { return m_ultimoErro; }
    QString UltimaMensagem() const { return m_ultimaMensagem; }

    static QString Inconsistencia(const QString& campo, const QString& arquivo);
    static constexpr const char* NaoResponde = "TEF não responde";

private:
    enum class Espera { Ok, SemResposta, Interrompida, Inconsistente };

    bool Transacao(const QString& comando, qlonglong centavos, const QString& indiceFPG);
    bool PreparaPastas();
    ArquivoTEF NovaRequisicao(const QString& comando, qlonglong id) const;
    bool EnviaRequisicao(const ArquivoTEF& requisicao);
    Espera AguardaStatus(qlonglong id, bool podeInterromper);
    Espera AguardaResposta(ArquivoTEF& resposta, qlonglong id);
    void AtendePergunta(qlonglong id);
    QString Valida(const ArquivoTEF& requisicao, const ArquivoTEF& resposta) const;
    bool Finaliza(const QString& comando, const RespostaTEF& resposta); // CNF or NCN
    bool Estorna(const RespostaTEF& resposta);                          // CNC
    void Imprime(const RespostaTEF& resposta);
    bool Desfaz(const RespostaTEF& resposta, bool confirmada);
    void ApagaArquivosResposta();
    void RemoveDoDiario(qlonglong id);
    TransacaoDiario* NoDiario(qlonglong id);
    bool GravaDiario();
    bool Falha(const QString& mensagem);
    void Mensagem(const QString& texto);
    void Pausa(int ms);
    void Registra(const QString& texto) const;

    DiarioTEF m_diario;
    QList<RespostaTEF> m_pendentes;
    QList<qlonglong> m_idsPendentes; // journal id of each pending response
    QList<bool> m_confirmadas;       // confirmed before the next card
    bool m_inicializado = false;
    int m_gp = 0;
    QString m_mensagemPinPad;
    QString m_ultimoErro;
    QString m_ultimaMensagem;
};

} // namespace tef
