#pragma once

#include "platform/sat/CFe.h"
#include "platform/sat/CFeCanc.h"
#include "platform/sat/DispositivoSAT.h"
#include "platform/sat/RespostaSAT.h"

#include <QList>
#include <functional>
#include <memory>

enum class ModeloSAT { satNenhum, satDinamico_cdecl, satDinamico_stdcall, mfe_Integrador_XML };

// The stored model name; any name other than "satNenhum", "satDinamico_cdecl" and
// "mfe_Integrador_XML" is the stdcall library (the calling convention is the same on Linux).
ModeloSAT ModeloSATDeTexto(const QString& nome);

// Identification and layout of the CF-e the checkout builds.
struct ConfigSAT {
    QString ide_CNPJ; // software house
    int ide_numeroCaixa = 1;
    int ide_tpAmb = 2;
    QString emit_CNPJ, emit_IE, emit_IM;
    int emit_cRegTrib = 3;
    int emit_cRegTribISSQN = 0;
    bool emit_indRatISSQN = false;
    double infCFe_versaoDadosEnt = 0.08;
    bool ValidarXML = false;
    QString PastaSchemas; // folder of emissao_cfe_00VV.xsd and cancelamento_00VV.xsd
};

struct ConfigArquivosSAT {
    bool SalvarCFe = false, SalvarCFeCanc = false, SalvarEnvio = false;
    QString PastaCFeVenda, PastaCFeCancelamento, PastaEnvio;
    QString PrefixoArqCFe = QStringLiteral("AD");
    QString PrefixoArqCFeCanc = QStringLiteral("ADC");
};

// Folders of the MF-e integrator's file exchange.
struct ConfigMFe {
    QString PastaInput, PastaOutput;
    int TimeoutMs = 30000;
};

// Test identifiers of the SAT development kits (homologation).
namespace HomologacaoSAT {
inline constexpr const char* CNPJSoftwareHouse = "16716114000172";
inline constexpr const char* CNPJEmitente = "08723218000186";
inline constexpr const char* IEEmitente = "149626224113";
inline constexpr const char* signAC = "SGR-SAT SISTEMA DE GESTAO E RETAGUARDA DO SAT";
} // namespace HomologacaoSAT

// The SAT device as the checkout sees it: builds the CF-e, sends it through the
// manufacturer's library or the MF-e integrator, and reads the answers. Device
// rejections are answers (Resposta.codigoDeRetorno); failures to reach or understand
// the device throw ErroSAT and leave Resposta empty, so nothing looks issued.
class SAT {
public:
    SAT();
    ~SAT();

    ModeloSAT Modelo = ModeloSAT::satNenhum;
    QString NomeDLL;
    ConfigSAT Config;
    ConfigArquivosSAT ConfigArquivos;
    ConfigMFe MFe;

    // The activation code and the AC signature are asked for at each use and not kept.
    std::function<QString()> OnGetcodigoDeAtivacao;
    std::function<QString()> OnGetsignAC;
    std::function<void(const QString&)> OnGravarLog;

    ::CFe CFe;
    ::CFeCanc CFeCanc;
    RespostaSAT Resposta;
    StatusSAT Status;

    void Inicializar(); // loads the library or checks the integrator's folders
    void DesInicializar();
    bool Inicializado() const { return m_dispositivo != nullptr; }

    // Empties the CF-e and fills ide and emit from the configuration.
    void InicializaCFe();

    // Sends `dadosVenda` (the CF-e's own XML when empty). On 6000 the CF-e holds the
    // authorised document. `antesDoEnvio` receives the session number before the device
    // is called; when it throws, the device is not called.
    const RespostaSAT& EnviarDadosVenda(const QByteArray& dadosVenda = {},
                                        const std::function<void(int sessao)>& antesDoEnvio = {});

    // What the device did with the sale sent in session `sessao`, whose answer was lost:
    // Emitida loads the issued document into CFe and saves its file, as a sale answered
    // 6000 does; NaoEmitida when the device issued nothing in that session. Throws ErroSAT
    // when the device cannot tell.
    enum class SessaoVenda { Emitida, NaoEmitida };
    SessaoVenda RecuperaVenda(int sessao);
    // Cancels the sale held in CFe (loaded from its file or just issued).
    const RespostaSAT& CancelarUltimaVenda();
    const RespostaSAT& CancelarUltimaVenda(const QString& chave, const QByteArray& dadosCancelamento);

    const RespostaSAT& ConsultarSAT();
    const RespostaSAT& ConsultarStatusOperacional();
    const RespostaSAT& AtivarSAT(int subComando, const QString& CNPJ, int cUF);
    const RespostaSAT& AssociarAssinatura(const QString& CNPJvalue, const QString& assinaturaCNPJs);
    const RespostaSAT& BloquearSAT();
    const RespostaSAT& DesbloquearSAT();
    const RespostaSAT& ConsultarNumeroSessao(int cNumeroDeSessao);
    const RespostaSAT& ConsultarUltimaSessaoFiscal();
    const RespostaSAT& TesteFimAFim(const QByteArray& dadosVenda);
    const RespostaSAT& ExtrairLogs();
    const RespostaSAT& TrocarCodigoDeAtivacao(const QString& codigo, int opcao, const QString& novoCodigo);
    const RespostaSAT& ConfigurarInterfaceDeRede(const QByteArray& dadosConfiguracao);
    const RespostaSAT& ComunicarCertificadoICPBRASIL(const QByteArray& certificado);
    const RespostaSAT& AtualizarSoftwareSAT();

    int numeroSessao() const { return m_numeroSessao; }

private:
    using Parametros = QList<ChamadaSAT::Parametro>;
    const RespostaSAT& Executa(FuncaoSAT funcao, const Parametros& parametros);
    const RespostaSAT& ExecutaComCodigo(FuncaoSAT funcao, const Parametros& extras = {});
    RespostaSAT ExecutaFiscal(FuncaoSAT funcao, const Parametros& parametros);
    int NovaSessao();
    QByteArray CodigoDeAtivacao() const;
    void Valida(const QByteArray& xml, const QString& arquivoSchema) const;
    void CarregaVendaEmitida(const RespostaSAT& resposta);
    void Salva(bool salvar, const QString& pasta, const QString& nome, const QByteArray& conteudo) const;
    void Log(const QString& linha) const;

    std::unique_ptr<DispositivoSAT> m_dispositivo;
    QList<int> m_sessoesRecentes;
    int m_numeroSessao = 0;
};
