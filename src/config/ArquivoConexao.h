#pragma once

#include "config/BancoFirebird.h"

#include <QString>
#include <QStringList>

// A connection file of the program folder ("Firebird_DBExpress_conn.txt" and its
// siblings): "Key=value" lines read and written as a whole list, order kept. A
// line is taken when it begins with the key (case-sensitive); every other line
// is carried along untouched.
class ArquivoConexao {
public:
    static constexpr const char* FirebirdLocal = "Firebird_DBExpress_conn.txt";
    static constexpr const char* FirebirdBalcao = "Firebird_Balcao_conn.txt";
    static constexpr const char* MySQLLocal = "MySQL_DBExpress_conn.txt";
    static constexpr const char* MySQLBalcao = "MySQL_Balcao_conn.txt";

    // Reads the file; a missing file has no lines (Existe() false).
    explicit ArquivoConexao(const QString& caminho);

    bool Existe() const { return m_existe; }
    const QStringList& Linhas() const { return m_linhas; }

    // The value of the first line beginning with `chave` ("Database=", "HostName="),
    // without surrounding blanks; a null text when there is no such line.
    QString Valor(const QString& chave) const;
    // Replaces the first line beginning with `chave` by chave + valor, or appends one.
    void DefineValor(const QString& chave, const QString& valor);
    void DefineLinhas(const QStringList& linhas) { m_linhas = linhas; }
    void Salva() const; // atomic

private:
    QString m_caminho;
    QStringList m_linhas;
    bool m_existe = false;
};

// The dbExpress-style parameter list of a Firebird connection, in its fixed
// order. `comSenha` false leaves the Password line out: the password is never
// written into a connection file.
QStringList ParametrosFirebird(const LocalBanco& local, const QString& senha, bool comSenha = true);
