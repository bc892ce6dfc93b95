/*
 * Checks that the installed log handler writes Qt category messages to Log/pdv.log under the given
 * folder, each with a level word and its category, and rotates the file by size.
 */
#include "app/RegistroLog.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QTemporaryDir>
#include <gtest/gtest.h>

Q_LOGGING_CATEGORY(lcTesteLog, "pdv.teste")

namespace {
QByteArray Conteudo(const QString& arquivo) {
    QFile f(arquivo);
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}
} // namespace

TEST(RegistroLog, GravaNaPastaLogERodaOsArquivos) {
    QTemporaryDir pasta;
    const QString log = pasta.path() + "/Log/";
    // The assertions below show 400 as the byte limit per file and 2 as the number of rotated
    // files kept: pdv.1 and pdv.2 exist, pdv.3 does not, and pdv.log stays within 400 bytes.
    InstalaRegistroLog(pasta.path() + "/", 400, 2);
    qCWarning(lcTesteLog) << "primeira mensagem";
    EXPECT_TRUE(Conteudo(log + "pdv.log").contains("AVISO pdv.teste: primeira mensagem"));

    for (int i = 0; i < 20; ++i)
        qCWarning(lcTesteLog).noquote() << QString("linha %1 ").arg(i) + QString(40, 'x');
    RemoveRegistroLog();

    EXPECT_TRUE(QFile::exists(log + "pdv.1.log"));
    EXPECT_TRUE(QFile::exists(log + "pdv.2.log"));
    EXPECT_FALSE(QFile::exists(log + "pdv.3.log"));
    EXPECT_LE(QFile(log + "pdv.log").size(), 400);
    EXPECT_TRUE(Conteudo(log + "pdv.log").contains("linha 19"));
    EXPECT_FALSE(Conteudo(log + "pdv.2.log").contains("primeira mensagem"));
}
