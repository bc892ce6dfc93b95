/*
 * Shared gtest helpers for the printer tests. Hex and Mostra turn spaced hex text into bytes and
 * back, and the fixture points a printer at a file in a fresh temporary folder with code page 850,
 * so each job's output can be read back.
 */
#pragma once

#include "posprinter/ImpressoraPos.h"

#include <QByteArray>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace PosPrinter;

// "1B 40 41" -> the three bytes.
inline QByteArray Hex(const char* texto) {
    return QByteArray::fromHex(QByteArray(texto).replace(' ', ""));
}

inline std::string Mostra(const QByteArray& bytes) {
    return bytes.toHex(' ').toUpper().toStdString();
}

// A printer writing to a file port in a temporary folder.
class TesteImpressoraArquivo : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(pasta.isValid());
        arquivo = pasta.filePath("saida.prn");
        impressora.Config().porta = "file:" + arquivo;
        impressora.Config().paginaCodigo = PaginaCodigo::pc850;
    }

    QByteArray Saida() const {
        QFile f(arquivo);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QByteArray Imprime(const QString& modelo, const std::function<void(ImpressoraPos&)>& acao) {
        // Removing the file first leaves only this job's bytes, since Saida returns an empty array
        // when the file is missing.
        QFile::remove(arquivo);
        EXPECT_TRUE(impressora.DefineModelo(modelo));
        impressora.Ativar();
        acao(impressora);
        impressora.Desativar();
        return Saida();
    }

    QTemporaryDir pasta;
    QString arquivo;
    ImpressoraPos impressora;
};
