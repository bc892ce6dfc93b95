/*
 * Runs AtualizaSchemas against a local cloud server (nuvem) and a scripted maker service, then
 * checks what the update leaves on disk and in the database. The fixture points both cloud hosts
 * of QvDropBox1 at nuvem. It replaces the service's XSD-version and credential lookups with
 * lambdas that read the fixture fields versao, credenciais and consultaFalha at each call. A test
 * therefore steers the update by assigning those fields before calling AtualizaSchemas. The first
 * test follows a good package from download to registration. The other two walk tables of bad
 * packages and bad service answers, and each case must keep the recorded version at "402" and no
 * schema in the version folder.
 */
#include "schema/AtualizacaoSchemas.h"

#include "AmbienteTeste.h"
#include "DropboxLocal.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/EmissorFiscal.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <stdexcept>
#include <zip.h>

namespace {

// Handed to nuvem when it is built and returned as the access token of the credential lookup, so
// the credentials the update receives carry the token the cloud was given.
const QByteArray Token = "sl.token-do-fabricante";

// A zip in memory with the given entries.
QByteArray Zip(const QList<std::pair<QByteArray, QByteArray>>& entradas) {
    // libzip writes to a path, so the archive is built in a temporary file and read back whole;
    // the folder is removed when pasta goes out of scope, after its bytes are already in memory.
    QTemporaryDir pasta;
    const QString caminho = pasta.filePath("xsd.zip");
    int erro = 0;
    zip_t* zip = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    // With freep 0 libzip does not own the buffers and reads them only at zip_close, so entradas
    // must outlive that call; names are stored as given, which lets a test put "../../fora.xsd"
    // into the archive.
    for (const auto& [nome, conteudo] : entradas)
        zip_file_add(zip, nome.constData(), zip_source_buffer(zip, conteudo.constData(), conteudo.size(), 0),
                     ZIP_FL_ENC_UTF_8);
    zip_close(zip);
    QFile f(caminho);
    f.open(QIODevice::ReadOnly);
    return f.readAll();
}

// The official schemas as the maker publishes them.
QList<std::pair<QByteArray, QByteArray>> SchemasOficiais() {
    QList<std::pair<QByteArray, QByteArray>> entradas;
    // Entries get bare file names, so the zip unpacks flat and nfe_v4.00.xsd lands directly in the
    // version folder.
    const QDir oficial(QStringLiteral(PDV_FONTES "/recursos/fiscal/nfe"));
    for (const QString& nome : oficial.entryList({"*.xsd"}, QDir::Files)) {
        QFile f(oficial.filePath(nome));
        f.open(QIODevice::ReadOnly);
        entradas.append({nome.toUtf8(), f.readAll()});
    }
    return entradas;
}

class AtualizaSchemasTeste : public TesteComDemo {
protected:
    AtualizaSchemasTeste() {
        // API and content hosts both go to the same local server; the small timeout keeps the
        // "cloud down" case short.
        FDataModule().QvDropBox1.HostApi = FDataModule().QvDropBox1.HostConteudo = nuvem.Url();
        FDataModule().QvDropBox1.Timeout = 2;
        // Each call records the type asked for; with consultaFalha set it throws instead of
        // answering, the case in which the update must change nothing.
        FDataModule().ServicoFabricante.ConsultaXSD = [this](const QString& tipo) {
            tiposConsultados << tipo;
            if (consultaFalha)
                throw std::runtime_error("Servidor OFFLINE");
            return versao;
        };
        FDataModule().ServicoFabricante.TokenDropBox = [this] { return credenciais; };
    }

    // Folder of a schema version, e.g. v "010" gives <installation>/Vendas/XSD010/.
    QString Pasta(const QString& v) const { return ambiente.Pasta() + "Vendas/XSD" + v + "/"; }
    QString XsdGravado() const {
        return ambiente.Valor(ambiente.Local(), "SELECT XSD FROM NFCE_CONFIGURACAO").toString().trimmed();
    }
    // Counts only requests to the download endpoint, so other requests to the cloud do not change
    // the number.
    int Downloads() const {
        int n = 0;
        for (const DropboxLocal::Pedido& p : nuvem.Pedidos())
            n += p.caminho == "/2/files/download";
        return n;
    }

    DropboxLocal nuvem{Token};
    // Answer of the version lookup as status code and version; 200 and "010" unless a test assigns
    // another.
    VersaoSchemas versao{200, "010"};
    // Answer of the credential lookup; Codigo is its status, set to 404 in one case to refuse the
    // credentials.
    CredenciaisNuvem credenciais{200, "app-fabricante", "segredo", Token};
    bool consultaFalha = false;
    QStringList tiposConsultados;
};

} // namespace

TEST_F(AtualizaSchemasTeste, BaixaDescompactaRegistraEValidaComOsNovos) {
    nuvem.GravaArquivo(PacoteSchemasNFe, Zip(SchemasOficiais()));

    AtualizaSchemas();

    EXPECT_EQ(tiposConsultados, QStringList{"NFE"});
    EXPECT_TRUE(QFile::exists(Pasta("010") + "nfe_v4.00.xsd"));
    // The downloaded zip itself is kept in the version folder next to the unpacked schemas.
    EXPECT_TRUE(QFile::exists(Pasta("010") + "xsd.zip"));
    EXPECT_EQ(XsdGravado(), "010");
    EXPECT_EQ(FDataModuleConexao().VersaoXSD, "010");
    EXPECT_EQ(ambiente.interacao.status, QStringList{"Baixando Schemas NFC-e da SEFAZ."});
    EXPECT_FALSE(ambiente.interacao.statusVisivel);
    // The last request is the download; its JSON argument carries the package path in the cloud.
    const DropboxLocal::Pedido pedido = nuvem.Pedidos().constLast();
    EXPECT_EQ(pedido.argumento, R"({"path":"/atualizacoes/xsd/nfe/xsd.zip"})");
    // the fiscal components were set up again on the new folder
    EXPECT_EQ(GetEmissorFiscal().Configuracao().NFCe.PastaSchemas, Pasta("010"));

    // the folder exists now: nothing more until another version is announced
    AtualizaSchemas();
    // Still one download: the second call found XSD010 present for the announced "010" and did not
    // go to the cloud.
    EXPECT_EQ(Downloads(), 1);
}

TEST_F(AtualizaSchemasTeste, PacoteQueFalhaDeixaAPastaVaziaEAVersaoSemRegistro) {
    QList<std::pair<QByteArray, QByteArray>> comSaida = SchemasOficiais();
    // Two levels up from Vendas/XSD<v>/ is the installation folder; both it and Vendas are checked
    // for fora.xsd afterwards.
    comSaida.append(std::pair<QByteArray, QByteArray>("../../fora.xsd", "<xs:schema/>"));
    struct Caso {
        const char* nome;
        QByteArray pacote; // empty: not in the cloud
        DropboxLocal::Falha falha;
        int codigoCredenciais;
    };
    const Caso casos[] = {
        {"nome com ../", Zip(comSaida), DropboxLocal::Falha::Nenhuma, 200},
        {"download cortado ao meio", Zip(SchemasOficiais()), DropboxLocal::Falha::CortaDownload, 200},
        {"pacote ausente na nuvem", {}, DropboxLocal::Falha::Nenhuma, 200},
        {"pacote sem o schema principal", Zip({{"leia-me.txt", "nada"}}), DropboxLocal::Falha::Nenhuma, 200},
        {"schema que não compila", Zip({{"nfe_v4.00.xsd", "<xs:schema"}}), DropboxLocal::Falha::Nenhuma, 200},
        {"zip corrompido", "PK\3\4 isto não é um zip", DropboxLocal::Falha::Nenhuma, 200},
        {"serviço sem credenciais", Zip(SchemasOficiais()), DropboxLocal::Falha::Nenhuma, 404},
        {"nuvem fora do ar", Zip(SchemasOficiais()), DropboxLocal::Falha::Erro500, 200},
    };
    // Each case gets a fresh version, 101 to 108, so a folder left by an earlier case cannot
    // satisfy a later one.
    int numero = 100;
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        versao.Versao = QString::number(++numero);
        // An empty package means the file is removed, so the cloud answers without it.
        if (!c.pacote.isEmpty())
            nuvem.GravaArquivo(PacoteSchemasNFe, c.pacote);
        else
            nuvem.ApagaArquivo(PacoteSchemasNFe);
        nuvem.DefineFalha(c.falha);
        credenciais.Codigo = c.codigoCredenciais;
        const int antes = Downloads();

        AtualizaSchemas();

        // On every failure the folder of the new version exists but holds nothing.
        EXPECT_TRUE(QDir(Pasta(versao.Versao)).exists());
        EXPECT_TRUE(QDir(Pasta(versao.Versao)).isEmpty());
        EXPECT_EQ(XsdGravado(), "402");
        EXPECT_FALSE(ambiente.interacao.statusVisivel);
        EXPECT_FALSE(QFile::exists(ambiente.Pasta() + "fora.xsd"));
        EXPECT_FALSE(QFile::exists(ambiente.Pasta() + "Vendas/fora.xsd"));
        // When the credentials are refused no download is attempted at all.
        if (c.codigoCredenciais != 200) {
            EXPECT_EQ(Downloads(), antes);
        }
        nuvem.DefineFalha(DropboxLocal::Falha::Nenhuma);
        // Failure mode and ClientID are reset so no case starts with state left by the previous
        // one.
        FDataModule().QvDropBox1.ClientID.clear();
    }
}

TEST_F(AtualizaSchemasTeste, SemRespostaValidaDoServicoNadaMuda) {
    // A good package is available, so zero downloads shows the update stopped at the version
    // answer.
    nuvem.GravaArquivo(PacoteSchemasNFe, Zip(SchemasOficiais()));
    struct Caso {
        const char* nome;
        VersaoSchemas versao;
        bool falha;
    };
    // A failing service, a non-200 code, a version that would climb out with ../ and an empty
    // version: each must stop before the cloud is touched.
    const Caso casos[] = {
        {"serviço fora do ar", {200, "011"}, true},
        {"código diferente de 200", {404, "011"}, false},
        {"versão que sai da pasta", {200, "../../etc"}, false},
        {"versão vazia", {200, ""}, false},
    };
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.nome);
        versao = c.versao;
        consultaFalha = c.falha;
        AtualizaSchemas();
        EXPECT_EQ(Downloads(), 0);
        // XSD011 is the folder the first two cases would have created.
        EXPECT_FALSE(QDir(ambiente.Pasta() + "Vendas/XSD011").exists());
        EXPECT_FALSE(QDir(ambiente.Pasta() + "etc").exists());
        EXPECT_EQ(XsdGravado(), "402");
        // Not even the status text appears, so the version check comes before anything is shown.
        EXPECT_TRUE(ambiente.interacao.status.isEmpty());
    }
}
