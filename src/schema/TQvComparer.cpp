/*
 * Compares each user table of the reference database with the client database through the Firebird
 * system catalogue and issues DDL on the client to add what is missing. ComparaBancos opens both
 * connections, lists the reference tables and, for each one, calls ComparaColunas and then, when
 * VerificaIndices is set, ComparaIndices. These read the catalogue through Colunas, ChavePrimaria
 * and the index query, decide with Alarga and TemDados, and send each statement through Executa.
 * Executa fills the running lists Alteracoes and Falhas, and Status reports progress with the
 * m_total and m_posicao counters that ComparaBancos sets.
 */
#include "schema/TQvComparer.h"

#include <QCoreApplication>
#include <QLoggingCategory>
#include <QSqlError>
#include <QSqlQuery>
#include <QThread>
#include <QVariant>

Q_LOGGING_CATEGORY(logComparer, "pdv.schema")

namespace {

// Values of RDB$FIELD_TYPE that this comparer reads and writes; any other code falls to the
// default branches of NomeTipo and TextoTipo.
constexpr int tpSmallint = 7, tpInteger = 8, tpFloat = 10, tpDate = 12, tpTime = 13, tpChar = 14,
              tpBigint = 16, tpBoolean = 23, tpDouble = 27, tpTimestamp = 35, tpVarchar = 37, tpBlob = 261;

// Fixed connection names: ComparaBancos opens under them and the destructor removes them.
constexpr const char* NomeConexaoMaster = "QvComparerMaster";
constexpr const char* NomeConexaoCliente = "QvComparerCliente";

// A catalogue name as an identifier in DDL.
QString Id(const QString& nome) {
    // Wraps the name in double quotes and doubles any quote inside it, so names with spaces, lower
    // case or quotes survive; for example a"b becomes "a""b".
    return '"' + QString(nome).replace('"', "\"\"") + '"';
}

// Exact types: with a negative scale these hold the NUMERIC and DECIMAL columns, without one the
// plain integers.
bool Inteiro(int tipo) {
    return tipo == tpSmallint || tipo == tpInteger || tipo == tpBigint;
}

// Digits before the decimal point an exact number can hold.
int DigitosInteiros(const TQvComparer::Coluna& c) {
    // A declared precision gives the integer digits as precision plus the negative scale:
    // NUMERIC(9,2) stored as INTEGER has Precisao 9 and Escala -2, so 7 digits. Without a
    // precision, the digits the storage type holds are assumed: 4, 9 or 18.
    if (c.Escala < 0 && c.Precisao > 0)
        return c.Precisao + c.Escala;
    switch (c.Tipo) {
    case tpSmallint:
        return 4;
    case tpInteger:
        return 9;
    default:
        return 18;
    }
}

// Forward-only, prepared, with positional binds in the order of valores; a refused or failed
// statement throws ErroBanco carrying the driver's text.
QSqlQuery Consulta(QSqlDatabase& banco, const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    if (!q.prepare(sql))
        throw ErroBanco(("Consulta do catálogo recusada: " + q.lastError().text()).toStdString());
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec())
        throw ErroBanco(("Consulta do catálogo falhou: " + q.lastError().text()).toStdString());
    return q;
}

} // namespace

// ---------------------------------------------------------------- Types

QString TQvComparer::Coluna::NomeTipo() const {
    // A short name per type code; an unknown code is returned as its number.
    switch (Tipo) {
    case tpSmallint:
        return "SHORT";
    case tpInteger:
        return "LONG";
    case tpBigint:
        return "INT64";
    case tpFloat:
        return "FLOAT";
    case tpDouble:
        return "DOUBLE";
    case tpDate:
        return "DATE";
    case tpTime:
        return "TIME";
    case tpTimestamp:
        return "TIMESTAMP";
    case tpChar:
        return "TEXT";
    case tpVarchar:
        return "VARYING";
    case tpBlob:
        return "BLOB";
    case tpBoolean:
        return "BOOLEAN";
    default:
        return QString::number(Tipo);
    }
}

QString TQvComparer::Coluna::TextoTipo() const {
    // The charset and collation clauses only reach CHAR, VARCHAR and text blobs. The collation is
    // left out when it carries the charset's own name, which is the name of a charset's default
    // collation.
    const QString texto = CharSet.isEmpty() ? QString() : " CHARACTER SET " + CharSet;
    const QString colacao = Collation.isEmpty() || Collation == CharSet ? QString() : " COLLATE " + Collation;
    // Exact numbers with a scale are written as DECIMAL when SubTipo is 2 and as NUMERIC
    // otherwise, with precision 18 when none was stored: INTEGER, Precisao 9, Escala -2, SubTipo 1
    // gives NUMERIC(9,2).
    if (Inteiro(Tipo) && Escala < 0)
        return QStringLiteral("%1(%2,%3)")
            .arg(SubTipo == 2 ? "DECIMAL" : "NUMERIC")
            .arg(Precisao > 0 ? Precisao : 18)
            .arg(-Escala);
    switch (Tipo) {
    case tpSmallint:
        return "SMALLINT";
    case tpInteger:
        return "INTEGER";
    case tpBigint:
        return "BIGINT";
    case tpFloat:
        return "FLOAT";
    case tpDouble:
        return "DOUBLE PRECISION";
    case tpDate:
        return "DATE";
    case tpTime:
        return "TIME";
    case tpTimestamp:
        return "TIMESTAMP";
    case tpBoolean:
        return "BOOLEAN";
    case tpChar:
        return QStringLiteral("CHAR(%1)").arg(Tamanho) + texto + colacao;
    case tpVarchar:
        return QStringLiteral("VARCHAR(%1)").arg(Tamanho) + texto + colacao;
    case tpBlob:
        // A blob keeps its subtype and its segment size, 80 when the catalogue stores none; only
        // subtype 1 takes the character set.
        return QStringLiteral("BLOB SUB_TYPE %1 SEGMENT SIZE %2")
                   .arg(SubTipo)
                   .arg(Segmento > 0 ? Segmento : 80) +
               (SubTipo == 1 ? texto : QString());
    default:
        return {};
    }
}

// Decides case by case; any pair not listed is not widening, so ComparaColunas changes such a
// column only when it holds no data.
bool TQvComparer::Alarga(const Coluna& de, const Coluna& para) {
    const bool exatoDe = Inteiro(de.Tipo), exatoPara = Inteiro(para.Tipo);
    // Neither integer digits nor decimal places may shrink: NUMERIC(9,2) to NUMERIC(15,2) gives 13
    // >= 7 and 2 >= 2, so true; NUMERIC(9,2) to INTEGER loses the 2 decimals, so false.
    if (exatoDe && exatoPara)
        return DigitosInteiros(para) >= DigitosInteiros(de) && -para.Escala >= -de.Escala;
    // Text to VARCHAR needs the same length or more and the same charset, unless the source has
    // none recorded; CHAR to CHAR always requires equal charsets.
    if ((de.Tipo == tpChar || de.Tipo == tpVarchar) && para.Tipo == tpVarchar)
        return para.Tamanho >= de.Tamanho && (de.CharSet.isEmpty() || de.CharSet == para.CharSet);
    if (de.Tipo == tpChar && para.Tipo == tpChar)
        return para.Tamanho >= de.Tamanho && de.CharSet == para.CharSet;
    if (de.Tipo == tpFloat && para.Tipo == tpDouble)
        return true;
    if (de.Tipo == tpDate && para.Tipo == tpTimestamp)
        return true;
    // Any exact number or date fits a text long enough for its longest form.
    if (para.Tipo == tpVarchar &&
        (exatoDe || de.Tipo == tpDate || de.Tipo == tpTimestamp || de.Tipo == tpTime))
        return para.Tamanho >= 24;
    return false;
}

// ---------------------------------------------------------------- Comparison

TQvComparer::~TQvComparer() {
    // The handles are reset first because QSqlDatabase::removeDatabase expects no live copy of the
    // connection; with m_master or m_cliente still set, the connection would still be in use.
    m_master = m_cliente = QSqlDatabase();
    QSqlDatabase::removeDatabase(NomeConexaoMaster);
    QSqlDatabase::removeDatabase(NomeConexaoCliente);
}

// Each progress message goes to the pdv.schema log and, when OnStatus is set, to it with the table
// count and the current position, both 0 until the count is read.
void TQvComparer::Status(const QString& mensagem) {
    qCInfo(logComparer).noquote() << mensagem;
    if (OnStatus)
        OnStatus(mensagem, m_total, m_posicao);
}

// Each statement runs in a transaction of its own and counts only after its commit, so a failure
// undoes just that change. The error text comes from the statement when it has one and from the
// connection otherwise, as after a failed commit. Callers use the result to chain dependent steps,
// such as adding a primary key only after its column exists.
bool TQvComparer::Executa(const QString& ddl) {
    m_cliente.transaction();
    QSqlQuery q(m_cliente);
    if (q.exec(ddl)) {
        q.finish();
        if (m_cliente.commit()) {
            Alteracoes << ddl;
            qCInfo(logComparer).noquote() << "Alteração:" << ddl;
            return true;
        }
    }
    const QString erro = q.lastError().isValid() ? q.lastError().text() : m_cliente.lastError().text();
    q.finish();
    m_cliente.rollback();
    Falhas << ddl + ": " + erro;
    qCWarning(logComparer).noquote() << "Alteração recusada:" << ddl << "-" << erro;
    return false;
}

void TQvComparer::ComparaBancos() {
    // Lists and counters are reset, so they describe only the latest run.
    Alteracoes.clear();
    Falhas.clear();
    m_total = m_posicao = 0;
    try {
        // A failure to open the reference is rethrown with the database's name; a failure to open
        // the client propagates unchanged.
        m_master = BancoFirebird::Abre(NomeConexaoMaster, BancoMaster, SenhaBanco, UserName);
    } catch (const ErroBanco& e) {
        throw ErroBanco(("Banco de referência " + BancoMaster.Texto() + " não pôde ser aberto: " + e.what())
                            .toStdString());
    }
    m_cliente = BancoFirebird::Abre(NomeConexaoCliente, BancoCliente, SenhaBanco, UserName);
    // Both connections are closed on every exit, normal or by exception, before the exception goes
    // on.
    const auto fecha = [this] {
        m_master.close();
        m_cliente.close();
    };
    try {
        Status("Iniciando Comparação da base de dados");
        // Only tables count: views (which have RDB$VIEW_BLR) and system tables are excluded, and
        // the same filter serves the count and the names.
        const QString tabelas = "FROM RDB$RELATIONS WHERE RDB$VIEW_BLR IS NULL AND "
                                "COALESCE(RDB$SYSTEM_FLAG, 0) = 0";
        QSqlQuery total = Consulta(m_master, "SELECT COUNT(*) " + tabelas);
        m_total = total.next() ? total.value(0).toInt() : 0;
        // A reference with no user table is an error, not an empty comparison.
        if (m_total == 0)
            throw ErroBanco("O banco de referência não tem tabelas.");
        // All names are read and the cursor finished before the per-table work, which runs its own
        // queries on m_master.
        QStringList nomes;
        QSqlQuery q =
            Consulta(m_master, "SELECT TRIM(RDB$RELATION_NAME) " + tabelas + " ORDER BY RDB$RELATION_NAME");
        while (q.next())
            nomes << q.value(0).toString();
        q.finish();
        for (const QString& tabela : nomes) {
            ++m_posicao;
            // The pause and processEvents between tables let the status window repaint; a PausaMs
            // of 0 skips the pause.
            if (PausaMs > 0)
                QThread::msleep(PausaMs);
            QCoreApplication::processEvents();
            ComparaColunas(tabela);
            if (VerificaIndices)
                ComparaIndices(tabela);
        }
    } catch (...) {
        fecha();
        throw;
    }
    fecha();
    Status("Comparação da base de dados Finalizada");
}

// One Coluna per field, in field order, with the type taken from the field's domain in RDB$FIELDS.
QList<TQvComparer::Coluna> TQvComparer::Colunas(QSqlDatabase& banco, const QString& tabela) const {
    QSqlQuery q = Consulta(
        banco,
        "SELECT TRIM(RF.RDB$FIELD_NAME), F.RDB$FIELD_TYPE, F.RDB$FIELD_SUB_TYPE, F.RDB$FIELD_LENGTH, "
        "F.RDB$CHARACTER_LENGTH, F.RDB$FIELD_SCALE, F.RDB$FIELD_PRECISION, F.RDB$SEGMENT_LENGTH, "
        "TRIM(CS.RDB$CHARACTER_SET_NAME), TRIM(CO.RDB$COLLATION_NAME), "
        "CAST(COALESCE(RF.RDB$DEFAULT_SOURCE, F.RDB$DEFAULT_SOURCE) AS VARCHAR(2000)), RF.RDB$IDENTITY_TYPE "
        "FROM RDB$RELATION_FIELDS RF JOIN RDB$FIELDS F ON F.RDB$FIELD_NAME = RF.RDB$FIELD_SOURCE "
        "LEFT JOIN RDB$CHARACTER_SETS CS ON CS.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID "
        "LEFT JOIN RDB$COLLATIONS CO ON CO.RDB$CHARACTER_SET_ID = F.RDB$CHARACTER_SET_ID AND "
        "CO.RDB$COLLATION_ID = COALESCE(RF.RDB$COLLATION_ID, F.RDB$COLLATION_ID, 0) "
        "WHERE RF.RDB$RELATION_NAME = ? ORDER BY RF.RDB$FIELD_POSITION",
        {tabela});
    QList<Coluna> colunas;
    while (q.next()) {
        Coluna c;
        c.Nome = q.value(0).toString();
        c.Tipo = q.value(1).toInt();
        c.SubTipo = q.value(2).toInt();
        const bool texto = c.Tipo == tpChar || c.Tipo == tpVarchar;
        // Texts take RDB$CHARACTER_LENGTH, so a VARCHAR(10) in a multibyte charset compares as 10
        // and not as its byte length; when that value is null, the byte length is used.
        c.Tamanho = texto && !q.value(4).isNull() ? q.value(4).toInt() : q.value(3).toInt();
        c.Escala = q.value(5).toInt();
        c.Precisao = q.value(6).toInt();
        c.Segmento = q.value(7).toInt();
        // Charset and collation are kept only for texts and text blobs, so other columns never
        // differ on them.
        if (texto || (c.Tipo == tpBlob && c.SubTipo == 1)) {
            c.CharSet = q.value(8).toString();
            c.Collation = q.value(9).toString();
        }
        // The column's own default wins over its domain's; Identidade is set whenever
        // RDB$IDENTITY_TYPE is not null.
        c.Padrao = q.value(10).toString().trimmed();
        c.Identidade = !q.value(11).isNull();
        colunas << c;
    }
    return colunas;
}

// Returns a field of the primary-key index. The query has no ORDER BY, so for a key of several
// fields it is whichever segment comes first, and the result is empty when the table has no
// primary key.
QString TQvComparer::ChavePrimaria(QSqlDatabase& banco, const QString& tabela) const {
    QSqlQuery q = Consulta(banco,
                           "SELECT TRIM(S.RDB$FIELD_NAME) FROM RDB$RELATION_CONSTRAINTS C "
                           "JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = C.RDB$INDEX_NAME "
                           "WHERE C.RDB$RELATION_NAME = ? AND C.RDB$CONSTRAINT_TYPE = 'PRIMARY KEY'",
                           {tabela});
    return q.next() ? q.value(0).toString() : QString();
}

bool TQvComparer::TemDados(const QString& tabela, const QString& coluna) {
    QSqlQuery q(m_cliente);
    if (!q.exec("SELECT FIRST 1 1 FROM " + Id(tabela) + " WHERE " + Id(coluna) + " IS NOT NULL"))
        return true; // unknown: treated as holding data
    // True when at least one non-null value exists; an empty table or an all-null column gives
    // false, which lets ComparaColunas change the type.
    return q.next();
}

// A table missing in the client yields no columns, so existe starts false and the first reference
// column creates the table; every later column is then added with ALTER TABLE.
void TQvComparer::ComparaColunas(const QString& tabela) {
    Status("Atualizando Banco de Dados: " + tabela);
    const QList<Coluna> referencia = Colunas(m_master, tabela);
    QList<Coluna> alvo = Colunas(m_cliente, tabela);
    bool existe = !alvo.isEmpty();
    const QString chave = ChavePrimaria(m_master, tabela);

    for (const Coluna& c : referencia) {
        const QString tipo = c.TextoTipo();
        const auto it =
            std::find_if(alvo.begin(), alvo.end(), [&](const Coluna& a) { return a.Nome == c.Nome; });
        const QString coluna = Id(tabela) + "." + Id(c.Nome);
        // A column whose type TextoTipo cannot write is recorded in Falhas and left alone.
        if (tipo.isEmpty()) {
            Falhas << QStringLiteral("Coluna %1: tipo %2 não tratado").arg(coluna).arg(c.Tipo);
            continue;
        }
        if (it != alvo.end()) {
            const Coluna& atual = *it;
            // Types count as equal when they write the same DDL or share the raw catalogue fields,
            // so a charset or collation difference alone does not count when the raw fields agree.
            const bool mesmoTipo =
                atual.TextoTipo() == tipo ||
                (atual.Tipo == c.Tipo && atual.Tamanho == c.Tamanho && atual.Escala == c.Escala &&
                 atual.Precisao == c.Precisao && atual.SubTipo == c.SubTipo);
            if (!mesmoTipo) {
                // The type is changed when the new one widens the old or the column holds no
                // value; otherwise the column stays as it is and the reason goes to Falhas and to
                // the status.
                if (Alarga(atual, c) || !TemDados(tabela, c.Nome)) {
                    Executa("ALTER TABLE " + Id(tabela) + " ALTER COLUMN " + Id(c.Nome) + " TYPE " + tipo);
                } else {
                    const QString motivo =
                        QStringLiteral("Coluna %1 mantida como %2: o tipo %3 não comporta os "
                                       "dados que ela guarda")
                            .arg(coluna, atual.TextoTipo(), tipo);
                    Falhas << motivo;
                    Status(motivo);
                }
            }
            // Defaults are compared only on request and are never set on an identity column;
            // Padrao holds the whole clause, so "DEFAULT 0" becomes SET DEFAULT 0.
            if (ComparaValoresDefault && !c.Padrao.isEmpty() && atual.Padrao != c.Padrao && !c.Identidade)
                Executa("ALTER TABLE " + Id(tabela) + " ALTER COLUMN " + Id(c.Nome) + " SET " + c.Padrao);
            continue;
        }
        if (c.Nome == chave) {
            // The key of a table that is new: with its generator and trigger when the
            // reference numbers it that way, as an identity column otherwise.
            if (c.Identidade) {
                // An identity key can only come with CREATE TABLE; in an existing table its
                // absence is reported instead.
                if (!existe)
                    existe = Executa("CREATE TABLE " + Id(tabela) + " (" + Id(c.Nome) + " " + tipo +
                                     " GENERATED BY DEFAULT AS IDENTITY NOT NULL PRIMARY KEY)");
                else
                    Falhas << "Coluna chave " + coluna + " ausente numa tabela existente";
                continue;
            }
            // The sequence and trigger are issued whether or not the table or column step worked;
            // if they already exist or the table is missing, Executa records the failure and the
            // loop goes on. For a table ITEM they are ITEM_ID_GEN7 and BI_ITEM_ID.
            const QString gerador = Id(tabela + "_ID_GEN7");
            // A new table is created with the key; in an existing table the column is added NOT
            // NULL first, and the primary key only when that succeeded.
            if (!existe)
                existe = Executa("CREATE TABLE " + Id(tabela) + " (" + Id(c.Nome) + " " + tipo +
                                 " NOT NULL, " + "PRIMARY KEY (" + Id(c.Nome) + "))");
            else if (Executa("ALTER TABLE " + Id(tabela) + " ADD " + Id(c.Nome) + " " + tipo + " NOT NULL"))
                Executa("ALTER TABLE " + Id(tabela) + " ADD PRIMARY KEY (" + Id(c.Nome) + ")");
            Executa("CREATE SEQUENCE " + gerador);
            Executa("CREATE TRIGGER " + Id("BI_" + tabela + "_ID") + " FOR " + Id(tabela) +
                    " ACTIVE BEFORE INSERT POSITION 0 AS BEGIN IF (NEW." + Id(c.Nome) +
                    " IS NULL) THEN NEW." + Id(c.Nome) + " = NEXT VALUE FOR " + gerador + "; END");
            continue;
        }
        // Other missing columns carry their default clause in the definition.
        const QString definicao = Id(c.Nome) + " " + tipo + (c.Padrao.isEmpty() ? QString() : " " + c.Padrao);
        if (!existe)
            existe = Executa("CREATE TABLE " + Id(tabela) + " (" + definicao + ")");
        else
            Executa("ALTER TABLE " + Id(tabela) + " ADD " + definicao);
    }
}

// Creates in the client each reference index that has no equivalent there; names are not compared,
// only columns, direction and uniqueness.
void TQvComparer::ComparaIndices(const QString& tabela) {
    Status("Atualizando Índices do Banco de Dados: " + tabela);
    struct Indice {
        QString Nome;
        bool Unico = false, Descendente = false;
        QStringList Colunas;
    };
    // Rows come ordered by index name and segment position, so consecutive rows with one name fold
    // into one Indice with its columns in order.
    const auto le = [&](QSqlDatabase& banco, bool soLivres) {
        // Indexes of constraints (keys) come with their constraint, not on their own.
        QSqlQuery q = Consulta(
            banco,
            "SELECT TRIM(I.RDB$INDEX_NAME), I.RDB$UNIQUE_FLAG, I.RDB$INDEX_TYPE, TRIM(S.RDB$FIELD_NAME), "
            "(SELECT COUNT(*) FROM RDB$RELATION_CONSTRAINTS C WHERE C.RDB$INDEX_NAME = I.RDB$INDEX_NAME) "
            "FROM RDB$INDICES I JOIN RDB$INDEX_SEGMENTS S ON S.RDB$INDEX_NAME = I.RDB$INDEX_NAME "
            "WHERE I.RDB$RELATION_NAME = ? AND COALESCE(I.RDB$SYSTEM_FLAG, 0) = 0 "
            "ORDER BY I.RDB$INDEX_NAME, S.RDB$FIELD_POSITION",
            {tabela});
        QList<Indice> indices;
        while (q.next()) {
            // For the reference, indexes that back a constraint are skipped; for the client all
            // are read, so a key's index there still counts as covering.
            if (soLivres && q.value(4).toInt() > 0)
                continue;
            if (indices.isEmpty() || indices.last().Nome != q.value(0).toString())
                indices.append({q.value(0).toString(), q.value(1).toInt() == 1, q.value(2).toInt() == 1, {}});
            indices.last().Colunas << q.value(3).toString();
        }
        return indices;
    };
    const QList<Indice> referencia = le(m_master, true);
    const QList<Indice> alvo = le(m_cliente, false);
    for (const Indice& i : referencia) {
        const bool tem = std::any_of(alvo.begin(), alvo.end(), [&](const Indice& a) {
            // A client index covers a reference index when it has the same columns in the same
            // order and direction, and is unique if the reference is; a unique client index also
            // covers a non-unique reference.
            return a.Colunas == i.Colunas && a.Descendente == i.Descendente && (a.Unico || !i.Unico);
        });
        if (tem)
            continue;
        QStringList colunas;
        for (const QString& c : i.Colunas)
            colunas << Id(c);
        // The missing index is created under the reference's name; if that name is already taken
        // in the client, Executa records the failure.
        Executa(QStringLiteral("CREATE %1%2INDEX %3 ON %4 (%5)")
                    .arg(i.Unico ? "UNIQUE " : "", i.Descendente ? "DESCENDING " : "", Id(i.Nome), Id(tabela),
                         colunas.join(", ")));
    }
}
