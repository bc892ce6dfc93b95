/*
 * Tests the system helpers: zip extraction, including rejection of entries that would land outside
 * the target folder; desktop shortcut creation and removal under a redirected home folder; and the
 * program version and computer name. Zip archives are built on the fly with libzip inside a
 * temporary folder owned by each fixture.
 */
#include "Util/Biblioteca.h"

#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <zip.h>

namespace {

// Returns an empty string when the file cannot be opened, so a missing file compares unequal to
// any expected content.
QString LeArquivo(const QString& caminho) {
    QFile f(caminho);
    return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
}

// Writes a zip with the given entries (a name ending in "/" is a folder).
void CriaZip(const QString& caminho, const QList<std::pair<QByteArray, QByteArray>>& entradas) {
    int erro = 0;
    // ZIP_TRUNCATE makes a second call with the same path replace the archive rather than append
    // to it.
    zip_t* zip = zip_open(QFile::encodeName(caminho).constData(), ZIP_CREATE | ZIP_TRUNCATE, &erro);
    ASSERT_NE(zip, nullptr);
    for (const auto& [nome, conteudo] : entradas) {
        if (nome.endsWith('/')) {
            // Folder entries carry no data. The name only needs to end in '/', and no source is
            // added for it.
            zip_dir_add(zip, nome.constData(), ZIP_FL_ENC_UTF_8);
            continue;
        }
        // The buffer is not handed to libzip for freeing, and libzip reads sources only at
        // zip_close. The entries list passed by reference therefore has to outlive that call,
        // which it does within this function.
        zip_source_t* fonte = zip_source_buffer(zip, conteudo.constData(), conteudo.size(), 0);
        ASSERT_GE(zip_file_add(zip, nome.constData(), fonte, ZIP_FL_ENC_UTF_8), 0) << nome.constData();
    }
    // A failed ASSERT here returns only from this helper, not from the calling test, so the test
    // goes on with whatever archive was left.
    ASSERT_EQ(zip_close(zip), 0);
}

class Zip : public ::testing::Test {
protected:
    QString Caminho(const QString& nome) const { return pasta.filePath(nome); }
    QTemporaryDir pasta;
};

// The second extraction into the same destination overwrites the existing file, so existing
// content does not block the update.
TEST_F(Zip, ExtraiArquivosEPastas) {
    CriaZip(Caminho("pacote.zip"), {{"leiame.txt", "olá"}, {"XSD/", ""}, {"XSD/v4/nfe.xsd", "<xs/>"}});
    DescompactaZip(Caminho("pacote.zip"), Caminho("destino"));
    EXPECT_EQ(LeArquivo(Caminho("destino/leiame.txt")), "olá");
    EXPECT_EQ(LeArquivo(Caminho("destino/XSD/v4/nfe.xsd")), "<xs/>");
    EXPECT_TRUE(QDir(Caminho("destino/XSD")).exists());

    CriaZip(Caminho("pacote.zip"), {{"leiame.txt", "novo"}});
    DescompactaZip(Caminho("pacote.zip"), Caminho("destino"));
    EXPECT_EQ(LeArquivo(Caminho("destino/leiame.txt")), "novo");
}

// A missing archive throws with its path in the message. A file that exists but is not a zip also
// throws std::runtime_error, without creating output.
TEST_F(Zip, ZipAusenteOuInvalido) {
    try {
        DescompactaZip(Caminho("falta.zip"), Caminho("destino"));
        FAIL();
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(QString::fromUtf8(e.what()), "Não encontrei: " + Caminho("falta.zip"));
    }
    QFile texto(Caminho("texto.zip"));
    ASSERT_TRUE(texto.open(QIODevice::WriteOnly));
    texto.write("isto não é um zip");
    texto.close();
    EXPECT_THROW(DescompactaZip(Caminho("texto.zip"), Caminho("destino")), std::runtime_error);
}

// Each name tries to escape the destination: a parent step, a parent step after a subfolder, an
// absolute path, or a backslash form. The whole archive must be refused before any write,
// including the valid entry listed first, and nothing may appear in the folders above.
TEST_F(Zip, RecusaEntradasForaDaPasta) {
    for (const QByteArray nome : {"../fora.txt", "sub/../../fora.txt", "/tmp/absoluto.txt", "..\\fora.txt"}) {
        CriaZip(Caminho("mau.zip"), {{"bom.txt", "ok"}, {nome, "mal"}});
        try {
            DescompactaZip(Caminho("mau.zip"), Caminho("destino/interno"));
            ADD_FAILURE() << "aceitou " << nome.constData();
        } catch (const std::runtime_error& e) {
            EXPECT_TRUE(
                QString::fromUtf8(e.what()).startsWith("O arquivo zip contém um caminho fora da pasta"));
        }
        EXPECT_FALSE(QFile::exists(Caminho("destino/interno/bom.txt"))) << "nada é gravado";
        EXPECT_FALSE(QFile::exists(Caminho("destino/fora.txt")));
        EXPECT_FALSE(QFile::exists(Caminho("fora.txt")));
    }
}

// Points HOME and XDG_CONFIG_HOME at a temporary folder, so the desktop folder resolves to
// casa/Desktop. The destructor restores both from the values captured at construction.
class Atalhos : public ::testing::Test {
protected:
    Atalhos() : m_home(qgetenv("HOME")), m_config(qgetenv("XDG_CONFIG_HOME")) {
        qputenv("HOME", QFile::encodeName(casa.path()));
        qputenv("XDG_CONFIG_HOME", QFile::encodeName(casa.filePath(".config")));
    }
    ~Atalhos() override {
        qputenv("HOME", m_home);
        qputenv("XDG_CONFIG_HOME", m_config);
    }
    QTemporaryDir casa;

private:
    QByteArray m_home, m_config;
};

// The Exec line keeps the arguments' quotes and doubles each '%' into "%%", because a single '%'
// starts a field code in desktop entry files. The file is made executable. Removing a shortcut
// that no longer exists is a no-op.
TEST_F(Atalhos, CriaERemoveNaAreaDeTrabalho) {
    ASSERT_EQ(PastaDesktop(), casa.filePath("Desktop"));
    EXPECT_EQ(CriaAtalho("/opt/pdv/pdv", "--pasta \"/srv/pdv dados\" 100%", "/opt/pdv", "PDV Caixa"), "OK");
    const QString arquivo = casa.filePath("Desktop/PDV Caixa.desktop");
    const QString texto = LeArquivo(arquivo);
    EXPECT_TRUE(texto.startsWith("[Desktop Entry]\n"));
    EXPECT_TRUE(texto.contains("\nName=PDV Caixa\n"));
    EXPECT_TRUE(texto.contains("\nExec=/opt/pdv/pdv --pasta \"/srv/pdv dados\" 100%%\n"))
        << texto.toStdString();
    EXPECT_TRUE(texto.contains("\nPath=/opt/pdv\n"));
    EXPECT_TRUE(QFileInfo(arquivo).isExecutable());

    RemoveAtalho("PDV Caixa");
    EXPECT_FALSE(QFile::exists(arquivo));
    RemoveAtalho("PDV Caixa"); // already gone: nothing happens
}

// A name that would leave the desktop folder, or an empty name, is refused with a non-"OK" result.
// Removal with such a name leaves a same-named file outside untouched.
TEST_F(Atalhos, NomeNaoSaiDaAreaDeTrabalho) {
    EXPECT_NE(CriaAtalho("/bin/true", "", "/", "../fora"), "OK");
    EXPECT_NE(CriaAtalho("/bin/true", "", "/", ""), "OK");
    EXPECT_FALSE(QFile::exists(casa.filePath("fora.desktop")));
    QFile vizinho(casa.filePath("vizinho.desktop"));
    ASSERT_TRUE(vizinho.open(QIODevice::WriteOnly));
    vizinho.close();
    RemoveAtalho("../vizinho");
    EXPECT_TRUE(QFile::exists(casa.filePath("vizinho.desktop")));
}

// The version has four dot-separated numbers and begins with the build's PDV_VERSAO. The computer
// name is non-empty and at most 128 characters.
TEST(Sistema, VersaoENomeDoComputador) {
    EXPECT_TRUE(QRegularExpression(R"(^\d+\.\d+\.\d+\.\d+$)").match(VersaoPrograma()).hasMatch());
    EXPECT_TRUE(VersaoPrograma().startsWith(PDV_VERSAO));
    EXPECT_FALSE(NomeComputador().isEmpty());
    EXPECT_LE(NomeComputador().size(), 128);
}

} // namespace
