#pragma once

#include <QSqlDatabase>
#include <QSqlRecord>
#include <QString>
#include <QVariant>
#include <ibase.h>
#include <memory>
#include <vector>

// A transaction of the Firebird client API on the attachment of an open Qt QIBASE
// connection, beside the Qt driver's own transactions. Rolled back when left
// without Confirma.
class TransacaoFirebird {
public:
    enum class Tipo {
        Gravacao, // as the Qt driver starts its own: snapshot, waits on locks, writes
        Leitura,  // read only, read committed: costs nothing to start and end
    };

    explicit TransacaoFirebird(const QSqlDatabase& banco, Tipo tipo = Tipo::Gravacao);
    ~TransacaoFirebird();
    TransacaoFirebird(const TransacaoFirebird&) = delete;
    TransacaoFirebird& operator=(const TransacaoFirebird&) = delete;

    void Confirma();

private:
    friend class ComandoFirebird;
    isc_db_handle m_banco = 0;
    isc_tr_handle m_transacao = 0;
};

// A statement prepared once and run many times through the client API. The Qt
// driver ties a prepared statement to the transaction it was prepared in; this one
// stays prepared across commits, on the attachment of the first transaction that
// runs it (and is prepared again when run on another one, as after a reconnection).
// Parameters and columns are numbered from 0. Text goes and comes as UTF-8.
class ComandoFirebird {
public:
    explicit ComandoFirebird(QString sql);
    ~ComandoFirebird();
    ComandoFirebird(const ComandoFirebird&) = delete;
    ComandoFirebird& operator=(const ComandoFirebird&) = delete;

    // Values for the next execution; kept until changed. A null QString binds NULL,
    // as the Qt driver does.
    void Atribui(int parametro, int valor);
    void Atribui(int parametro, qint64 valor);
    void Atribui(int parametro, double valor);
    void Atribui(int parametro, const QString& valor);
    void AtribuiNulo(int parametro);

    // Runs the statement with its values. A query opens its rows, read with Proxima;
    // a statement with RETURNING has its one row read by the first Proxima.
    // Throws ErroBanco with the server's message.
    void Executa(TransacaoFirebird& transacao);
    bool Proxima();
    // Ends reading the rows before they are all read (before the transaction ends).
    void Fecha();

    // The current row: one column, null as a null value of the column's type, or
    // `quantas` columns from `primeira` with their names (all to the last when -1),
    // as a QSqlQuery gives them.
    QVariant Valor(int coluna) const;
    QSqlRecord Registro(int primeira = 0, int quantas = -1) const;
    int Colunas() const;

private:
    struct Parametro {
        short tipo = SQL_NULL;
        short indicador = -1;
        qint64 inteiro = 0;
        double real = 0;
        QByteArray texto;
    };
    using Sqlda = std::unique_ptr<XSQLDA, void (*)(void*)>;

    void Prepara(TransacaoFirebird& transacao);
    void Libera();
    void DescreveColunas();
    void DescreveParametros();
    void LigaParametros();
    Parametro& ParametroNumero(int parametro);

    QString m_sql;
    isc_db_handle m_banco = 0;
    isc_stmt_handle m_comando = 0;
    int m_tipo = 0;
    Sqlda m_entrada;
    Sqlda m_saida;
    std::vector<Parametro> m_parametros;
    std::vector<char> m_linha;
    std::vector<short> m_nulos;
    bool m_cursorAberto = false;
    bool m_linhaPendente = false;
};
