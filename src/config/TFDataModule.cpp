/*
 * Holds the shared device and service objects and configures them from INI files in the program
 * folder and from the back-office table TBPARAMETROS. The constructor builds the two in-memory
 * tables and routes downloader progress into the ProgressoDownload signal. DataModuleCreate then
 * computes the daily administrator password and tends the updater executables.
 * CarregaConfigImpressao leaves the receipt printer active after setting it up.
 * AbreGavetaPelaPorta always ends with the printer deactivated, and BaixaArquivo always ends with
 * the progress bar hidden, on error as well.
 */
#include "config/TFDataModule.h"

#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "app/Processos.h"
#include "config/ArquivoIni.h"
#include "config/Segredo.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QProcess>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <limits>
#include <stdexcept>

Q_LOGGING_CATEGORY(logDataModule, "pdv.datamodule")

namespace {
// Used when Conexao.ini has no [Administrador] Prefixo.
const char* const PrefixoPadrao = "PV";
// Used when [Administrador] Multiplicador is missing, not a number, zero or negative.
constexpr qint64 MultiplicadorPadrao = 7919;

using Campo = TabelaMemoria::Campo;

QList<Campo> CamposParcelas() {
    return {{"PARCELA", QMetaType::Int}, {"VALOR", QMetaType::Double}, {"VENCIMENTO", QMetaType::QDate}};
}

// Builds cdsImpre's columns in one fixed order. The texto helper appends string columns in place,
// so typed and text columns interleave exactly as listed.
QList<Campo> CamposImpressao() {
    QList<Campo> campos;
    const auto texto = [&](std::initializer_list<const char*> nomes) {
        for (const char* nome : nomes)
            campos.append({nome, QMetaType::QString});
    };
    campos.append({"NPV", QMetaType::Int});
    texto({"VENDEDOR"});
    campos.append({"DATA", QMetaType::QDate});
    texto({"HORA", "CLIENTE", "ENDERECO", "TELEFONE", "BAIRRO", "OBS", "CODIGO"});
    campos.append({"QTDE", QMetaType::Double});
    texto({"UN", "NCM", "DESCRICAO"});
    for (const char* nome : {"VALOR", "ACRESCIMO", "DESCONTO", "TOTAL", "VIPI", "VICMS"})
        campos.append({nome, QMetaType::Double});
    texto({"TELEFONE2"});
    campos.append({"IDTRANSP", QMetaType::Int});
    texto({"TRANSPORTADOR"});
    campos.append({"VOLUMES", QMetaType::Int});
    campos.append({"PESO", QMetaType::Double});
    texto({"FRETE", "CIDADE", "ORIGINAL", "CNPJ", "IE", "MARCA", "LOCALIZACAO", "PGTO", "AUTORIZADO"});
    campos.append({"PESOUN", QMetaType::Double});
    campos.append({"VST", QMetaType::Double});
    return campos;
}

// The names the printing routines pass; the Elgin name selects the Elgin/Vox dialect.
std::optional<PosPrinter::ModeloImpressora> ModeloPorNome(const QString& nome) {
    using M = PosPrinter::ModeloImpressora;
    // Built once, on the first call. Unknown names, including an empty one, give nullopt, and
    // CarregaConfigImpressao then keeps the model already set.
    static const QHash<QString, M> modelos = {
        {"ppTexto", M::ppTexto},
        {"ppEscPosEpson", M::ppEscPosEpson},
        {"ppEscBematech", M::ppEscBematech},
        {"ppEscDaruma", M::ppEscDaruma},
        {"ppEscElgin", M::ppEscVox},
        {"ppEscDiebold", M::ppEscDiebold},
    };
    const auto it = modelos.find(nome);
    if (it == modelos.end())
        return std::nullopt;
    return *it;
}

// Clamps a 64-bit count to the int range the signal takes. Only the upper end is clamped:
// 3000000000 becomes 2147483647, and a negative count passes through unchanged.
int Inteiro(qint64 valor) {
    return int(qMin<qint64>(valor, std::numeric_limits<int>::max()));
}

} // namespace

// LigaDownload hooks the downloader's progress callback here, before any download can start.
TFDataModule::TFDataModule() : CdsParc(CamposParcelas()), cdsImpre(CamposImpressao()) {
    LigaDownload();
}

QString TFDataModule::CalculaSenhaADM(const QDate& dia, const QString& prefixo, qint64 multiplicador) {
    // For example, day 12 and month 7 give N = 1207; with multiplier 7919 and prefix "PV" the
    // password is "PV9558233".
    const qint64 n = dia.day() * 100 + dia.month();
    return prefixo + QString::number(n * multiplicador);
}

QString TFDataModule::PrefixoSenhaADM() {
    const QString prefixo = ArquivoIni::Le(PastaPrograma() + "Conexao.ini", "Administrador", "Prefixo");
    // The prefix is upper-cased, so "pv" and "PV" give the same password.
    return prefixo.isEmpty() ? PrefixoPadrao : prefixo.toUpper();
}

qint64 TFDataModule::MultiplicadorSenhaADM() {
    bool ok = false;
    const qint64 m =
        ArquivoIni::Le(PastaPrograma() + "Conexao.ini", "Administrador", "Multiplicador").toLongLong(&ok);
    // toLongLong fails for empty or non-numeric text, so those fall back to the default, as do
    // zero and negative numbers.
    return ok && m > 0 ? m : MultiplicadorPadrao;
}

void TFDataModule::DataModuleCreate() {
    // The password is computed once from the clock's current day and does not follow a change of
    // day until DataModuleCreate runs again.
    SenhaADM = CalculaSenhaADM(GetRelogio().Hoje(), PrefixoSenhaADM(), MultiplicadorSenhaADM());
    HigieneAtualizador();
}

void TFDataModule::ConfiguraBuscaFiscal() {
    const ArquivoIni param(PastaPrograma() + "PARAM.ini");
    TBuscaFiscal1.SetServidor(param.LeTexto("FABRICANTE", "Servidor"));
    TBuscaFiscal1.SetPorta(param.LeInteiro("FABRICANTE", "Porta", 20000));
    TBuscaFiscal1.SetPortaAplicativo(param.LeInteiro("FABRICANTE", "PortaNFe", 20001));
    TBuscaFiscal1.SetTimeoutRequisicoes(param.LeInteiro("FABRICANTE", "TimeoutRequisicoes", 2000));
    const QString ca = param.LeTexto("FABRICANTE", "ArquivoCA");
    // A relative CA path is taken from the program folder; an empty one stays empty.
    TBuscaFiscal1.SetArquivoCA(ca.isEmpty() || QDir::isAbsolutePath(ca) ? ca : PastaPrograma() + ca);
}

QString TFDataModule::CodigoCliente() {
    return ArquivoIni::Le(PastaPrograma() + "PARAM.ini", "FABRICANTE", "CodigoCliente").trimmed();
}

void TFDataModule::HigieneAtualizador() {
    try {
        const QString pasta = PastaPrograma();
        for (int i = 0; i < 10; ++i) {
            // i = 0 gives the name without a number, and 1 to 9 give the numbered copies.
            const QString nome = "CorvantiUpdateQv" + (i == 0 ? QString() : QString::number(i)) + ".exe";
            // Only copies that exist in the program folder and are running are touched; one that
            // exists but is not running stays on disk.
            if (!QFile::exists(pasta + nome) || !ProcessoEmExecucao(nome))
                continue;
            // The end request is sent four times before the file is deleted; a failed delete is
            // only logged.
            for (int vez = 0; vez < 4; ++vez)
                FinalizaProcesso(nome);
            if (!QFile::remove(pasta + nome))
                qCWarning(logDataModule) << "Não foi possível apagar" << nome;
        }
        const QString atualizador = "QvUpdatePDV.exe";
        // The updater starts detached, with the program folder as its working directory, only when
        // it exists and is not already running.
        if (QFile::exists(pasta + atualizador) && !ProcessoEmExecucao(atualizador) &&
            !QProcess::startDetached(pasta + atualizador, {}, pasta))
            qCWarning(logDataModule) << "Não foi possível iniciar" << atualizador;
    } catch (const std::exception& e) {
        // Any std::exception from the process helpers stops the tidy-up and is only logged, so
        // start-up goes on.
        qCWarning(logDataModule) << "Atualizador:" << e.what();
    }
}

void TFDataModule::CarregaConfigImpressao(const QString& porta, const QString& modelo, const QString& baud) {
    // This is set before any validation, so it stays "SIM" even when this call throws.
    ImpressoraConfigurada = "SIM";
    // The printer is deactivated first, so the new settings are applied by the Ativar at the end.
    ACBrPosPrinter1.Desativar();
    PosPrinter::ConfigImpressoraPos& c = ACBrPosPrinter1.Config();
    if (!baud.trimmed().isEmpty()) {
        bool ok = false;
        const int velocidade = baud.trimmed().toInt(&ok);
        // Text that is not a whole number, or is zero or negative, throws before the port or any
        // other setting is touched: "9600" sets 9600, "96OO" throws.
        if (!ok || velocidade <= 0)
            throw PosPrinter::ErroImpressora(QString("Velocidade da impressora inválida: \"%1\"").arg(baud));
        c.serial.baud = velocidade;
    }
    // a "file:" port with a relative path is a file in the program folder
    c.porta = porta.startsWith("file:", Qt::CaseInsensitive) && QDir::isRelativePath(porta.mid(5))
                  ? "file:" + PastaPrograma() + porta.mid(5)
                  : porta;
    // The remaining settings are fixed for every job, whatever was configured before: 48 columns,
    // paper cut and tag translation on, code page 852.
    c.linhasBuffer = 0;
    c.linhasEntreCupons = 0;
    c.espacoEntreLinhas = 0;
    c.colunasFonteNormal = 48;
    c.cortaPapel = true;
    c.controlePorta = true;
    c.traduzirTags = true;
    c.ignorarTags = false;
    c.paginaCodigo = PosPrinter::PaginaCodigo::pc852;
    c.codigoBarras = PosPrinter::ConfigCodigoBarras{.altura = 0, .largura = 0, .mostraCodigo = false};
    c.qrCode = PosPrinter::ConfigQrCode{.larguraModulo = 4, .nivelErro = 0};
    c.logo = PosPrinter::ConfigLogo{.keyCode1 = 32, .keyCode2 = 32, .fatorX = 1, .fatorY = 1};
    // An unknown model name leaves c.modelo unchanged.
    if (const auto m = ModeloPorNome(modelo))
        c.modelo = *m;
    ACBrPosPrinter1.Ativar();
}

void TFDataModule::AbreGavetaPelaPorta(const QString& porta) {
    const TParametrosSistema& p = ParametrosSistema();
    // Any exception from configuration, activation or the drawer command deactivates the printer
    // and is rethrown unchanged.
    try {
        CarregaConfigImpressao(porta, p.ModeloGaveta, p.VelocidadeGaveta);
        ACBrPosPrinter1.AbrirGaveta();
    } catch (...) {
        ACBrPosPrinter1.Desativar();
        throw;
    }
    // The success path also deactivates, so this call never leaves the printer active.
    ACBrPosPrinter1.Desativar();
}

void TFDataModule::ConfiguraEmail() {
    // Reads through the back-office connection; a failed query throws with the database's error
    // text.
    QSqlQuery consulta(FDataModuleConexao().ConexaoBalcao());
    if (!consulta.exec("SELECT * FROM TBPARAMETROS"))
        throw std::runtime_error(consulta.lastError().text().toStdString());
    // An empty table returns early and keeps the previous EmailNFe and ACBrMail1.
    if (!consulta.next())
        return;
    const QSqlRecord registro = consulta.record();
    // Every field except EMAILNFCE is required. A missing column throws with its name, before
    // ACBrMail1 or EmailNFe is replaced.
    const auto campo = [&](const char* nome) {
        if (registro.indexOf(nome) < 0)
            throw std::runtime_error(
                QString("Coluna %1 não encontrada em TBPARAMETROS").arg(nome).toStdString());
        return consulta.value(nome).toString();
    };
    ConfigEmailNFe email;
    email.NFEUSUARIO = campo("NFEUSUARIO");
    email.NFESMTP = campo("NFESMTP");
    email.NFEPORTA = campo("NFEPORTA");
    // The password is decrypted into a local variable only and is not kept in EmailNFe. If this
    // machine cannot open an encrypted value, Decifra throws ErroSegredo and the existing settings
    // stay in place.
    const QString senha = Segredo::Decifra(campo("NFESENHA"));
    email.NFEMENSAGEM = campo("NFEMENSAGEM");
    email.NFESSL = campo("NFESSL");
    email.NFETLS = campo("NFETLS");
    email.CNPJXML = campo("CNPJXML");
    email.CNPJX = campo("CNPJX");
    if (registro.indexOf("EMAILNFCE") >= 0)
        email.EMAILNFCE = consulta.value("EMAILNFCE").toString();

    Rede::ConfigSmtp smtp;
    // A blank host, or a port that is not a positive whole number, keeps the defaults of
    // Rede::ConfigSmtp.
    if (!email.NFESMTP.trimmed().isEmpty())
        smtp.host = email.NFESMTP.trimmed();
    bool portaOk = false;
    const int porta = email.NFEPORTA.trimmed().toInt(&portaOk);
    if (portaOk && porta > 0)
        smtp.porta = porta;
    smtp.usuario = email.NFEUSUARIO.trimmed();
    smtp.senha = senha.toUtf8();
    // These are exact comparisons, so "sim" or "SIM " count as off.
    smtp.ssl = email.NFESSL == "SIM";
    smtp.tls = email.NFETLS == "SIM";
    // Both members are assigned only after every read has succeeded.
    ACBrMail1 = Rede::EnvioEmail(smtp);
    EmailNFe = email;
}

void TFDataModule::FACBrDownloadHookStatus(Rede::EstadoDownload estado, qint64 recebidos, qint64 total) {
    // The connecting state reports zero position and maximum; later states report the clamped byte
    // counts.
    if (estado == Rede::EstadoDownload::Conectando)
        emit ProgressoDownload(true, 0, 0, {});
    else
        emit ProgressoDownload(true, Inteiro(recebidos), Inteiro(total), {});
}

void TFDataModule::FACBrDownloadHookMonitor(const Rede::ProgressoDownload& progresso) {
    emit ProgressoDownload(true, Inteiro(progresso.recebidos), Inteiro(progresso.total),
                           Rede::TextoProgressoDownload(progresso));
}

// Emitted with visivel false, which hides the progress bar.
void TFDataModule::FACBrDownloadAfterDownload() {
    emit ProgressoDownload(false, 0, 0, {});
}

void TFDataModule::LigaDownload() {
    // Maps each downloader state to one hook; Concluido hides the bar.
    FACBrDownload.AoProgredir([this](const Rede::ProgressoDownload& p) {
        switch (p.estado) {
        case Rede::EstadoDownload::Conectando:
            FACBrDownloadHookStatus(p.estado, p.recebidos, p.total);
            break;
        case Rede::EstadoDownload::Recebendo:
            FACBrDownloadHookMonitor(p);
            break;
        case Rede::EstadoDownload::Concluido:
            FACBrDownloadAfterDownload();
            break;
        }
    });
}

void TFDataModule::BaixaArquivo(const QString& url, const QString& destino) {
    try {
        // On success the Concluido state hides the bar; on any exception it is hidden here and the
        // same exception is rethrown.
        FACBrDownload.Baixa(url, destino);
    } catch (...) {
        FACBrDownloadAfterDownload();
        throw;
    }
}

QVariant TFDataModule::frxReport2GetValue(const QString& nome) const {
    const TParametrosSistema& p = ParametrosSistema();
    // The table is rebuilt on each call, so the report sees the current system parameters and
    // Promissoria values.
    const QHash<QString, QVariant> valores = {
        {"EMPRESA", p.RAZAOSOCIAL}, {"CNPJ", p.CNPJCLIENTE},    {"IE", p.IECLIENTE},
        {"ENDERECO", p.ENDERECO},   {"BAIRRO", p.BAIRRO},       {"CIDADE", p.CIDADE},
        {"UF", p.UFEMPRESA},        {"CPF", Promissoria.CPF},   {"NomeCliente", Promissoria.NomeCliente},
        {"CFE", Promissoria.CFE},   {"DATA", Promissoria.DATA}, {"VALOR", Promissoria.VALOR},
    };
    if (valores.contains(nome))
        return valores.value(nome);
    // A name that is not in the table and is not SERIE returns an invalid QVariant.
    if (nome != "SERIE")
        return {};
    QSqlQuery consulta(FDataModuleConexao().Conexao());
    // SERIE is read from the first row of NFE_NUMERO on the local connection; a failed query or an
    // empty table also returns an invalid value.
    if (!consulta.exec("SELECT SERIE FROM NFE_NUMERO") || !consulta.next())
        return {};
    return consulta.value("SERIE");
}

void TFDataModule::ConfiguraDropBox() {
    // An unset function means no service is wired; this is logged at info level and nothing
    // changes.
    if (!ServicoFabricante.TokenDropBox) {
        qCInfo(logDataModule) << "credenciais da nuvem: serviço do fabricante não instalado";
        return;
    }
    const CredenciaisNuvem c = ServicoFabricante.TokenDropBox();
    // Any answer code other than 200 leaves the current credentials as they were.
    if (c.Codigo != 200)
        return;
    QvDropBox1.ClientID = c.ClientID;
    QvDropBox1.ClientSecret = c.ClientSecret;
    QvDropBox1.AccessToken = c.Token;
}
