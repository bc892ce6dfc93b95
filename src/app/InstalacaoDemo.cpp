#include "app/InstalacaoDemo.h"
#include "schema/AtualizacaoBanco.h"

#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "app/RestauranteDemo.h"
#include "config/ArquivoConexao.h"
#include "config/ArquivoIni.h"
#include "config/BancoFirebird.h"
#include "config/ConsultaSql.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "platform/nfe/CertificadosTreinamento.h"
#include "platform/sat/SAT.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QTcpServer>

namespace {

// The demo device's activation code and the demo operators' password (db/demo).
const char* const CodigoAtivacaoDemo = "12345678";
const char* const SenhaOperadoresDemo = "1234";

bool TemScripts(const QString& pasta) {
    return !QDir(pasta).entryList({"*.sql"}, QDir::Files).isEmpty();
}

// True when the database was created now.
bool CriaBanco(const QString& arquivo, const QStringList& pastas) {
    if (QFileInfo::exists(arquivo) || !TemScripts(pastas.first()))
        return false;
    BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(arquivo), TFDataModuleConexao::SenhaPadrao,
                                       pastas);
    return true;
}

// `banco` relative to the installation folder, so that a copy of the folder is an
// installation of its own.
void EscreveConexao(const QString& arquivo, const QString& banco) {
    if (QFileInfo::exists(arquivo))
        return;
    GravaArquivoTexto(arquivo, ParametrosFirebird(LocalBanco::DeTexto(banco), {}, false));
}

// The activation code goes in encrypted: the clear code never reaches the database file.
void GravaCodigoAtivacao() {
    ExecutaSql(FDataModuleConexao().Conexao(),
               "UPDATE NFCE_CONFIGURACAO SET CHAVEATIVACAO=? WHERE CHAVEATIVACAO IS NULL OR CHAVEATIVACAO=''",
               {Segredo::Cifra(CodigoAtivacaoDemo)});
}

// Writes a key only when the file does not have it yet.
void Padrao(ArquivoIni& ini, const QString& secao, const QString& chave, const QString& valor) {
    if (!ini.ExisteChave(secao, chave))
        ini.EscreveTexto(secao, chave, valor);
}

void EscreveConfiguracoes(const QString& pasta) {
    ArquivoIni conexao(pasta + "Conexao.ini");
    Padrao(conexao, "ServidorApp", "Servidor", "localhost");
    Padrao(conexao, "ServidorApp", "Porta", "8080");
    Padrao(conexao, "ServidorApp", "Camadas", "2");
    Padrao(conexao, "SGBD", "BD", "FIREBIRD");
    Padrao(conexao, "SGBD", "BDBalcao", "FIREBIRD");
    Padrao(conexao, "BancoDados", "Senha", Segredo::Cifra(TFDataModuleConexao::SenhaPadrao));
    conexao.Salva();

    ArquivoIni balanca(pasta + "Balanca.ini");
    Padrao(balanca, "Balanca", "Usa", "NAO");
    balanca.Salva();

    ArquivoIni param(pasta + "PARAM.ini");
    Padrao(param, "CAIXA", "CAIXA", "CAIXA1");
    Padrao(param, "DADOS", "NUMEROECF", "1");
    Padrao(param, "CONFIGURA", "CRECEBER", "1");
    Padrao(param, "CONFIGURA", "LANCACAIXA", "");
    Padrao(param, "CONFIGURA", "OFFLINE", "");
    param.Salva();

    ArquivoIni mesas(pasta + "Configuracao.ini");
    Padrao(mesas, "MESAS", "QTDE", "20");
    Padrao(mesas, "MESAS", "COUVER", "0");
    mesas.Salva();
}

// The emulator is installed in the installation's folder "SAT/" (a link to the library
// built), so that its state (activation, numbering) stays with the installation; the
// checkout's SAT library setting names it relative to the installation.
const char* const BibliotecaSatDemo = "SAT/libsatemulador.so";

void ConfiguraSat(const QString& pasta, const QString& bibliotecaSat) {
    QDir().mkpath(pasta + "SAT");
    const QString link = pasta + BibliotecaSatDemo;
    if (QFileInfo(link).symLinkTarget() != QFileInfo(bibliotecaSat).absoluteFilePath()) {
        QFile::remove(link);
        QFile::link(QFileInfo(bibliotecaSat).absoluteFilePath(), link);
    }
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (!q.exec("SELECT FIRST 1 * FROM NFCE_CONFIGURACAO") || q.record().indexOf("BIBLIOTECASAT") < 0)
        return;
    q.prepare("UPDATE NFCE_CONFIGURACAO SET BIBLIOTECASAT=:p1");
    q.bindValue(0, BibliotecaSatDemo);
    q.exec();
}

// The folder where the emulator keeps its state: $SATEMULADOR_PASTA, else "satemulador"
// beside the library as it was loaded.
QString PastaEmulador(const QString& biblioteca) {
    const QString pasta = qEnvironmentVariable("SATEMULADOR_PASTA");
    return pasta.isEmpty() ? QFileInfo(biblioteca).absolutePath() + "/satemulador/" : pasta + "/";
}

// The store's data as the tax authority's parametrisation hands them to a SAT: the
// emulator's issuer name, address and tax regime (CRT: 1 Simples Nacional, 3 normal).
void ParametrizaEmulador(const QString& biblioteca) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (!q.exec("SELECT FIRST 1 E.RAZAO_SOCIAL, E.NOME_FANTASIA, E.CRT, D.LOGRADOURO, D.NUMERO, "
                "D.COMPLEMENTO, D.BAIRRO, D.CIDADE, D.CEP FROM NFCE_CONFIGURACAO C "
                "JOIN EMPRESA E ON E.ID = C.ID_EMPRESA "
                "LEFT JOIN EMPRESA_ENDERECO D ON D.ID_EMPRESA = E.ID ORDER BY D.PRINCIPAL DESC") ||
        !q.next())
        return;
    const auto texto = [&q](int coluna) { return q.value(coluna).toString().trimmed(); };
    const QString pasta = PastaEmulador(biblioteca);
    QDir().mkpath(pasta);
    ArquivoIni ini(pasta + "satemulador.ini");
    const std::pair<const char*, QString> emitente[] = {
        {"xNome", texto(0)},   {"xFant", texto(1)}, {"cRegTrib", texto(2)},
        {"xLgr", texto(3)},    {"nro", texto(4)},   {"xCpl", texto(5)},
        {"xBairro", texto(6)}, {"xMun", texto(7)},  {"CEP", texto(8)},
    };
    for (const auto& [chave, valor] : emitente)
        Padrao(ini, "Emitente", chave, valor);
    ini.Salva();
}

// The emulator is activated with the store's data and bound to the checkout software, as
// an installer does once with a new device; one already activated keeps its activation.
QString AtivaSat(const QString& pasta) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (!q.exec("SELECT C.CNPJSOFTWARE, C.CNPJCLIENTE, C.CHAVEATIVACAO, C.ASSINATURA, E.CODIGO_IBGE_UF "
                "FROM NFCE_CONFIGURACAO C JOIN EMPRESA E ON E.ID = C.ID_EMPRESA") ||
        !q.next())
        return "SAT não ativado: configuração da loja não encontrada.";
    const auto texto = [&q](int coluna) { return q.value(coluna).toString().trimmed(); };
    const QString software = texto(0);
    const QString loja = texto(1);
    const QString codigo = Segredo::Decifra(texto(2));
    const QString assinatura = Segredo::Decifra(texto(3));
    try {
        SAT sat;
        sat.Modelo = ModeloSAT::satDinamico_cdecl;
        sat.NomeDLL = pasta + BibliotecaSatDemo;
        sat.OnGetcodigoDeAtivacao = [codigo] { return codigo; };
        sat.Inicializar();
        const QString ativacao = sat.AtivarSAT(1, loja, q.value(4).toInt()).mensagemRetorno;
        const QString associacao = sat.AssociarAssinatura(software + loja, assinatura).mensagemRetorno;
        // the configured serial is the device's own
        if (sat.ConsultarStatusOperacional().codigoDeRetorno == 10000 && !sat.Status.NSERIE.isEmpty())
            ExecutaSql(FDataModuleConexao().Conexao(), "UPDATE NFCE_CONFIGURACAO SET SERIE=?",
                       {sat.Status.NSERIE});
        return "SAT: " + ativacao + "; " + associacao;
    } catch (const std::exception& e) {
        return "SAT não ativado: " + QString::fromUtf8(e.what());
    }
}

// Card payments through the TEF client simulator built beside the program, started by
// the program itself on the installation's exchange folders; PIX goes through it too.
void ConfiguraTEF(const QString& pasta) {
    const QString simulador = QCoreApplication::applicationDirPath() + "/tools/tefsimulador/tefsimulador";
    if (!QFileInfo(simulador).isExecutable())
        return;
    ArquivoIni ini(pasta + "TEF.ini");
    ini.EscreveTexto("TEF", "Simulador", simulador);
    ini.Salva();
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.exec("UPDATE NFCE_TIPO_PAGAMENTO SET TEF='S' WHERE DESCRICAO='PIX'");
}

// A random text of `tamanho` letters and digits (demo certificate password, CSC).
QString Aleatorio(int tamanho) {
    static const char alfabeto[] = "ABCDEFGHJKLMNPQRSTUVWXYZ23456789";
    QString texto;
    for (int i = 0; i < tamanho; ++i)
        texto += QLatin1Char(alfabeto[QRandomGenerator::system()->bounded(int(sizeof alfabeto) - 1)]);
    return texto;
}

// NFC-e in training: an A1 of the demo store and the local SEFAZ's certificates, issued by
// an authority of this installation (Certificados/), a CSC, and the installation's web-service
// list pointing to the local SEFAZ, which the program starts itself. The certificate's
// password and the CSC are settings stored encrypted. PDV_DEMO_FISCAL=NFCE makes NFC-e the
// demo's document.
QString ConfiguraNFCe(const QString& pasta) {
    const QString simulador = QCoreApplication::applicationDirPath() + "/tools/sefazsimulador/sefazsimulador";
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (!q.exec("SELECT C.CAMINHO, E.CNPJ, E.RAZAO_SOCIAL, C.UF FROM NFCE_CONFIGURACAO C "
                "JOIN EMPRESA E ON E.ID = C.ID_EMPRESA") ||
        !q.next())
        return "NFC-e não configurada: configuração da loja não encontrada.";
    const QString cnpj = q.value(1).toString().trimmed();
    const QString uf = q.value(3).toString().trimmed();
    QString resultado;
    try {
        if (q.value(0).toString().trimmed().isEmpty()) {
            const auto autoridade = CertificadosTreinamento::PreparaPasta(pasta + "Certificados");
            const QString senha = Aleatorio(16);
            const QString arquivo = "Certificados/" + cnpj + ".pfx";
            QFile pfx(pasta + arquivo);
            if (!pfx.open(QIODevice::WriteOnly) ||
                pfx.write(CertificadosTreinamento::CriaA1(autoridade, q.value(2).toString().trimmed(), cnpj,
                                                          senha.toUtf8())) < 0)
                return "NFC-e não configurada: certificado não gravado.";
            pfx.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
            ExecutaSql(
                FDataModuleConexao().Conexao(),
                "UPDATE NFCE_CONFIGURACAO SET CAMINHO=?, SENHA=?, USACERTBANCO='NAO', IDTOKEN=?, TOKEN=?",
                {arquivo, Segredo::Cifra(senha), "000001", Segredo::Cifra(Aleatorio(36))});
        }
        if (!QFileInfo::exists(pasta + "nfce-webservices.ini")) {
            QTcpServer livre;
            livre.listen(QHostAddress::LocalHost, 0);
            const QString base = QString("https://localhost:%1/ws/").arg(livre.serverPort());
            livre.close();
            ArquivoIni ini(pasta + "nfce-webservices.ini");
            for (const char* servico : {"NFeAutorizacao", "NFeRetAutorizacao", "NFeInutilizacao",
                                        "NFeConsultaProtocolo", "NFeStatusServico", "NFeRecepcaoEvento"})
                ini.EscreveTexto(uf + "_2", servico, base + servico + "4");
            ini.Salva();
        }
        ArquivoIni param(pasta + "PARAM.ini");
        Padrao(param, "SEFAZ", "ArquivoCA", "Certificados/autoridade.pem");
        if (QFileInfo(simulador).isExecutable())
            param.EscreveTexto("SEFAZ", "Simulador", simulador);
        param.Salva();
        resultado = "NFC-e: certificado A1 de treinamento e SEFAZ local configurados";
        if (qEnvironmentVariable("PDV_DEMO_FISCAL").toUpper() == "NFCE") {
            ExecutaSql(FDataModuleConexao().Conexao(), "UPDATE NFCE_CONFIGURACAO SET APLICACAO='NFCE'", {});
            resultado += " (documento da demonstração: NFC-e)";
        }
    } catch (const std::exception& e) {
        return "NFC-e não configurada: " + QString::fromUtf8(e.what());
    }
    return resultado;
}

QStringList Logins() {
    QStringList linhas;
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (q.exec("SELECT LOGIN FROM NFCE_OPERADOR ORDER BY LOGIN"))
        while (q.next())
            linhas << "  " + q.value(0).toString().trimmed() + " (senha " + SenhaOperadoresDemo + ")";
    return linhas;
}

} // namespace

QStringList CriaInstalacaoDemo(const QString& pasta, const QString& bibliotecaSat) {
    const QString dados = pasta + "DADOS/";
    QDir().mkpath(dados);
    // the demo's printers are files in this folder
    QDir().mkpath(pasta + "Impressoes");
    const bool novo = CriaBanco(dados + "SAT.FDB", {":/db/local", ":/db/demo/local"});
    CriaBanco(dados + "TALVORA.FDB", {":/db/backoffice", ":/db/demo/backoffice"});
    CriaBanco(dados + "XML.FDB", {":/db/backoffice/xml"});
    CriaBanco(dados + "LOG.FDB", {":/db/backoffice/log"});
    EscreveConexao(pasta + ArquivoConexao::FirebirdLocal, "DADOS/SAT.FDB");
    EscreveConexao(pasta + ArquivoConexao::FirebirdBalcao, "DADOS/TALVORA.FDB");
    EscreveConfiguracoes(pasta);

    TFDataModuleConexao& dm = FDataModuleConexao();
    dm.Conectar("Firebird");
    if (novo) {
        GravaCodigoAtivacao();
        dm.ConectarBalcao("Firebird");
        ConfiguraRestauranteDemo(dm.ConexaoBalcao(), pasta);
        RegistraVersaoAtual(dm.Conexao());
    }
    QStringList saida{"Instalação de demonstração em " + pasta};
    if (!bibliotecaSat.isEmpty() && QFileInfo::exists(bibliotecaSat)) {
        ConfiguraSat(pasta, bibliotecaSat);
        ParametrizaEmulador(pasta + BibliotecaSatDemo);
        saida << AtivaSat(pasta);
    }
    ConfiguraTEF(pasta);
    saida << ConfiguraNFCe(pasta);

    const QStringList logins = Logins();
    if (!logins.isEmpty())
        saida << "Operadores da demonstração (login):" << logins;
    const QString senhaAdm = TFDataModule::CalculaSenhaADM(
        GetRelogio().Hoje(), TFDataModule::PrefixoSenhaADM(), TFDataModule::MultiplicadorSenhaADM());
    saida << "Senha diária do administrador (hoje): " + senhaAdm;
    dm.Desconectar();
    dm.ConexaoBalcao().close(); // the embedded engine keeps the file locked to this process while open
    return saida;
}
