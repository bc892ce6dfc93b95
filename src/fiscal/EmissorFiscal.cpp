/*
 * Loads the caixa's fiscal configuration and then drives the issue of each sale. The configuration
 * comes from the single row of NFCE_CONFIGURACAO and from PARAM.ini, and goes into
 * ConfiguracaoFiscal, the SAT device object and the POS printer. AplicaConfiguracao runs
 * LeArquivosIni, ConfiguraDispositivo, ConfiguraImpressos, InicializaPorAplicacao and Finaliza in
 * that order over one LinhaConfiguracao. ConfiguraSAT wraps this and then looks for interrupted
 * work. ConcluiEncerramentoVenda chooses EmiteCFe or EmiteNFCe from APLICACAO and always ends with
 * Encerra, which resets the per-sale state. For CF-e, the device session is stored before sending,
 * so a crash can be resolved by RecuperaSessoesPendentes at the next configuration.
 */
#include "fiscal/EmissorFiscal.h"

#include "Util/Biblioteca.h"
#include "app/ArquivosExecucao.h"
#include "app/Contexto.h"
#include "config/ArquivoIni.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "fiscal/ExtratoSAT.h"
#include "fiscal/Fabricante.h"
#include "fiscal/VendaFiscal.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "platform/sat/ErroSAT.h"

#include <QDir>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

// Defined here and declared in EmissaoNFCe.cpp, so both files log under "pdv.fiscal".
Q_LOGGING_CATEGORY(logFiscal, "pdv.fiscal")

// The configuration row, read by column name; a missing column is a configuration failure.
class LinhaConfiguracao {
public:
    // Runs the query and moves to the first row; a failed query or an empty table throws, and only
    // that first row is ever read.
    explicit LinhaConfiguracao(QSqlDatabase banco) : m_q(banco) {
        if (!m_q.exec(QStringLiteral("SELECT * FROM NFCE_CONFIGURACAO")))
            throw std::runtime_error(m_q.lastError().text().toStdString());
        if (!m_q.next())
            throw std::runtime_error("A configuração do caixa (NFCE_CONFIGURACAO) está vazia.");
    }
    // Looks the column up by name on every call; a missing column throws with its name.
    QVariant Valor(const char* coluna) const {
        const int i = m_q.record().indexOf(QLatin1String(coluna));
        if (i < 0)
            throw std::runtime_error(std::string("Coluna não encontrada em NFCE_CONFIGURACAO: ") + coluna);
        return m_q.value(i);
    }
    QString Texto(const char* coluna) const { return Valor(coluna).toString().trimmed(); }
    // Exact match after trimming, so "sim" or "S" count as not set.
    bool Sim(const char* coluna) const { return Texto(coluna) == QLatin1String("SIM"); }
    // A secret column, clear (older clear values read as they are); empty when this
    // machine's key cannot open it.
    QString Secreto(const char* coluna) const;
    // An empty value reads as 0 and non-numeric text throws: "" gives 0, " 12 " gives 12, and
    // "12a" throws naming the column.
    int Inteiro(const char* coluna) const {
        const QString texto = Texto(coluna);
        bool ok = texto.isEmpty();
        const int valor = ok ? 0 : texto.toInt(&ok);
        if (!ok)
            throw std::runtime_error(QStringLiteral("Valor inválido em %1: \"%2\"")
                                         .arg(QLatin1String(coluna), texto)
                                         .toStdString());
        return valor;
    }

private:
    QSqlQuery m_q;
};

namespace {

const QStringList EsquemasCFe{QStringLiteral("emissao_cfe_0007.xsd"), QStringLiteral("emissao_cfe_0008.xsd"),
                              QStringLiteral("cancelamento_0006.xsd"),
                              QStringLiteral("cancelamento_0008.xsd")};

// A secret of the configuration row, clear, trimmed; empty when it cannot be read.
QString SegredoConfiguracao(const char* coluna) {
    try {
        QSqlQuery q(FDataModuleConexao().Conexao());
        if (!q.exec(QStringLiteral("SELECT * FROM NFCE_CONFIGURACAO")) || !q.next())
            return {};
        return Segredo::Decifra(q.value(QLatin1String(coluna)).toString().trimmed()).trimmed();
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Leitura de" << coluna << "falhou:" << e.what();
        return {};
    }
}

} // namespace

// Only Segredo::ErroSegredo is caught here; a missing column thrown by Texto still reaches the
// caller.
QString LinhaConfiguracao::Secreto(const char* coluna) const {
    try {
        return Segredo::Decifra(Texto(coluna)).trimmed();
    } catch (const Segredo::ErroSegredo& e) {
        qCWarning(logFiscal) << "Leitura de" << coluna << "falhou:" << e.what();
        return {};
    }
}

namespace {

QString Zeros(const QString& texto, int tamanho) {
    // Pads on the left and never cuts: "7" becomes "007", while "1234" stays "1234".
    return texto.rightJustified(tamanho, u'0');
}

void LeArquivosIni(ConfiguracaoFiscal& c) {
    const QString pasta = PastaPrograma();
    // OFFLINE is the [CONFIGURA] key of PARAM.ini in the program folder; the drawer settings are
    // loaded alongside.
    c.OFFLINE = ArquivoIni::Le(pasta + QStringLiteral("PARAM.ini"), QStringLiteral("CONFIGURA"),
                               QStringLiteral("OFFLINE"));
    FDataModuleConexao().LeGaveta();
}

// The schemas the device's data entry is checked against, written from the program's
// resources when missing.
QString PastaSchemasCFe(const QString& xsd) {
    const QString relativa = QStringLiteral("Vendas/XSD") + xsd + u'/';
    // Each of the four schema files is handed to ExtraiArquivoRecurso under Vendas/XSD<xsd>/, and
    // the absolute folder is returned.
    for (const QString& esquema : EsquemasCFe)
        ExtraiArquivoRecurso(relativa + esquema, QStringLiteral("fiscal/cfe/") + esquema);
    return PastaPrograma() + relativa;
}

void ConfiguraIdentificacao(SAT& sat, const LinhaConfiguracao& linha) {
    ConfigSAT& c = sat.Config;
    c.ide_numeroCaixa = linha.Inteiro("NCAIXA");
    const QString ambiente = linha.Texto("AMBIENTE");
    // Any AMBIENTE other than "1" or "2" leaves ide_tpAmb as it was.
    if (ambiente == QLatin1String("1") || ambiente == QLatin1String("2"))
        c.ide_tpAmb = ambiente.toInt();
    // Homologation uses the fixed identifiers from HomologacaoSAT instead of the configured ones,
    // and leaves emit_IM untouched.
    if (ambiente == QLatin1String("2")) {
        c.ide_CNPJ = QString::fromLatin1(HomologacaoSAT::CNPJSoftwareHouse);
        c.emit_CNPJ = QString::fromLatin1(HomologacaoSAT::CNPJEmitente);
        c.emit_IE = QString::fromLatin1(HomologacaoSAT::IEEmitente);
    } else {
        c.ide_CNPJ = linha.Texto("CNPJSOFTWARE");
        c.emit_CNPJ = linha.Texto("CNPJCLIENTE");
        c.emit_IE = linha.Texto("IECLIENTE");
        c.emit_IM = linha.Texto("IMCLIENTE");
    }
}

void ConfiguraRegime(SAT& sat, const QString& regime) {
    // Only regimes "1" and "3" are applied; any other value keeps the previous emit_cRegTrib. The
    // two ISSQN fields are always fixed.
    if (regime == QLatin1String("1"))
        sat.Config.emit_cRegTrib = 1;
    else if (regime == QLatin1String("3"))
        sat.Config.emit_cRegTrib = 3;
    sat.Config.emit_cRegTribISSQN = 1;
    sat.Config.emit_indRatISSQN = false;
}

void ConfiguraArquivosSAT(SAT& sat) {
    const QString vendas = PastaPrograma() + QStringLiteral("Vendas");
    ConfigArquivosSAT& a = sat.ConfigArquivos;
    // Sales and sent data go to Vendas, and cancellations to Vendas/Cancelamento.
    a.SalvarCFe = a.SalvarCFeCanc = a.SalvarEnvio = true;
    a.PastaCFeVenda = a.PastaEnvio = vendas;
    a.PastaCFeCancelamento = vendas + QStringLiteral("/Cancelamento");
}

// The MF-e integrator's exchange folders, from "PARAM.ini" section [MFE]; relative
// folders are under the program folder.
void ConfiguraIntegradorMFe(SAT& sat) {
    const ArquivoIni param(PastaPrograma() + QStringLiteral("PARAM.ini"));
    const auto pasta = [&](const QString& chave, const QString& padrao) {
        const QString valor = param.LeTexto(QStringLiteral("MFE"), chave, padrao);
        // absoluteFilePath keeps an absolute value and resolves a relative one against the program
        // folder, so the default gives <programa>/Integrador/Input.
        return QDir(PastaPrograma()).absoluteFilePath(valor);
    };
    sat.MFe.PastaInput = pasta(QStringLiteral("PastaInput"), QStringLiteral("Integrador/Input"));
    sat.MFe.PastaOutput = pasta(QStringLiteral("PastaOutput"), QStringLiteral("Integrador/Output"));
    const int segundos = param.LeInteiro(QStringLiteral("MFE"), QStringLiteral("Timeout"), 30);
    // Zero or negative seconds fall back to 30; a Timeout of 45 gives 45000 ms.
    sat.MFe.TimeoutMs = (segundos > 0 ? segundos : 30) * 1000;
}

// Paper and margins: all five or none.
void LeGeometria(ConfiguracaoExtrato& e, const LinhaConfiguracao& linha) {
    try {
        const int largura = linha.Inteiro("LARGURA");
        const double topo = LeNumero(linha.Texto("TOPO"));
        const double esquerda = LeNumero(linha.Texto("ESQUERDA"));
        const double direita = LeNumero(linha.Texto("DIREITA"));
        const double fundo = LeNumero(linha.Texto("FUNDO"));
        // One positive value is enough to take all five from the row, zeros included: LARGURA 0
        // with TOPO 0.5 keeps Largura 0. All zeros, or any unreadable value, fall through to the
        // defaults below.
        if (largura > 0 || topo > 0 || esquerda > 0 || direita > 0 || fundo > 0) {
            e.Largura = largura;
            e.Topo = topo;
            e.Fundo = fundo;
            e.Esquerda = esquerda;
            e.Direita = direita;
            return;
        }
    } catch (const std::exception&) {
    }
    e.Largura = 302;
    e.Topo = 0.51;
    e.Fundo = 0.6;
    e.Esquerda = e.Direita = 0.8;
}

// A "file:" port with a relative path is a file in the program folder.
QString PortaImpressora(const QString& porta) {
    // The prefix is matched in any case: "file:recibo.txt" becomes "file:" + PastaPrograma() +
    // "recibo.txt", while an absolute path or any other port is returned unchanged.
    if (porta.startsWith(QLatin1String("file:"), Qt::CaseInsensitive) && QDir::isRelativePath(porta.mid(5)))
        return QStringLiteral("file:") + PastaPrograma() + porta.mid(5);
    return porta;
}

void ConfiguraImpressora(const LinhaConfiguracao& linha) {
    PosPrinter::ImpressoraPos& impressora = FDataModule().ACBrPosPrinter1;
    // The printer is deactivated before its model and settings change.
    impressora.Desativar();
    impressora.DefineModeloPorPosicao(linha.Inteiro("MODELO"));
    PosPrinter::ConfigImpressoraPos& c = impressora.Config();
    const int pagina = linha.Inteiro("PAGCODIGO");
    // Only a code page within the enum, up to pc1252, is applied; anything else keeps the current
    // one.
    if (pagina >= 0 && pagina <= static_cast<int>(PosPrinter::PaginaCodigo::pc1252))
        c.paginaCodigo = static_cast<PosPrinter::PaginaCodigo>(pagina);
    c.porta = PortaImpressora(linha.Texto("IMPRESSORA"));
    // These three use toInt directly, so bad text becomes 0 instead of throwing as Inteiro would.
    c.colunasFonteNormal = linha.Valor("COLUNAS").toInt();
    c.linhasEntreCupons = linha.Valor("PULAR").toInt();
    c.espacoEntreLinhas = linha.Valor("LINHAS").toInt();
}

void ConfiguraExtrato(ConfiguracaoFiscal& c, const LinhaConfiguracao& linha) {
    ConfiguracaoExtrato& e = c.Extrato;
    e.ESCPOS = linha.Sim("ESCPOS");
    // IMPRESSORA must already be set in ConfiguracaoFiscal, which ConfiguraDispositivo does before
    // this runs.
    e.Impressora = c.IMPRESSORA;
    e.QRCodeLateral = true;
    e.ChaveEmUmaLinha = true;
    e.ImprimeEmUmaLinha = linha.Sim("IMPLINHA");
    e.MostraPreview = linha.Sim("MOSTRAIMPRESSAO");
    e.Sistema = QStringLiteral(PDV_SITE_FABRICANTE);
}

void ConfiguraCertificado(ConfiguracaoNFCe& n, const LinhaConfiguracao& linha) {
    n.SenhaCertificado = linha.Secreto("SENHA");
    // All three sources are cleared first, so switching between file and database leaves nothing
    // from the previous mode.
    n.ArquivoCertificado.clear();
    n.NumeroSerieCertificado.clear();
    n.DadosCertificado.clear();
    if (!linha.Sim("USACERTBANCO")) {
        n.ArquivoCertificado = linha.Texto("CAMINHO");
        n.NumeroSerieCertificado = linha.Texto("SERIECERT");
        return;
    }
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (!q.exec(QStringLiteral("SELECT CERTBANCO FROM TBCERTIFICADO")))
        throw std::runtime_error(q.lastError().text().toStdString());
    // Only the first row of TBCERTIFICADO is used; with no row all three sources stay empty.
    if (q.next())
        n.DadosCertificado = q.value(0).toByteArray();
}

void ConfiguraNFCe(ConfiguracaoFiscal& c, const LinhaConfiguracao& linha, const QString& contingencia) {
    ConfiguracaoNFCe& n = c.NFCe;
    const QString pasta = PastaPrograma();
    const QString xsd = linha.Texto("XSD");
    n.UF = c.UF;
    n.Ambiente = c.AMBIENTE;
    // Offline only when the caixa's current contingency is exactly "SIM".
    n.Offline = contingencia == QLatin1String("SIM");
    n.PastaInutilizadas = pasta + QStringLiteral("Vendas/Inutilizadas/");
    n.PastaVendas = pasta + QStringLiteral("Vendas/");
    n.PastaSchemas = pasta + QStringLiteral("Vendas/XSD") + xsd + u'/';
    n.PastaPDF = pasta + QStringLiteral("Vendas/NFCePDF/");
    n.PastaEvento = pasta + QStringLiteral("Vendas/Evento/");
    n.VersaoXSD = xsd;
    FDataModuleConexao().VersaoXSD = xsd;
    const bool resumido = linha.Sim("RESUMIDO");
    const QString mm = linha.Texto("MM");
    // RESUMIDO wins over MM; the wide layout is used only when neither is set.
    n.LayoutDANFE = pasta + (resumido                     ? QStringLiteral("DANFeNFCeR.fr3")
                             : mm == QLatin1String("SIM") ? QStringLiteral("NFCeTermica.fr3")
                                                          : QStringLiteral("DANFeNFCe.fr3"));
    n.LayoutEvento = pasta + QStringLiteral("EventosNFCe.fr3");
    n.LayoutInutilizacao = pasta + QStringLiteral("INUTILIZACAONFCE.fr3");
    n.CSC = linha.Secreto("TOKEN");
    n.IdCSC = linha.Texto("IDTOKEN");
    // Any VERSAOQR starting with '3' selects version 3; everything else, empty included, selects
    // 2.
    n.VersaoQR = linha.Texto("VERSAOQR").startsWith(u'3') ? 3 : 2;
    n.IBSCBS.CST = linha.Texto("CST_IBSCBS").isEmpty() ? QStringLiteral("000") : linha.Texto("CST_IBSCBS");
    n.IBSCBS.cClassTrib =
        linha.Texto("CCLASSTRIB").isEmpty() ? QStringLiteral("000001") : linha.Texto("CCLASSTRIB");
    // A NULL rate falls back to 0.9 for CBS and 0.1 for the state IBS, while a NULL municipal rate
    // reads as 0. A missing column still throws through Valor.
    n.IBSCBS.pCBS = linha.Valor("ALIQUOTA_CBS").isNull() ? 0.9 : linha.Valor("ALIQUOTA_CBS").toDouble();
    n.IBSCBS.pIBSUF =
        linha.Valor("ALIQUOTA_IBS_UF").isNull() ? 0.1 : linha.Valor("ALIQUOTA_IBS_UF").toDouble();
    n.IBSCBS.pIBSMun = linha.Valor("ALIQUOTA_IBS_MUN").toDouble();
    n.SSLLib = linha.Inteiro("SSLLIB");
    n.CryptLib = linha.Inteiro("CRYPTLIB");
    n.HttpLib = linha.Inteiro("HTTPLIB");
    n.XmlSignLib = linha.Inteiro("XMLSIGNLIB");
    n.SSLType = linha.Inteiro("SSLTYPE");
    // Derived from the UF read by ConfiguraImpressos, which is why UF is set before this call.
    n.FusoHorario = FusoHorarioUF(c.UF);
}

QString SerieNFE_NUMERO() {
    QSqlQuery q(FDataModuleConexao().Conexao());
    // The first row's series, or empty when the query fails or the table is empty.
    if (q.exec(QStringLiteral("SELECT SERIE FROM NFE_NUMERO")) && q.next())
        return q.value(0).toString().trimmed();
    return {};
}

} // namespace

EmissorFiscal::EmissorFiscal(QObject* pai) : QObject(pai) {
    SAT& sat = FDataModule().ACBrSAT1;
    // The activation code and signature are read from the configuration each time the device asks
    // for them.
    sat.OnGetcodigoDeAtivacao = [] { return SegredoConfiguracao("CHAVEATIVACAO"); };
    sat.OnGetsignAC = [] { return SegredoConfiguracao("ASSINATURA"); };
    sat.OnGravarLog = [this](const QString& linha) {
        qCInfo(logFiscal).noquote() << linha;
        // Device log lines are also shown to the user, but only while AtivandoSAT is set.
        if (AtivandoSAT)
            MensagemAviso(linha);
    };
}

EmissorFiscal& GetEmissorFiscal() {
    TFDataModule& modulo = FDataModule();
    // Searches only the module's direct children. The first call creates the emitter with the data
    // module as parent, so later calls return that same object.
    auto* emissor = modulo.findChild<EmissorFiscal*>(QString(), Qt::FindDirectChildrenOnly);
    return emissor ? *emissor : *new EmissorFiscal(&modulo);
}

bool EmissorFiscal::ConfiguraSAT() {
    try {
        // Any configuration error is shown here and ends with false.
        AplicaConfiguracao();
    } catch (const std::exception& e) {
        MensagemAviso(QString::fromStdString(e.what()), QStringLiteral("Aviso do sistema"), true);
        return false;
    }
    // The recovery result is not passed on, so this still returns true; EmiteCFe checks the
    // pending list itself.
    if (m_config.EhCFe())
        RecuperaSessoesPendentes();
    else if (m_config.APLICACAO == QLatin1String("NFCE"))
        RecuperaNFCePendentes();
    return true;
}

bool EmissorFiscal::RecuperaSessoesPendentes() {
    QList<VendaFiscal::SessaoPendente> pendentes;
    try {
        pendentes = VendaFiscal::SessoesPendentes();
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Sessões do SAT pendentes não lidas:" << e.what();
        MensagemAviso(QStringLiteral("Não foi possível ler as vendas enviadas ao SAT sem resposta "
                                     "registrada:\n\n%1")
                          .arg(QString::fromStdString(e.what())),
                      QStringLiteral("Aviso do sistema"), true);
        return false;
    }
    SAT& sat = FDataModule().ACBrSAT1;
    // For each pending session, in the stored order, the device is initialised only if needed and
    // then asked what became of that session.
    for (const VendaFiscal::SessaoPendente& pendente : pendentes) {
        try {
            if (!sat.Inicializado())
                sat.Inicializar();
            // A session the device never issued is dropped. Any other answer is recorded as an
            // issued sale.
            if (sat.RecuperaVenda(pendente.sessao) == SAT::SessaoVenda::NaoEmitida) {
                qCInfo(logFiscal) << "Venda" << pendente.idVenda << "sessão" << pendente.sessao
                                  << ": nada emitido pelo SAT";
                VendaFiscal::DescartaSessao(pendente.id);
                continue;
            }
            RegistraRecuperada(pendente);
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "Venda" << pendente.idVenda << "sessão" << pendente.sessao
                                 << "não verificada:" << e.what();
            MensagemAviso(QStringLiteral("A venda %1 foi enviada ao SAT (sessão %2), mas a resposta não foi "
                                         "registrada, e o SAT não pôde ser consultado:\n\n%3\n\nNenhuma "
                                         "outra venda será emitida até que essa consulta seja feita.")
                              .arg(pendente.idVenda)
                              .arg(pendente.sessao)
                              .arg(QString::fromStdString(e.what())),
                          QStringLiteral("Aviso do sistema"), true);
            // The first session that cannot be checked stops the loop; it and the rest stay stored
            // for the next configuration.
            return false;
        }
    }
    return true;
}

// The CF-e the device issued for a sale whose answer was lost is recorded as the answer would
// have been, and its receipt offered.
void EmissorFiscal::RegistraRecuperada(const VendaFiscal::SessaoPendente& pendente) {
    // Reads the CF-e held by the device object, as left by the RecuperaVenda call just before this
    // one.
    const CFe& cfe = FDataModule().ACBrSAT1.CFe;
    auto venda = VendaFiscal::CarregaVenda(pendente.idVenda);
    // A missing sale throws; the loop in RecuperaSessoesPendentes turns this into its warning and
    // stops.
    if (!venda)
        throw std::runtime_error(QStringLiteral("O CF-e %1 foi emitido pelo SAT para a venda %2, que não "
                                                "foi encontrada.")
                                     .arg(cfe.infCFe.Id)
                                     .arg(pendente.idVenda)
                                     .toStdString());
    VendaFiscal::RegistraCFe(*venda, cfe, m_config.Serie);
    qCInfo(logFiscal) << "CF-e" << cfe.infCFe.Id << "recuperado e registrado na venda" << pendente.idVenda;
    AtualizaPreVenda(VendaFiscal::Npv(*venda));
    emit DocumentoEmitido(cfe.ide.nCFe);
    // The CF-e number is padded to six digits, so 42 is shown as 000042.
    if (Pergunta(QStringLiteral("O CF-e %1 da venda %2 foi emitido pelo SAT antes de uma interrupção do "
                                "sistema e foi registrado agora.\n\nDeseja imprimir o extrato?")
                     .arg(cfe.ide.nCFe, 6, 10, QChar(u'0'))
                     .arg(pendente.idVenda)))
        ImprimeExtratoVenda();
}

void EmissorFiscal::AplicaConfiguracaoImpressora() {
    // Re-reads the configuration row and applies only the printer part.
    ConfiguraImpressora(LinhaConfiguracao(FDataModuleConexao().Conexao()));
}

void EmissorFiscal::AplicaConfiguracao() {
    // The order matters. Later steps read values set by earlier ones: IMPRESSORA, AMBIENTE and
    // APLICACAO come from ConfiguraDispositivo, UF from ConfiguraImpressos, and Serie and
    // RotuloAmbiente before Finaliza.
    LeArquivosIni(m_config);
    const LinhaConfiguracao linha(FDataModuleConexao().Conexao());
    ConfiguraDispositivo(linha);
    ConfiguraImpressos(linha);
    InicializaPorAplicacao(linha);
    Finaliza();
}

// What the SAT sends: model, library, identification, regime, layout and files.
void EmissorFiscal::ConfiguraDispositivo(const LinhaConfiguracao& linha) {
    ConfiguracaoFiscal& c = m_config;
    SAT& sat = FDataModule().ACBrSAT1;
    c.PERGQTDE = linha.Texto("PERGQTDE");
    c.CONFPIS = linha.Texto("CONFPIS");
    c.DAVAUTO = linha.Texto("DAVAUTO");
    c.APLICACAO = linha.Texto("APLICACAO");
    // MFE always selects the integrator model and ignores MOD.
    sat.Modelo = c.APLICACAO == QLatin1String("MFE") ? ModeloSAT::mfe_Integrador_XML
                                                     : ModeloSATDeTexto(linha.Texto("MOD"));
    const QString biblioteca = linha.Texto("BIBLIOTECASAT");
    // a relative library is one of the installation
    sat.NomeDLL = biblioteca.isEmpty()               ? PastaPrograma() + QStringLiteral("SAT.so")
                  : QDir::isRelativePath(biblioteca) ? PastaPrograma() + biblioteca
                                                     : biblioteca;
    c.AMBIENTE = linha.Texto("AMBIENTE");
    c.RotuloAmbiente = c.AMBIENTE == QLatin1String("1")   ? QStringLiteral("Em Produção")
                       : c.AMBIENTE == QLatin1String("2") ? QStringLiteral("Em Homologação")
                                                          : c.AMBIENTE;
    // The same flag is set on the device and on the connection module.
    sat.Config.ValidarXML = FDataModuleConexao().ValidarXMLSAT = linha.Sim("VALIDARXML");
    c.IMPRESSORA = linha.Texto("IMPRESSORA");
    ConfiguraIdentificacao(sat, linha);
    c.NumeroCaixa = sat.Config.ide_numeroCaixa;
    c.CODIFICACAO = linha.Texto("CODIFICACAO");
    c.VIAS = linha.Texto("VIAS");
    c.REGIME = linha.Texto("REGIME");
    ConfiguraRegime(sat, c.REGIME);
    // The version goes to LeNumero with a comma as decimal mark, so "0.08" is passed as "0,08".
    sat.Config.infCFe_versaoDadosEnt = LeNumero(linha.Texto("VERSAO").replace(u'.', u','));
    ConfiguraArquivosSAT(sat);
    ConfiguraIntegradorMFe(sat);
}

// Receipts, printer, certificate, and the NFC-e settings kept for issuing NFC-e.
void EmissorFiscal::ConfiguraImpressos(const LinhaConfiguracao& linha) {
    ConfiguracaoFiscal& c = m_config;
    LeGeometria(c.Extrato, linha);
    ConfiguraImpressora(linha);
    ConfiguraExtrato(c, linha);
    ConfiguraCertificado(c.NFCe, linha);
    c.MOSTRAIMPRESSAO = linha.Texto("MOSTRAIMPRESSAO");
    ExtratoResumido = linha.Sim("RESUMIDO");
    c.LOGOTIPO = linha.Texto("LOGOTIPO");
    c.UF = linha.Texto("UF");
    c.IDTOKEN = linha.Texto("IDTOKEN");
    c.TOKEN = linha.Secreto("TOKEN");
    // The logo is used only when the file exists; otherwise both the receipt and the NFC-e get an
    // empty logo.
    const bool logo = !c.LOGOTIPO.isEmpty() && QFileInfo(c.LOGOTIPO).isFile();
    c.Extrato.Logo = c.NFCe.Logo = logo ? c.LOGOTIPO : QString();
    // Runs after UF is set, because ConfiguraNFCe copies c.UF and derives the time zone from it.
    ConfiguraNFCe(c, linha, ContingenciaAtual);
    c.RazaoSocial = linha.Texto("RAZAOSOCIAL");
}

// SAT and MF-e end with the device freshly initialised; NFC-e releases it.
void EmissorFiscal::InicializaPorAplicacao(const LinhaConfiguracao& linha) {
    ConfiguracaoFiscal& c = m_config;
    SAT& sat = FDataModule().ACBrSAT1;
    // Every non-CF-e application releases the device. Only "NFCE" gets a title and a series, so an
    // unknown or empty APLICACAO sets neither.
    if (!c.EhCFe()) {
        sat.DesInicializar();
        if (c.APLICACAO == QLatin1String("NFCE")) {
            c.TituloPainel = QStringLiteral("Corvanti NFC-e - V 4.00");
            c.Serie = SerieNFE_NUMERO();
        }
        return;
    }
    const bool ehSAT = c.APLICACAO == QLatin1String("SAT");
    c.TituloPainel =
        ehSAT ? QStringLiteral("Corvanti SAT - V 4.00") : QStringLiteral("Corvanti MF-e - V 4.00");
    // SAT takes its series from SERIE, while MF-e shares NFE_NUMERO's series with NFC-e.
    c.Serie = ehSAT ? linha.Texto("SERIE") : SerieNFE_NUMERO();
    // Schema files are written only when XML validation is on.
    if (sat.Config.ValidarXML)
        sat.Config.PastaSchemas = PastaSchemasCFe(linha.Texto("XSD"));
    // Initialised at every configuration; a failure here reaches ConfiguraSAT as a configuration
    // error.
    sat.Inicializar();
}

// Caption, session objects and the labels of the sale screen.
void EmissorFiscal::Finaliza() {
    ConfiguracaoFiscal& c = m_config;
    c.Legenda = QStringLiteral("Emissor de Cupom Fiscal Eletrônico - Versão: ") + VersaoPrograma() +
                QStringLiteral(" (") + c.RotuloAmbiente + QStringLiteral(") ") + c.RazaoSocial;
    c.NomeCaixa = VendaFiscal::RecarregaSessao();
    // "CAIXA 7" becomes "7" and then "007"; the series is padded the same way.
    const QString caixa = Zeros(QString(c.NomeCaixa).remove(QStringLiteral("CAIXA")).trimmed(), 3);
    emit ConfiguracaoAplicada(c.Legenda, c.TituloPainel, caixa, Zeros(c.Serie, 3));
}

bool EmissorFiscal::GerarXmlSAT(const TNfeCabecalhoVO& venda) {
    MemoXmlSAT.clear();
    // Configuration runs first, but the observation is consumed even when it fails, as in the
    // NFC-e path.
    const bool configurado = ConfiguraSAT();
    const QString observacao = ObservacaoVenda;
    ObservacaoVenda.clear();
    if (!configurado)
        return false;
    try {
        SAT& sat = FDataModule().ACBrSAT1;
        // Clears the device's CF-e before it is filled, so no data from the previous sale remains.
        sat.InicializaCFe();
        DadosCFeVenda dados;
        dados.REGIME = m_config.REGIME;
        dados.NumeroCaixa = sat.Config.ide_numeroCaixa;
        VendaFiscal::DadosOperador(dados);
        dados.ObservacaoVenda = observacao;
        dados.TelefoneSuporte = QStringLiteral(PDV_TELEFONE_SUPORTE);
        VendaFiscal::MontaCFe(sat.CFe, venda, dados);
        // MemoXmlSAT is set only when the whole CF-e was built.
        MemoXmlSAT = sat.CFe.GerarXML();
        return true;
    } catch (const std::exception& e) {
        MensagemAviso(QStringLiteral("Ocorreu um erro ao gerar o SAT.\n\n") +
                          QString::fromStdString(e.what()),
                      QStringLiteral("Erro do sistema"), true);
        return false;
    }
}

void EmissorFiscal::ConcluiEncerramentoVenda() {
    // With no current sale nothing runs, not even Encerra.
    if (TNfeCabecalhoVO* venda = VendaFiscal::VendaAtual())
        ConcluiEncerramentoVenda(*venda);
}

void EmissorFiscal::ConcluiEncerramentoVenda(TNfeCabecalhoVO& venda, bool abreGaveta) {
    try {
        // Configures only when no application is known yet, and ignores the result; an
        // unconfigured caixa then matches neither branch.
        if (m_config.APLICACAO.isEmpty())
            ConfiguraSAT();
        if (m_config.EhCFe()) {
            EmiteCFe(venda);
        } else if (m_config.APLICACAO == QLatin1String("NFCE")) {
            EmiteNFCe(venda);
        }
    } catch (const EmissaoAbortada& e) {
        UltimoDocumentoOk = false;
        qCWarning(logFiscal) << "Emissão da venda" << VendaFiscal::Id(venda) << "interrompida:" << e.what();
    } catch (const std::exception& e) {
        UltimoDocumentoOk = false;
        qCWarning(logFiscal) << "Emissão da venda" << VendaFiscal::Id(venda) << "falhou:" << e.what();
        MensagemAviso(QString::fromStdString(e.what()), QStringLiteral("Aviso do sistema"), true);
    }
    // Runs whatever the outcome, so the per-sale state is reset even after a failure.
    Encerra(abreGaveta);
}

// The sale and the device's session are stored before the device is called, and dropped with
// the record of the CF-e (or when the device answers that it issued nothing): a session left
// stored by a crash is looked up in the device when the SAT is configured again.
void EmissorFiscal::EmiteCFe(TNfeCabecalhoVO& venda) {
    UltimoDocumentoOk = false;
    // GerarXmlSAT runs ConfiguraSAT, which also tries to recover stored sessions before anything
    // new is sent.
    if (!GerarXmlSAT(venda))
        return;
    // Sessions still stored after that attempt block every new CF-e.
    if (!VendaFiscal::SessoesPendentes().isEmpty())
        return; // the configuration above has told why
    if (VendaFiscal::Emitida(venda.Id)) {
        UltimoDocumentoOk = true; // issued before an interruption and recorded by that configuration
        return;
    }
    SAT& sat = FDataModule().ACBrSAT1;
    const int idVenda = venda.Id;
    const QString aplicacao = m_config.APLICACAO;
    int sessao = 0;
    // The callback stores the session number before the device is called and keeps it in sessao
    // for the discard below.
    const RespostaSAT& resposta = sat.EnviarDadosVenda(MemoXmlSAT, [&](int numero) {
        VendaFiscal::RegistraSessao(idVenda, numero, aplicacao);
        sessao = numero;
    });
    // A code whose thousands part equals the EnviarDadosVenda function number is an answer from
    // that function, so any such code other than 6000 drops the session. Codes outside that range
    // keep it stored for recovery.
    if (resposta.codigoDeRetorno / 1000 == static_cast<int>(FuncaoSAT::EnviarDadosVenda) &&
        resposta.codigoDeRetorno != 6000)
        VendaFiscal::DescartaSessoesDaVenda(idVenda, sessao);
    if (resposta.codigoDeRetorno != 6000) {
        MensagemAviso(QString::number(resposta.codigoDeRetorno) + QStringLiteral(" - ") +
                          resposta.mensagemRetorno,
                      QStringLiteral("Aviso do sistema"));
        return;
    }
    // Once the device has issued the CF-e, a failure to record it is raised with the CF-e number;
    // it is shown by ConcluiEncerramentoVenda.
    try {
        VendaFiscal::RegistraCFe(venda, sat.CFe, m_config.Serie);
    } catch (const std::exception& e) {
        throw std::runtime_error(
            QStringLiteral("O CF-e %1 foi emitido pelo SAT, mas não foi possível gravá-lo "
                           "na venda: %2")
                .arg(sat.CFe.ide.nCFe)
                .arg(QString::fromStdString(e.what()))
                .toStdString());
    }
    AtualizaPreVenda(VendaFiscal::Npv(venda));
    UltimoDocumentoOk = true;
    emit DocumentoEmitido(sat.CFe.ide.nCFe);
    ImprimeExtratoVenda();
}

// The pre-sale the sale came from is marked issued; a failure here does not undo the sale.
// A sale without pre-sale touches none.
void EmissorFiscal::AtualizaPreVenda(const QString& npv) {
    // An empty, zero or non-numeric pre-sale number gives 0 and is skipped.
    if (npv.trimmed().toInt() == 0)
        return;
    try {
        QSqlQuery q(FDataModuleConexao().ConexaoBalcao());
        q.prepare(QStringLiteral("UPDATE PRE_VENDA_CABECALHO SET SITUACAO=:p2 WHERE ID=:p1"));
        q.bindValue(QStringLiteral(":p2"), QStringLiteral("E"));
        q.bindValue(QStringLiteral(":p1"), npv.trimmed().toInt());
        // Failures are only logged, so the issued sale is never reported as failed because of the
        // pre-sale.
        if (!q.exec())
            qCWarning(logFiscal) << "Pré-venda" << npv << "não atualizada:" << q.lastError().text();
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Pré-venda" << npv << "não atualizada:" << e.what();
    }
}

// The CF-e is already issued and recorded: a printer failure is shown and the receipt can
// be printed again later.
void EmissorFiscal::ImprimeExtratoVenda() {
    try {
        const CFe& cfe = FDataModule().ACBrSAT1.CFe;
        // RESUMIDO from the configuration chooses between the short and the full receipt.
        if (ExtratoResumido)
            ImprimirExtratoResumido(cfe, m_config.Extrato);
        else
            ImprimirExtrato(cfe, m_config.Extrato);
    } catch (const std::exception& e) {
        MensagemAviso(QStringLiteral("O CF-e foi emitido, mas o extrato não foi impresso:\n\n") +
                          QString::fromStdString(e.what()),
                      QStringLiteral("Aviso do sistema"), true);
    }
}

void EmissorFiscal::Encerra(bool abreGaveta) {
    PreVendasAgrupadas.clear();
    ReprocessandoVendas = false;
    ContingenciaAtual = QStringLiteral("NAO");
    // Together with the lines around it, this resets the contingency state, so the next sale
    // starts online.
    ModoContingencia = 0; // the next sale tries online first
    VendaRecuperada = false;
    m_config.NFCe.Offline = false;
    emit VendaEncerrada();
    // ContingenciaForcada is read here, before it is cleared below. The drawer opens only on
    // request, outside forced contingency, without a communication failure and with UsaGaveta
    // "SIM".
    if (abreGaveta && !ContingenciaForcada && !FalhaComunicacao &&
        ParametrosSistema().UsaGaveta == QLatin1String("SIM"))
        AbreGaveta();
    ReenvioEmLote.clear();
    EmissaoSilenciosa = false;
    ContingenciaForcada = false;
    // The status line is cleared unless contingency notes are being sent.
    if (!EnviaContingencias)
        ExibeStatus(QString(), QString(), false);
}

// The drawer hangs on a printer of its own (Balanca.ini); a failure leaves it closed.
void EmissorFiscal::AbreGaveta() {
    try {
        // Any failure is only logged.
        FDataModule().AbreGavetaPelaPorta(ParametrosSistema().PortaGaveta);
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Gaveta não aberta:" << e.what();
    }
}
