#include "app/InstalacaoDemo.h"

#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/ArquivoConexao.h"
#include "config/ArquivoIni.h"
#include "config/BancoFirebird.h"
#include "config/Segredo.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "platform/sat/SAT.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSqlQuery>
#include <QSqlRecord>

namespace {

bool TemScripts(const QString& pasta) {
    return !QDir(pasta).entryList({"*.sql"}, QDir::Files).isEmpty();
}

void CriaBanco(const QString& arquivo, const QStringList& pastas) {
    if (QFileInfo::exists(arquivo) || !TemScripts(pastas.first()))
        return;
    BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(arquivo), TFDataModuleConexao::SenhaPadrao,
                                       pastas);
}

void EscreveConexao(const QString& arquivo, const QString& banco) {
    if (QFileInfo::exists(arquivo))
        return;
    GravaArquivoTexto(arquivo, ParametrosFirebird(LocalBanco::DeTexto(banco), {}, false));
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

// Points the checkout's SAT library setting at the emulator.
void ConfiguraSat(const QString& bibliotecaSat) {
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (!q.exec("SELECT FIRST 1 * FROM NFCE_CONFIGURACAO") || q.record().indexOf("BIBLIOTECASAT") < 0)
        return;
    q.prepare("UPDATE NFCE_CONFIGURACAO SET BIBLIOTECASAT=:p1");
    q.bindValue(0, bibliotecaSat);
    q.exec();
}

// The emulator is activated with the store's data and bound to the checkout software, as
// an installer does once with a new device; one already activated keeps its activation.
QString AtivaSat(const QString& bibliotecaSat) {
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
        sat.NomeDLL = bibliotecaSat;
        sat.OnGetcodigoDeAtivacao = [codigo] { return codigo; };
        sat.Inicializar();
        const QString ativacao = sat.AtivarSAT(1, loja, q.value(4).toInt()).mensagemRetorno;
        const QString associacao = sat.AssociarAssinatura(software + loja, assinatura).mensagemRetorno;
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

QStringList Logins() {
    QStringList linhas;
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (q.exec("SELECT LOGIN FROM NFCE_OPERADOR ORDER BY LOGIN"))
        while (q.next())
            linhas << "  " + q.value(0).toString().trimmed();
    return linhas;
}

} // namespace

QStringList CriaInstalacaoDemo(const QString& pasta, const QString& bibliotecaSat) {
    const QString dados = pasta + "DADOS/";
    QDir().mkpath(dados);
    // the demo's printers are files in this folder
    QDir().mkpath(pasta + "Impressoes");
    CriaBanco(dados + "SAT.FDB", {":/db/local", ":/db/demo/local"});
    CriaBanco(dados + "TALVORA.FDB", {":/db/backoffice", ":/db/demo/backoffice"});
    CriaBanco(dados + "XML.FDB", {":/db/backoffice/xml"});
    CriaBanco(dados + "LOG.FDB", {":/db/backoffice/log"});
    EscreveConexao(pasta + ArquivoConexao::FirebirdLocal, dados + "SAT.FDB");
    EscreveConexao(pasta + ArquivoConexao::FirebirdBalcao, dados + "TALVORA.FDB");
    EscreveConfiguracoes(pasta);

    TFDataModuleConexao& dm = FDataModuleConexao();
    dm.Conectar("Firebird");
    QStringList saida{"Instalação de demonstração em " + pasta};
    if (!bibliotecaSat.isEmpty() && QFileInfo::exists(bibliotecaSat)) {
        ConfiguraSat(bibliotecaSat);
        saida << AtivaSat(bibliotecaSat);
    }
    ConfiguraTEF(pasta);

    const QStringList logins = Logins();
    if (!logins.isEmpty())
        saida << "Operadores da demonstração (login):" << logins;
    const QString senhaAdm = TFDataModule::CalculaSenhaADM(
        GetRelogio().Hoje(), TFDataModule::PrefixoSenhaADM(), TFDataModule::MultiplicadorSenhaADM());
    saida << "Senha diária do administrador (hoje): " + senhaAdm;
    dm.Desconectar();
    return saida;
}
