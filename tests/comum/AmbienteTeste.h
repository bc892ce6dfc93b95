#pragma once

#include "InteracaoRoteirizada.h"
#include "RelogioFixo.h"
#include "app/Contexto.h"

#include <QSqlDatabase>
#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <memory>

// A fresh installation for one test: a temporary program folder, a local and a
// back-office embedded database built from db/ (with or without the demo store),
// their connection files, an application context with a scripted interaction and
// a fixed clock, and both connections open.
class AmbienteTeste {
public:
    enum class Dados { Vazio, Demo };
    explicit AmbienteTeste(Dados dados = Dados::Vazio, bool conecta = true);
    ~AmbienteTeste();

    QString Pasta() const;                  // the program folder, ending with "/"
    QString CaminhoLocal() const;           // local database file
    QString CaminhoBalcao() const;          // back-office database file
    QSqlDatabase Local() const;             // Conexao
    QSqlDatabase Balcao() const;            // ConexaoBalcao

    // Runs a statement with optional positional values; fails the test on error.
    void Executa(QSqlDatabase banco, const QString& sql, const QVariantList& valores = {}) const;
    // First column of the first row (invalid QVariant when no row).
    QVariant Valor(QSqlDatabase banco, const QString& sql, const QVariantList& valores = {}) const;

    InteracaoRoteirizada interacao;
    RelogioFixo relogio;
    std::unique_ptr<Contexto> contexto;

private:
    QTemporaryDir m_pasta;
};

// Base for tests that need the installation.
class TesteComBanco : public ::testing::Test {
protected:
    AmbienteTeste ambiente;
};

class TesteComDemo : public ::testing::Test {
protected:
    AmbienteTeste ambiente{AmbienteTeste::Dados::Demo};
};
