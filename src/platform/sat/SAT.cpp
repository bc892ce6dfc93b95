/*
 * Drives a SAT device for the checkout. Inicializar picks the device object by Modelo, and each
 * device call builds a parameter list headed by a fresh session number. Executa passes that list
 * to the device and parses the text with RespostaSAT::Le into Resposta. Sales go through
 * ExecutaFiscal, which asks the device for the stored answer of a session whose answer could not
 * be read. Issued or cancelled documents are parsed and checked against the device's key before
 * replacing CFe or CFeCanc and being saved. Resposta is cleared when a call starts and refilled
 * only after these checks, so a throw leaves it empty.
 */
#include "platform/sat/SAT.h"

#include "platform/sat/BibliotecaSAT.h"
#include "platform/sat/ErroSAT.h"
#include "platform/sat/EsquemaCFe.h"
#include "platform/sat/FormatoSAT.h"
#include "platform/sat/IntegradorMFe.h"

#include <QDateTime>
#include <QDir>
#include <QRandomGenerator>
#include <QSaveFile>

// Names are compared exactly and case-sensitively, so a misspelt name selects the stdcall library
// rather than failing.
ModeloSAT ModeloSATDeTexto(const QString& nome) {
    if (nome == QLatin1String("satNenhum"))
        return ModeloSAT::satNenhum;
    if (nome == QLatin1String("satDinamico_cdecl"))
        return ModeloSAT::satDinamico_cdecl;
    if (nome == QLatin1String("mfe_Integrador_XML"))
        return ModeloSAT::mfe_Integrador_XML;
    return ModeloSAT::satDinamico_stdcall;
}

SAT::SAT() = default;
SAT::~SAT() = default;

// The current device is released first, so a throw here (no model, or a failing device
// constructor) leaves the object uninitialised instead of on the old device.
void SAT::Inicializar() {
    DesInicializar();
    switch (Modelo) {
    case ModeloSAT::satNenhum:
        throw ErroSAT(QStringLiteral("Nenhum modelo de SAT configurado."));
    case ModeloSAT::satDinamico_cdecl:
    case ModeloSAT::satDinamico_stdcall:
        m_dispositivo = std::make_unique<BibliotecaSAT>(NomeDLL);
        break;
    case ModeloSAT::mfe_Integrador_XML:
        m_dispositivo = std::make_unique<IntegradorMFe>(MFe.PastaInput, MFe.PastaOutput, MFe.TimeoutMs);
        break;
    }
    Log(QStringLiteral("SAT inicializado: %1")
            .arg(Modelo == ModeloSAT::mfe_Integrador_XML ? MFe.PastaInput : NomeDLL));
}

void SAT::DesInicializar() {
    m_dispositivo.reset();
}

// Config must be set before this runs; the AC signature is fetched through OnGetsignAC each time
// and stays empty without the callback.
void SAT::InicializaCFe() {
    CFe.Clear();
    CFe.infCFe.versaoDadosEnt = Config.infCFe_versaoDadosEnt;
    CFe.ide.CNPJ = Config.ide_CNPJ;
    CFe.ide.signAC = OnGetsignAC ? OnGetsignAC().trimmed() : QString();
    CFe.ide.numeroCaixa = Config.ide_numeroCaixa;
    CFe.ide.tpAmb = Config.ide_tpAmb;
    CFe.emitente.CNPJ = Config.emit_CNPJ;
    CFe.emitente.IE = Config.emit_IE;
    CFe.emitente.IM = Config.emit_IM;
    CFe.emitente.cRegTrib = Config.emit_cRegTrib;
    CFe.emitente.cRegTribISSQN = Config.emit_cRegTribISSQN;
    CFe.emitente.indRatISSQN = Config.emit_indRatISSQN;
}

// Draws numbers from 100000 to 999999 until one is not among the last 100 handed out, dropping the
// oldest past 100. Every device call, queries included, spends one.
int SAT::NovaSessao() {
    int sessao;
    do
        sessao = QRandomGenerator::global()->bounded(100000, 1000000);
    while (m_sessoesRecentes.contains(sessao));
    m_sessoesRecentes.append(sessao);
    if (m_sessoesRecentes.size() > 100)
        m_sessoesRecentes.removeFirst();
    return m_numeroSessao = sessao;
}

// A missing callback or a blank code throws ErroSAT; the code is sent as UTF-8.
QByteArray SAT::CodigoDeAtivacao() const {
    const QString codigo = OnGetcodigoDeAtivacao ? OnGetcodigoDeAtivacao().trimmed() : QString();
    if (codigo.isEmpty())
        throw ErroSAT(QStringLiteral("Código de ativação do SAT não informado."));
    return codigo.toUtf8();
}

void SAT::Log(const QString& linha) const {
    if (OnGravarLog)
        OnGravarLog(linha);
}

// The session is read from the first parameter, so every caller must put numeroSessao first. Only
// fields 0 to 5, cut to 300 characters, are logged, which keeps Base64 payloads out of the log.
const RespostaSAT& SAT::Executa(FuncaoSAT funcao, const Parametros& parametros) {
    Resposta = RespostaSAT();
    if (!m_dispositivo)
        throw ErroSAT(QStringLiteral("O SAT não está inicializado."));
    const int sessao = parametros.first().valor.toInt();
    Log(QStringLiteral("%1, sessão %2").arg(NomeFuncaoSAT(funcao)).arg(sessao));
    const QString texto = m_dispositivo->Executa({funcao, parametros});
    Log(QStringLiteral("Resposta: %1").arg(texto.section(u'|', 0, 5).left(300)));
    Resposta = RespostaSAT::Le(texto, funcao, sessao);
    return Resposta;
}

// Braced-list elements are evaluated in order, so the session is drawn before the activation code
// is asked for; the extras follow these two.
const RespostaSAT& SAT::ExecutaComCodigo(FuncaoSAT funcao, const Parametros& extras) {
    Parametros parametros{{QStringLiteral("numeroSessao"), NovaSessao()},
                          {QStringLiteral("codigoDeAtivacao"), CodigoDeAtivacao()}};
    return Executa(funcao, parametros + extras);
}

// An answer that cannot be read may hide a document the device did issue: the device
// is asked for the answer of that session before the failure is reported, so that a
// retry does not issue the sale twice.
RespostaSAT SAT::ExecutaFiscal(FuncaoSAT funcao, const Parametros& parametros) {
    // Returns by value because the recovery query below overwrites Resposta.
    try {
        return Executa(funcao, parametros);
    } catch (const ErroSAT& erro) {
        const int perdida = parametros.first().valor.toInt();
        Log(QStringLiteral("Resposta perdida da sessão %1: %2").arg(perdida).arg(erro.Mensagem()));
        try {
            const RespostaSAT& r = ExecutaComCodigo(FuncaoSAT::ConsultarNumeroSessao,
                                                    {{QStringLiteral("cNumeroDeSessao"), perdida}});
            // Accepted only if the stored answer carries the lost session and a code of the same
            // function, e.g. 06xxx for a sale. Otherwise, or when the query throws, Resposta is
            // emptied and the original error rethrown.
            if (r.numeroSessao == perdida && r.codigoDeRetorno / 1000 == static_cast<int>(funcao))
                return r;
        } catch (const ErroSAT& consulta) {
            Log(QStringLiteral("Consulta da sessão %1: %2").arg(perdida).arg(consulta.Mensagem()));
        }
        Resposta = RespostaSAT();
        throw erro;
    }
}

// Does nothing unless Config.ValidarXML is set; otherwise every schema message is joined, one per
// line, into one ErroSAT.
void SAT::Valida(const QByteArray& xml, const QString& arquivoSchema) const {
    if (!Config.ValidarXML)
        return;
    const QStringList erros = EsquemaCFe::Valida(xml, arquivoSchema);
    if (!erros.isEmpty())
        throw ErroSAT(QStringLiteral("Erro na validação do XML do CF-e:\n%1").arg(erros.join(u'\n')));
}

// A file that cannot be saved does not undo a document the SAT already issued: it is logged.
void SAT::Salva(bool salvar, const QString& pasta, const QString& nome, const QByteArray& conteudo) const {
    if (!salvar)
        return;
    // QSaveFile replaces the target only on commit, so a failed write leaves no partial file under
    // the final name; failures are logged, not thrown.
    QSaveFile arquivo(QDir(pasta).filePath(nome));
    if (!QDir().mkpath(pasta) || !arquivo.open(QIODevice::WriteOnly) ||
        arquivo.write(conteudo) != conteudo.size() || !arquivo.commit())
        Log(QStringLiteral("Não foi possível gravar %1: %2").arg(arquivo.fileName(), arquivo.errorString()));
}

const RespostaSAT& SAT::EnviarDadosVenda(const QByteArray& dadosVenda,
                                         const std::function<void(int sessao)>& antesDoEnvio) {
    Resposta = RespostaSAT();
    // Empty dadosVenda means the XML comes from CFe and is validated against CFe's own version;
    // supplied XML uses the configured version.
    const QByteArray xml = dadosVenda.isEmpty() ? CFe.GerarXML() : dadosVenda;
    const double versao = dadosVenda.isEmpty() ? CFe.infCFe.versaoDadosEnt : Config.infCFe_versaoDadosEnt;
    Valida(xml, EsquemaCFe::ArquivoVenda(Config.PastaSchemas, versao));
    // Validation and the activation code come before the session, so a failure there spends no
    // session and skips antesDoEnvio.
    const QByteArray codigo = CodigoDeAtivacao();
    const int sessao = NovaSessao();
    // The caller learns the session before the device is called and can keep it for RecuperaVenda
    // if the answer is lost.
    if (antesDoEnvio)
        antesDoEnvio(sessao);
    Salva(ConfigArquivos.SalvarEnvio, ConfigArquivos.PastaEnvio, QStringLiteral("ENV-%1.xml").arg(sessao),
          xml);
    RespostaSAT resposta =
        ExecutaFiscal(FuncaoSAT::EnviarDadosVenda, {{QStringLiteral("numeroSessao"), sessao},
                                                    {QStringLiteral("codigoDeAtivacao"), codigo},
                                                    {QStringLiteral("dadosVenda"), xml}});
    // Resposta stays empty while CarregaVendaEmitida checks the key, so a mismatch throws with
    // nothing looking issued; other codes leave CFe untouched.
    Resposta = RespostaSAT();
    if (resposta.codigoDeRetorno == 6000)
        CarregaVendaEmitida(resposta);
    Resposta = resposta;
    return Resposta;
}

// Parsed into a local object and copied into CFe only when its Id equals the device's key, so a
// mismatch keeps the previous CFe; the file is PrefixoArqCFe + Id + ".xml".
void SAT::CarregaVendaEmitida(const RespostaSAT& resposta) {
    ::CFe emitido;
    emitido.LerXML(resposta.arquivoCFeSAT);
    if (emitido.infCFe.Id != resposta.chaveConsulta)
        throw ErroSAT(QStringLiteral("O CF-e retornado (%1) não confere com a chave informada pelo SAT (%2).")
                          .arg(emitido.infCFe.Id, resposta.chaveConsulta));
    CFe = emitido;
    Salva(ConfigArquivos.SalvarCFe, ConfigArquivos.PastaCFeVenda,
          ConfigArquivos.PrefixoArqCFe + CFe.infCFe.Id + QStringLiteral(".xml"), CFe.XMLOriginal);
}

// The device keeps the answer of its last session only: when another call came after the
// sale, the last fiscal session (a newer function, absent from older libraries) is asked.
SAT::SessaoVenda SAT::RecuperaVenda(int sessao) {
    const auto daVenda = [sessao](const RespostaSAT& r) {
        return r.numeroSessao == sessao &&
               static_cast<FuncaoSAT>(r.codigoDeRetorno / 1000) == FuncaoSAT::EnviarDadosVenda;
    };
    // The query runs under a fresh session of its own, and Le skips the session check on the
    // stored answer, so daVenda does it.
    RespostaSAT guardada = ConsultarNumeroSessao(sessao);
    if (!daVenda(guardada)) {
        // Code 11003, or a stored answer of another function, moves on to the last fiscal session;
        // any other 11xxx answer is reported.
        const bool semSessao =
            guardada.codigoDeRetorno == 11003 ||
            static_cast<FuncaoSAT>(guardada.codigoDeRetorno / 1000) != FuncaoSAT::ConsultarNumeroSessao;
        if (!semSessao)
            throw ErroSAT(QStringLiteral("Consulta da sessão %1: %2").arg(sessao).arg(guardada.Descricao()));
        // A failed query is logged and replaced by an empty answer with code 0, which ends in
        // NaoEmitida.
        try {
            guardada = ConsultarUltimaSessaoFiscal();
        } catch (const ErroSAT& erro) {
            Log(QStringLiteral("Consulta da última sessão fiscal: %1").arg(erro.Mensagem()));
            guardada = RespostaSAT();
        }
        const int funcao = guardada.codigoDeRetorno / 1000;
        // A 19xxx answer other than 19003 is reported; a stored 06xxx or 07xxx answer goes on to
        // the check below.
        if (funcao == static_cast<int>(FuncaoSAT::ConsultarUltimaSessaoFiscal) &&
            guardada.codigoDeRetorno != 19003)
            throw ErroSAT(QStringLiteral("Consulta da última sessão fiscal: %1").arg(guardada.Descricao()));
    }
    Resposta = RespostaSAT();
    // Only a sale of this session answered 6000 counts; a stored cancellation such as 07000, a
    // rejection or an empty answer gives NaoEmitida.
    if (!daVenda(guardada) || guardada.codigoDeRetorno != 6000) {
        Log(QStringLiteral("Sessão %1: nenhum CF-e emitido").arg(sessao));
        return SessaoVenda::NaoEmitida;
    }
    CarregaVendaEmitida(guardada);
    Resposta = guardada;
    Log(QStringLiteral("Sessão %1: CF-e %2 recuperado").arg(sessao).arg(CFe.infCFe.Id));
    return SessaoVenda::Emitida;
}

const RespostaSAT& SAT::CancelarUltimaVenda() {
    // The cancellation XML is built from the CFe held here, so it must carry an Id.
    if (CFe.infCFe.Id.isEmpty())
        throw ErroSAT(QStringLiteral("Nenhum CF-e carregado para cancelar."));
    CFeCanc.DoCFe(CFe);
    return CancelarUltimaVenda(CFe.infCFe.Id, CFeCanc.GerarXML());
}

const RespostaSAT& SAT::CancelarUltimaVenda(const QString& chave, const QByteArray& dadosCancelamento) {
    Resposta = RespostaSAT();
    // Validated against the configured data version; sent through Executa directly, so an
    // unreadable answer throws without querying the session.
    Valida(dadosCancelamento,
           EsquemaCFe::ArquivoCancelamento(Config.PastaSchemas, Config.infCFe_versaoDadosEnt));
    const QByteArray codigo = CodigoDeAtivacao();
    RespostaSAT resposta =
        Executa(FuncaoSAT::CancelarUltimaVenda, {{QStringLiteral("numeroSessao"), NovaSessao()},
                                                 {QStringLiteral("codigoDeAtivacao"), codigo},
                                                 {QStringLiteral("chave"), chave.toLatin1()},
                                                 {QStringLiteral("dadosCancelamento"), dadosCancelamento}});
    Resposta = RespostaSAT();
    // The cancellation must carry the device's key as its Id and the cancelled sale's key in
    // chCanc; only then is CFeCanc replaced and saved.
    if (resposta.codigoDeRetorno == 7000) {
        ::CFeCanc cancelamento;
        cancelamento.LerXML(resposta.arquivoCFeSAT);
        if (cancelamento.infCFe.Id != resposta.chaveConsulta || cancelamento.infCFe.chCanc != chave)
            throw ErroSAT(
                QStringLiteral("O CF-e de cancelamento retornado não confere com a venda %1.").arg(chave));
        CFeCanc = cancelamento;
        Salva(ConfigArquivos.SalvarCFeCanc, ConfigArquivos.PastaCFeCancelamento,
              ConfigArquivos.PrefixoArqCFeCanc + CFeCanc.infCFe.Id + QStringLiteral(".xml"),
              CFeCanc.XMLOriginal);
    }
    Resposta = resposta;
    return Resposta;
}

const RespostaSAT& SAT::ConsultarSAT() {
    // The session is the only parameter; no activation code is sent.
    return Executa(FuncaoSAT::ConsultarSAT, {{QStringLiteral("numeroSessao"), NovaSessao()}});
}

const RespostaSAT& SAT::ConsultarStatusOperacional() {
    ExecutaComCodigo(FuncaoSAT::ConsultarStatusOperacional);
    // Status changes only on 10000; any other answer keeps the previous one.
    if (Resposta.codigoDeRetorno == 10000)
        Status = Resposta.status;
    return Resposta;
}

const RespostaSAT& SAT::AtivarSAT(int subComando, const QString& CNPJ, int cUF) {
    // The activation code goes third, after subComando; the CNPJ is cut to its digits.
    return Executa(FuncaoSAT::AtivarSAT, {{QStringLiteral("numeroSessao"), NovaSessao()},
                                          {QStringLiteral("subComando"), subComando},
                                          {QStringLiteral("codigoDeAtivacao"), CodigoDeAtivacao()},
                                          {QStringLiteral("CNPJ"), FormatoSAT::SoDigitos(CNPJ).toLatin1()},
                                          {QStringLiteral("cUF"), cUF}});
}

const RespostaSAT& SAT::AssociarAssinatura(const QString& CNPJvalue, const QString& assinaturaCNPJs) {
    return ExecutaComCodigo(FuncaoSAT::AssociarAssinatura,
                            {{QStringLiteral("CNPJvalue"), FormatoSAT::SoDigitos(CNPJvalue).toLatin1()},
                             {QStringLiteral("assinaturaCNPJs"), assinaturaCNPJs.trimmed().toUtf8()}});
}

const RespostaSAT& SAT::BloquearSAT() {
    return ExecutaComCodigo(FuncaoSAT::BloquearSAT);
}

const RespostaSAT& SAT::DesbloquearSAT() {
    return ExecutaComCodigo(FuncaoSAT::DesbloquearSAT);
}

const RespostaSAT& SAT::ConsultarNumeroSessao(int cNumeroDeSessao) {
    return ExecutaComCodigo(FuncaoSAT::ConsultarNumeroSessao,
                            {{QStringLiteral("cNumeroDeSessao"), cNumeroDeSessao}});
}

const RespostaSAT& SAT::ConsultarUltimaSessaoFiscal() {
    return ExecutaComCodigo(FuncaoSAT::ConsultarUltimaSessaoFiscal);
}

const RespostaSAT& SAT::TesteFimAFim(const QByteArray& dadosVenda) {
    return ExecutaComCodigo(FuncaoSAT::TesteFimAFim, {{QStringLiteral("dadosVenda"), dadosVenda}});
}

const RespostaSAT& SAT::ExtrairLogs() {
    return ExecutaComCodigo(FuncaoSAT::ExtrairLogs);
}

const RespostaSAT& SAT::TrocarCodigoDeAtivacao(const QString& codigo, int opcao, const QString& novoCodigo) {
    // Uses the code passed in rather than OnGetcodigoDeAtivacao, and sends novoCodigo both as the
    // new code and its confirmation.
    return Executa(FuncaoSAT::TrocarCodigoDeAtivacao,
                   {{QStringLiteral("numeroSessao"), NovaSessao()},
                    {QStringLiteral("codigoDeAtivacao"), codigo.toUtf8()},
                    {QStringLiteral("opcao"), opcao},
                    {QStringLiteral("novoCodigo"), novoCodigo.toUtf8()},
                    {QStringLiteral("confNovoCodigo"), novoCodigo.toUtf8()}});
}

const RespostaSAT& SAT::ConfigurarInterfaceDeRede(const QByteArray& dadosConfiguracao) {
    return ExecutaComCodigo(FuncaoSAT::ConfigurarInterfaceDeRede,
                            {{QStringLiteral("dadosConfiguracao"), dadosConfiguracao}});
}

const RespostaSAT& SAT::ComunicarCertificadoICPBRASIL(const QByteArray& certificado) {
    return ExecutaComCodigo(FuncaoSAT::ComunicarCertificadoICPBRASIL,
                            {{QStringLiteral("certificado"), certificado}});
}

const RespostaSAT& SAT::AtualizarSoftwareSAT() {
    return ExecutaComCodigo(FuncaoSAT::AtualizarSoftwareSAT);
}
