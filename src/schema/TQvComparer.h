#pragma once

// Brings a Firebird database's structure up to a reference database: tables, columns
// (type, length, defaults) and indexes missing in the target are created; a column of
// the target whose type differs is widened when the new type holds every value of the
// old one, or changed when it holds no data. Nothing is ever dropped or narrowed: columns
// and tables only the target has stay, and a change that could lose data is skipped and
// told through OnStatus. Each change runs in its own transaction; a failing one is rolled
// back, told, and the comparison goes on.

#include "config/BancoFirebird.h"

#include <QSqlDatabase>
#include <QString>
#include <QStringList>
#include <functional>

class TQvComparer {
public:
    struct Coluna {
        QString Nome;
        int Tipo = 0;    // RDB$FIELD_TYPE
        int SubTipo = 0; // RDB$FIELD_SUB_TYPE
        int Tamanho = 0; // characters for texts, bytes otherwise
        int Escala = 0;  // RDB$FIELD_SCALE (0 or negative)
        int Precisao = 0;
        int Segmento = 0;
        QString CharSet, Collation;
        QString Padrao; // the default clause as declared ("DEFAULT 0"), empty when none
        bool Identidade = false;

        // The type as it is written in DDL; empty for a type this comparer does not write.
        QString TextoTipo() const;
        QString NomeTipo() const;
    };

    ~TQvComparer();

    LocalBanco BancoMaster;  // the reference
    LocalBanco BancoCliente; // the database brought up to it
    QString SenhaBanco;
    QString UserName = QStringLiteral("SYSDBA");
    bool VerificaIndices = true;
    bool ComparaValoresDefault = false;
    int PausaMs = 45; // between tables, so the progress can be followed
    std::function<void(const QString& mensagem, int total, int posicao)> OnStatus;

    // Compares and updates; throws ErroBanco when either database cannot be opened or
    // read. Individual changes that fail do not stop it (see Falhas).
    void ComparaBancos();

    // The changes made and the ones refused or failed, for the log and the tests.
    QStringList Alteracoes;
    QStringList Falhas;

    // Whether a column of type `de` can take type `para` without losing any value.
    static bool Alarga(const Coluna& de, const Coluna& para);

private:
    void ComparaColunas(const QString& tabela);
    void ComparaIndices(const QString& tabela);
    QList<Coluna> Colunas(QSqlDatabase& banco, const QString& tabela) const;
    QString ChavePrimaria(QSqlDatabase& banco, const QString& tabela) const;
    bool TemDados(const QString& tabela, const QString& coluna);
    bool Executa(const QString& ddl);
    void Status(const QString& mensagem);

    QSqlDatabase m_master, m_cliente;
    int m_total = 0, m_posicao = 0;
};
