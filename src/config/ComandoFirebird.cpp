/*
 * Runs Firebird statements through the client API on the attachment behind an open Qt QIBASE
 * connection. TransacaoFirebird starts its own transaction there and rolls it back on destruction
 * unless Confirma committed it. ComandoFirebird keeps its values in m_parametros and prepares on
 * the first Executa, or when the transaction's attachment changes. It binds the values through
 * m_entrada right before each run and fetches rows into m_linha, which the columns of m_saida
 * point into. Values are set with Atribui, then Executa runs, and Proxima is called until false,
 * with Valor or Registro reading each row.
 */
#include "config/ComandoFirebird.h"

#include "config/BancoFirebird.h"

#include <QDateTime>
#include <QSqlDriver>
#include <QSqlField>
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <utility>

namespace {

constexpr unsigned short Dialeto = SQL_DIALECT_V6;
constexpr short ConjuntoUtf8 = 4; // Firebird's number of the UTF8 character set
constexpr ISC_STATUS FimDasLinhas = 100;

[[noreturn]] void Falha(const QString& contexto, const ISC_STATUS* status) {
    throw ErroBanco((contexto + ": " + BancoFirebird::MensagemStatus(status)).toStdString());
}

isc_db_handle HandleBanco(const QSqlDatabase& banco) {
    if (!banco.isOpen() || !banco.driver() || banco.driverName() != "QIBASE")
        throw ErroBanco("A conexão " + banco.connectionName().toStdString() +
                        " não é um banco Firebird aberto");
    const QVariant handle = banco.driver()->handle();
    // The QIBASE driver's handle() holds the isc_db_handle by value; a variant of another size is
    // rejected before its bytes are read as one.
    if (handle.metaType().sizeOf() != sizeof(isc_db_handle))
        throw ErroBanco("O driver Firebird não deu o handle da conexão");
    return *static_cast<const isc_db_handle*>(handle.constData());
}

XSQLDA* NovaSqlda(int colunas) {
    // calloc zeroes the descriptor; at least one slot keeps sqln valid for a statement with no
    // columns or parameters, and the Sqlda deleter frees it with std::free.
    auto* sqlda = static_cast<XSQLDA*>(std::calloc(1, XSQLDA_LENGTH(std::max(colunas, 1))));
    if (!sqlda)
        throw std::bad_alloc();
    sqlda->version = SQLDA_VERSION1;
    sqlda->sqln = static_cast<ISC_SHORT>(std::max(colunas, 1));
    return sqlda;
}

short TipoBase(const XSQLVAR& v) {
    return static_cast<short>(v.sqltype & ~1);
}

// Bytes of a column's value in the row buffer.
int TamanhoDado(const XSQLVAR& v) {
    // A VARCHAR value is preceded by its 2-byte length, so sqllen 10 takes 12 bytes.
    return TipoBase(v) == SQL_VARYING ? v.sqllen + 2 : v.sqllen;
}

QMetaType TipoQt(const XSQLVAR& v) {
    switch (TipoBase(v)) {
    case SQL_TEXT:
    case SQL_VARYING:
        return QMetaType::fromType<QString>();
    case SQL_SHORT:
    case SQL_LONG:
        // A negative scale marks a NUMERIC or DECIMAL kept as an integer, read as double; a type
        // not listed, such as a blob, gives an invalid QMetaType, which DescreveColunas rejects.
        return v.sqlscale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<int>();
    case SQL_INT64:
        return v.sqlscale < 0 ? QMetaType::fromType<double>() : QMetaType::fromType<qlonglong>();
    case SQL_FLOAT:
    case SQL_DOUBLE:
    case SQL_D_FLOAT:
        return QMetaType::fromType<double>();
    case SQL_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_BOOLEAN:
        return QMetaType::fromType<bool>();
    default:
        return {};
    }
}

QVariant Escalado(qint64 valor, short escala) {
    if (escala >= 0)
        return valor;
    // Divides by 10 to the power of minus the scale: 12345 with scale -2 gives 123.45.
    double divisor = 1;
    for (short i = escala; i < 0; ++i)
        divisor *= 10;
    return double(valor) / divisor;
}

QDate DataDe(const tm& t) {
    return QDate(t.tm_year + 1900, t.tm_mon + 1, t.tm_mday);
}

QTime HoraDe(ISC_TIME hora) {
    // ISC_TIME counts tenths of a millisecond since midnight, so 36000000 becomes 3600000 ms,
    // which is 01:00:00.
    return QTime::fromMSecsSinceStartOfDay(int(hora / 10));
}

QVariant ValorDe(const XSQLVAR& v) {
    const char* dado = v.sqldata;
    tm t{};
    switch (TipoBase(v)) {
    case SQL_TEXT:
        return QString::fromUtf8(dado, v.sqllen);
    case SQL_VARYING: {
        short tamanho = 0;
        std::memcpy(&tamanho, dado, sizeof tamanho);
        return QString::fromUtf8(dado + 2, tamanho);
    }
    case SQL_SHORT: {
        ISC_SHORT n;
        std::memcpy(&n, dado, sizeof n);
        return v.sqlscale < 0 ? Escalado(n, v.sqlscale) : QVariant(int(n));
    }
    case SQL_LONG: {
        ISC_LONG n;
        std::memcpy(&n, dado, sizeof n);
        return v.sqlscale < 0 ? Escalado(n, v.sqlscale) : QVariant(int(n));
    }
    case SQL_INT64: {
        ISC_INT64 n;
        std::memcpy(&n, dado, sizeof n);
        return Escalado(n, v.sqlscale);
    }
    case SQL_FLOAT: {
        float n;
        std::memcpy(&n, dado, sizeof n);
        return double(n);
    }
    case SQL_DOUBLE:
    case SQL_D_FLOAT: {
        double n;
        std::memcpy(&n, dado, sizeof n);
        return n;
    }
    case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts;
        std::memcpy(&ts, dado, sizeof ts);
        isc_decode_timestamp(&ts, &t);
        return QDateTime(DataDe(t), HoraDe(ts.timestamp_time));
    }
    case SQL_TYPE_DATE: {
        ISC_DATE d;
        std::memcpy(&d, dado, sizeof d);
        isc_decode_sql_date(&d, &t);
        return DataDe(t);
    }
    case SQL_TYPE_TIME: {
        ISC_TIME h;
        std::memcpy(&h, dado, sizeof h);
        return HoraDe(h);
    }
    case SQL_BOOLEAN:
        return *dado != 0;
    default:
        return {};
    }
}

int TipoDoComando(isc_stmt_handle& comando) {
    ISC_STATUS_ARRAY status;
    const char pedido[] = {isc_info_sql_stmt_type};
    char resposta[16] = {};
    if (isc_dsql_sql_info(status, &comando, sizeof pedido, pedido, sizeof resposta, resposta))
        Falha("Não foi possível ler o tipo do comando", status);
    // The reply holds the item code at byte 0, the value's length as a 2-byte little-endian number
    // at bytes 1 and 2, and the value from byte 3.
    const short tamanho = static_cast<short>(isc_vax_integer(resposta + 1, 2));
    return static_cast<int>(isc_vax_integer(resposta + 3, tamanho));
}

} // namespace

// ------------------------------------------------------------------ transaction

TransacaoFirebird::TransacaoFirebird(const QSqlDatabase& banco, Tipo tipo) : m_banco(HandleBanco(banco)) {
    static const char gravacao[] = {isc_tpb_version3, isc_tpb_concurrency, isc_tpb_wait, isc_tpb_write};
    static const char leitura[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed,
                                   isc_tpb_rec_version};
    const bool le = tipo == Tipo::Leitura;
    ISC_STATUS_ARRAY status;
    if (isc_start_transaction(status, &m_transacao, 1, &m_banco, le ? sizeof leitura : sizeof gravacao,
                              le ? leitura : gravacao))
        Falha("Não foi possível iniciar a transação", status);
}

TransacaoFirebird::~TransacaoFirebird() {
    // A committed transaction has a zero handle; any other is rolled back here, and the error is
    // ignored.
    if (!m_transacao)
        return;
    ISC_STATUS_ARRAY status;
    isc_rollback_transaction(status, &m_transacao);
}

void TransacaoFirebird::Confirma() {
    ISC_STATUS_ARRAY status;
    // On success the client library sets m_transacao to 0, which makes the destructor skip the
    // rollback; after a failure the destructor still rolls back.
    if (isc_commit_transaction(status, &m_transacao))
        Falha("Não foi possível gravar a transação", status);
}

// ------------------------------------------------------------------ statement

ComandoFirebird::ComandoFirebird(QString sql)
    : m_sql(std::move(sql)), m_entrada(nullptr, std::free), m_saida(nullptr, std::free) {}

ComandoFirebird::~ComandoFirebird() {
    Libera();
}

void ComandoFirebird::Libera() {
    if (!m_comando)
        return;
    // After a reconnection the statement went with its attachment: the error is expected.
    ISC_STATUS_ARRAY status;
    isc_dsql_free_statement(status, &m_comando, DSQL_drop);
    // Reset even when the drop fails, so the next Executa prepares again.
    m_comando = 0;
    m_cursorAberto = m_linhaPendente = false;
}

void ComandoFirebird::Fecha() {
    if (!m_cursorAberto)
        return;
    ISC_STATUS_ARRAY status;
    // DSQL_close ends only the cursor; the statement stays prepared for the next Executa.
    isc_dsql_free_statement(status, &m_comando, DSQL_close);
    m_cursorAberto = false;
}

void ComandoFirebird::Prepara(TransacaoFirebird& transacao) {
    Libera();
    m_banco = transacao.m_banco;
    ISC_STATUS_ARRAY status;
    if (isc_dsql_allocate_statement(status, &m_banco, &m_comando))
        Falha("Não foi possível preparar o comando", status);
    try {
        // Room for 20 columns at first; prepare reports the real count in sqld, and
        // DescreveColunas describes again with more slots when that count is larger.
        m_saida.reset(NovaSqlda(20));
        const QByteArray sql = m_sql.toUtf8();
        if (isc_dsql_prepare(status, &transacao.m_transacao, &m_comando, 0, sql.constData(), Dialeto,
                             m_saida.get()))
            Falha("Não foi possível preparar o comando (" + m_sql + ")", status);
        // The type lets Executa choose between a cursor, a single row and no rows.
        m_tipo = TipoDoComando(m_comando);
        DescreveColunas();
        DescreveParametros();
    } catch (...) {
        Libera(); // never run half prepared
        throw;
    }
}

void ComandoFirebird::DescreveParametros() {
    ISC_STATUS_ARRAY status;
    // Sized for the values already given; a second describe runs with enough slots when the
    // statement has more parameters.
    m_entrada.reset(NovaSqlda(int(m_parametros.size())));
    if (isc_dsql_describe_bind(status, &m_comando, Dialeto, m_entrada.get()))
        Falha("Não foi possível descrever os parâmetros", status);
    if (m_entrada->sqld > m_entrada->sqln) {
        m_entrada.reset(NovaSqlda(m_entrada->sqld));
        if (isc_dsql_describe_bind(status, &m_comando, Dialeto, m_entrada.get()))
            Falha("Não foi possível descrever os parâmetros", status);
    }
    // Values set before preparation for a parameter the statement lacks are rejected; the list
    // then grows to one entry per parameter, the new ones NULL.
    if (int(m_parametros.size()) > m_entrada->sqld)
        throw ErroBanco(("O comando tem menos parâmetros que os valores dados: " + m_sql).toStdString());
    m_parametros.resize(m_entrada->sqld);
}

void ComandoFirebird::DescreveColunas() {
    ISC_STATUS_ARRAY status;
    if (m_saida->sqld > m_saida->sqln) {
        m_saida.reset(NovaSqlda(m_saida->sqld));
        if (isc_dsql_describe(status, &m_comando, Dialeto, m_saida.get()))
            Falha("Não foi possível descrever as colunas", status);
    }
    std::vector<int> posicoes;
    int tamanho = 0;
    for (int i = 0; i < m_saida->sqld; ++i) {
        const XSQLVAR& v = m_saida->sqlvar[i];
        if (!TipoQt(v).isValid())
            throw ErroBanco(("Coluna de tipo não suportado (" +
                             QString::fromUtf8(v.aliasname, v.aliasname_length) + ") em: " + m_sql)
                                .toStdString());
        posicoes.push_back(tamanho);
        // Slots are rounded up to 8 bytes: a VARCHAR with sqllen 10 needs 12 and gets 16, so the
        // next column starts 16 bytes later.
        tamanho += (TamanhoDado(v) + 7) / 8 * 8;
    }
    // At least one byte, so data() has storage even with no columns; indicators start at -1, so
    // before a fetch every column reads as null.
    m_linha.assign(std::max(tamanho, 1), 0);
    m_nulos.assign(m_saida->sqld, -1);
    for (int i = 0; i < m_saida->sqld; ++i) {
        XSQLVAR& v = m_saida->sqlvar[i];
        // The pointers go into m_linha and m_nulos, sized above and not reallocated until the next
        // preparation.
        v.sqldata = m_linha.data() + posicoes[i];
        v.sqlind = &m_nulos[i];
        // Setting the nullable bit on every column makes the server write each column's indicator
        // into m_nulos.
        v.sqltype = static_cast<ISC_SHORT>(TipoBase(v) | 1);
    }
}

ComandoFirebird::Parametro& ComandoFirebird::ParametroNumero(int parametro) {
    if (parametro < 0)
        throw ErroBanco("Parâmetro inválido");
    if (parametro >= int(m_parametros.size())) {
        // After preparation the list has one entry per parameter, so a higher index is rejected;
        // before it, any index grows the list.
        if (m_comando && parametro >= m_entrada->sqld)
            throw ErroBanco(
                ("O comando não tem o parâmetro " + QString::number(parametro) + ": " + m_sql).toStdString());
        m_parametros.resize(parametro + 1);
    }
    return m_parametros[parametro];
}

void ComandoFirebird::Atribui(int parametro, int valor) {
    Atribui(parametro, qint64(valor));
}

void ComandoFirebird::Atribui(int parametro, qint64 valor) {
    Parametro& p = ParametroNumero(parametro);
    p.tipo = SQL_INT64;
    p.indicador = 0;
    p.inteiro = valor;
}

void ComandoFirebird::Atribui(int parametro, double valor) {
    Parametro& p = ParametroNumero(parametro);
    p.tipo = SQL_DOUBLE;
    p.indicador = 0;
    p.real = valor;
}

void ComandoFirebird::Atribui(int parametro, const QString& valor) {
    if (valor.isNull())
        return AtribuiNulo(parametro);
    Parametro& p = ParametroNumero(parametro);
    p.texto = valor.toUtf8();
    // The length goes into the 16-bit sqllen in LigaParametros.
    if (p.texto.size() > 32765)
        throw ErroBanco("Texto longo demais para um parâmetro");
    p.tipo = SQL_TEXT;
    p.indicador = 0;
}

void ComandoFirebird::AtribuiNulo(int parametro) {
    Parametro& p = ParametroNumero(parametro);
    p.tipo = SQL_NULL;
    p.indicador = -1;
}

// Each value goes in its own type; the server converts it to the parameter's.
void ComandoFirebird::LigaParametros() {
    for (int i = 0; i < m_entrada->sqld; ++i) {
        Parametro& p = m_parametros[i];
        XSQLVAR& v = m_entrada->sqlvar[i];
        // sqldata and sqlind point into m_parametros, so the list must not be resized between this
        // binding and the execute; Executa does both back to back.
        v.sqlind = &p.indicador;
        v.sqlscale = 0;
        switch (p.tipo) {
        case SQL_INT64:
            v.sqltype = SQL_INT64 | 1;
            v.sqllen = sizeof p.inteiro;
            v.sqldata = reinterpret_cast<char*>(&p.inteiro);
            break;
        case SQL_DOUBLE:
            v.sqltype = SQL_DOUBLE | 1;
            v.sqllen = sizeof p.real;
            v.sqldata = reinterpret_cast<char*>(&p.real);
            break;
        case SQL_TEXT:
            v.sqltype = SQL_TEXT | 1;
            // The subtype of a text parameter names its character set, here UTF8.
            v.sqlsubtype = ConjuntoUtf8;
            v.sqllen = static_cast<ISC_SHORT>(p.texto.size());
            v.sqldata = p.texto.data();
            break;
        default: // NULL: no value is read
            // The slot still needs a valid type and buffer; the -1 indicator makes the value NULL.
            v.sqltype = SQL_INT64 | 1;
            v.sqllen = sizeof p.inteiro;
            v.sqldata = reinterpret_cast<char*>(&p.inteiro);
            break;
        }
    }
}

void ComandoFirebird::Executa(TransacaoFirebird& transacao) {
    // A reconnection gives a different attachment handle from the one prepared on, so the
    // statement is prepared again.
    if (!m_comando || m_banco != transacao.m_banco)
        Prepara(transacao);
    // A cursor left open by the previous run is closed, and an unread single row is dropped.
    Fecha();
    m_linhaPendente = false;
    LigaParametros();
    ISC_STATUS_ARRAY status;
    // A statement of the EXECUTE PROCEDURE type with output columns returns its one row at once
    // through isc_dsql_execute2 into m_saida, and the next Proxima hands it out without fetching.
    // Only SELECT types open a cursor; other types give no rows.
    const bool linhaUnica = m_tipo == isc_info_sql_stmt_exec_procedure && m_saida->sqld > 0;
    const bool cursor = m_tipo == isc_info_sql_stmt_select || m_tipo == isc_info_sql_stmt_select_for_upd;
    const ISC_STATUS erro =
        linhaUnica ? isc_dsql_execute2(status, &transacao.m_transacao, &m_comando, Dialeto, m_entrada.get(),
                                       m_saida.get())
                   : isc_dsql_execute(status, &transacao.m_transacao, &m_comando, Dialeto, m_entrada.get());
    if (erro)
        Falha("Não foi possível executar o comando", status);
    m_cursorAberto = cursor;
    m_linhaPendente = linhaUnica;
}

bool ComandoFirebird::Proxima() {
    if (std::exchange(m_linhaPendente, false))
        return true;
    if (!m_cursorAberto)
        return false;
    ISC_STATUS_ARRAY status;
    const ISC_STATUS resultado = isc_dsql_fetch(status, &m_comando, Dialeto, m_saida.get());
    if (resultado == 0)
        return true;
    // The cursor is closed both at the end of the rows and on a failed fetch.
    Fecha();
    if (resultado != FimDasLinhas)
        Falha("Não foi possível ler a linha", status);
    return false;
}

int ComandoFirebird::Colunas() const {
    return m_saida ? m_saida->sqld : 0;
}

QVariant ComandoFirebird::Valor(int coluna) const {
    if (coluna < 0 || coluna >= Colunas())
        throw ErroBanco(
            ("O comando não tem a coluna " + QString::number(coluna) + ": " + m_sql).toStdString());
    const XSQLVAR& v = m_saida->sqlvar[coluna];
    if (*v.sqlind < 0)
        return QVariant(TipoQt(v));
    return ValorDe(v);
}

QSqlRecord ComandoFirebird::Registro(int primeira, int quantas) const {
    // With 4 columns, primeira 2 and quantas 3 give fim = min(4, 5) = 4, so columns 2 and 3; a
    // negative primeira starts at 0.
    const int fim = quantas < 0 ? Colunas() : std::min(Colunas(), primeira + quantas);
    QSqlRecord registro;
    for (int i = std::max(primeira, 0); i < fim; ++i) {
        const XSQLVAR& v = m_saida->sqlvar[i];
        QSqlField campo(QString::fromUtf8(v.aliasname, v.aliasname_length), TipoQt(v));
        campo.setValue(Valor(i));
        registro.append(campo);
    }
    return registro;
}
