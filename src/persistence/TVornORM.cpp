/*
 * Builds and runs SQL for value objects from their mappings: insert, full or changed-columns
 * update, delete by key, paged queries with the filter text adapted to each database, aggregates,
 * and recursive loading of related objects. For each property on insert and update, ComoEscrever
 * decides whether a value is bound, a typed null is bound, or the column is left out. Every
 * statement uses positional "?" placeholders bound in order on a forward-only query from the data
 * module's connection. The write paths throw ErroBanco with the driver text and the SQL. Consultar
 * by object, ComandoSQL and the aggregates instead log to "pdv.persistencia" and return null,
 * false or -1.
 */
#include "persistence/TVornORM.h"

#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>

Q_LOGGING_CATEGORY(lcOrm, "pdv.persistencia")

namespace {

// How a value reaches the statement: written (bound), as a null, or left out.
enum class Escrita { Valor, Nulo, Omitida };
enum class Regra { Insercao, AlteracaoTotal, AlteracaoParcial };

struct Atribuicao {
    QString coluna;
    QVariant valor;
};

// Rounds through text to six decimals, for example 1.23456789 becomes "1.234568" and then
// 1.234568.
double SeisDecimais(double v) {
    return QString::number(v, 'f', 6).toDouble();
}

Escrita ComoEscrever(const Propriedade& p, const TVO& objeto, Regra regra) {
    const bool vazio = p.Vazio(objeto);
    switch (p.tipo) {
    case TipoValor::Inteiro:
    case TipoValor::Inteiro64:
        // An empty integer counts only when its column name starts with "ID": it is left out on
        // insert and full update, and nulled on a changed-columns update. Every other integer is
        // always written.
        if (!vazio || !p.coluna.Name.startsWith("ID"))
            return Escrita::Valor;
        return regra == Regra::AlteracaoParcial ? Escrita::Nulo : Escrita::Omitida;
    case TipoValor::Texto:
        if (!vazio)
            return Escrita::Valor;
        return regra == Regra::AlteracaoParcial ? Escrita::Nulo : Escrita::Omitida;
    case TipoValor::Decimal:
    case TipoValor::Moeda:
        // An empty decimal is written as its value on insert, but as NULL on either kind of
        // update. An empty date is always NULL.
        return vazio && regra != Regra::Insercao ? Escrita::Nulo : Escrita::Valor;
    case TipoValor::Data:
        return vazio ? Escrita::Nulo : Escrita::Valor;
    }
    return Escrita::Omitida;
}

QVariant ValorGravado(const Propriedade& p, const TVO& objeto) {
    const QVariant v = p.le(objeto);
    switch (p.tipo) {
    case TipoValor::Decimal:
    case TipoValor::Moeda:
        return SeisDecimais(v.toDouble());
    case TipoValor::Data:
        // Only the date part is stored; the time of day is dropped.
        return v.toDateTime().date();
    default:
        return v;
    }
}

QVariant Nulo(const Propriedade& p) {
    switch (p.tipo) {
    case TipoValor::Inteiro:
        // Typed nulls let the driver bind NULL with the column's type instead of an untyped value.
        return QVariant(QMetaType::fromType<int>());
    case TipoValor::Inteiro64:
        return QVariant(QMetaType::fromType<qint64>());
    case TipoValor::Decimal:
    case TipoValor::Moeda:
        return QVariant(QMetaType::fromType<double>());
    case TipoValor::Data:
        return QVariant(QMetaType::fromType<QDate>());
    case TipoValor::Texto:
        break;
    }
    return QVariant(QMetaType::fromType<QString>());
}

void Acrescenta(QList<Atribuicao>& lista, const Propriedade& p, const TVO& objeto, Regra regra) {
    switch (ComoEscrever(p, objeto, regra)) {
    case Escrita::Valor:
        lista.append({p.coluna.Name, ValorGravado(p, objeto)});
        break;
    case Escrita::Nulo:
        lista.append({p.coluna.Name, Nulo(p)});
        break;
    case Escrita::Omitida:
        break;
    }
}

// Text form of a value, as the changed-columns update compares them.
QString TextoDoValor(const Propriedade& p, const TVO& objeto) {
    // Decimals use 15 significant digits, so 0.1+0.2 gives "0.3" and is not seen as a change from
    // 0.3.
    const QVariant v = p.le(objeto);
    if (p.tipo == TipoValor::Data)
        return v.toDateTime().toString(Qt::ISODateWithMs);
    if (p.tipo == TipoValor::Decimal || p.tipo == TipoValor::Moeda)
        return QString::number(v.toDouble(), 'g', 15);
    return v.toString();
}

QSqlQuery NovaConsulta(QSqlDatabase banco) {
    QSqlQuery q(banco);
    q.setForwardOnly(true);
    // NUMERIC columns arrive as doubles; forward-only suits the single pass each caller makes.
    q.setNumericalPrecisionPolicy(QSql::LowPrecisionDouble);
    return q;
}

// Prepares, binds and runs; false with the driver's text in `erro` on failure.
bool Executa(QSqlQuery& q, const QString& sql, const QVariantList& valores, QString* erro = nullptr) {
    bool ok = q.prepare(sql);
    // Values bind by position, 0-based, in the order of the "?" marks. Nothing is bound when
    // prepare fails.
    for (int i = 0; ok && i < valores.size(); ++i)
        q.bindValue(i, valores[i]);
    ok = ok && q.exec();
    if (!ok && erro)
        *erro = q.lastError().text();
    return ok;
}

void ExecutaOuFalha(QSqlQuery& q, const QString& sql, const QVariantList& valores) {
    QString erro;
    if (!Executa(q, sql, valores, &erro))
        throw ErroBanco((erro + "\n" + sql).toStdString());
}

bool NomeDeTabelaValido(const QString& tabela) {
    // A leading letter, then up to 30 letters, digits or underscores. The name is joined into the
    // SQL text, so anything else is rejected.
    static const QRegularExpression nome("^[A-Za-z][A-Za-z0-9_]{0,30}$");
    return nome.match(tabela).hasMatch();
}

void DesfazSubstituicoes(QString& filtro) {
    // For example "NOME LIKE *ANA*" becomes "NOME LIKE %ANA%", "|" becomes "/", and an escaped
    // quote becomes a plain one.
    filtro.replace("\\\"", "\"").replace('*', '%').replace('|', '/');
}

int Agregado(const QString& sql, const QVariantList& valores) {
    QSqlQuery q = NovaConsulta(FDataModuleConexao().Conexao());
    QString erro;
    // A statement that returns no row also gives -1, the same as a failed one.
    if (!Executa(q, sql, valores, &erro) || !q.next()) {
        qCWarning(lcOrm) << "Consulta falhou:" << sql << erro;
        return -1;
    }
    return q.value(0).toInt();
}

int SelectExtremo(const QString& funcao, const QString& campo, const QString& tabela, const Filtro& filtro) {
    if (!NomeDeTabelaValido(tabela))
        return -1;
    // The aggregate always runs over ID; campo only names the result column.
    QString sql = "SELECT " + funcao + "(ID) AS " + campo + " FROM " + tabela;
    if (!filtro.Vazio())
        sql += " WHERE " + filtro.texto;
    return Agregado(sql, filtro.valores);
}

QVariant ValorLocal(const TVO& objeto, const Associacao& a) {
    const Propriedade* local = objeto.GetMapa().PorColuna(a.LocalColumn);
    // The association's local column must be mapped in the owner's class, or loading stops with a
    // logic_error.
    if (!local)
        throw std::logic_error(
            ("Coluna " + a.LocalColumn + " não mapeada em " + objeto.GetMapa().classe).toStdString());
    return local->le(objeto);
}

} // namespace

QSqlDatabase TVornORM::Conexao() {
    return FDataModuleConexao().Conexao();
}
QString TVornORM::Banco() {
    return FDataModuleConexao().getBanco();
}

int TVornORM::Inserir(const TVO& objeto) {
    const Mapeamento& mapa = objeto.GetMapa();
    QList<Atribuicao> atribuicoes;
    for (const Propriedade& p : mapa.propriedades) {
        // A key with a value is bound as it is. An empty key is never written, so the database
        // supplies it; other properties go through the write rules only when Gravavel.
        if (p.chave && !p.Vazio(objeto))
            atribuicoes.append({p.coluna.Name, p.le(objeto)});
        else if (p.Gravavel())
            Acrescenta(atribuicoes, p, objeto, Regra::Insercao);
    }
    QStringList colunas, marcas;
    QVariantList valores;
    for (const Atribuicao& a : atribuicoes) {
        colunas << a.coluna;
        marcas << "?";
        valores << a.valor;
    }
    const QString banco = Banco();
    QString sql =
        "INSERT INTO " + mapa.tabela + " (" + colunas.join(',') + ") VALUES (" + marcas.join(',') + ")";
    // Firebird returns the new ID from the INSERT itself, read by q.next() below.
    if (banco == "Firebird")
        sql += " RETURNING ID ";
    QSqlQuery q = NovaConsulta(Conexao());
    ExecutaOuFalha(q, sql, valores);
    if (banco == "Firebird")
        return q.next() ? q.value(0).toInt() : 0;
    QString chave;
    if (banco == "MySQL")
        chave = "select LAST_INSERT_ID() as id";
    else if (banco == "Postgres" || banco == "MSSQL")
        chave = "select Max(id) as id from " + mapa.tabela;
    if (chave.isEmpty())
        return 0;
    ExecutaOuFalha(q, chave, {});
    return q.next() ? q.value("id").toInt() : 0;
}

namespace {
bool ExecutaAlteracao(const TVO& objeto, const QList<Atribuicao>& atribuicoes) {
    // No assignments means nothing changed, so no statement runs and the result is true.
    if (atribuicoes.isEmpty())
        return true;
    const Mapeamento& mapa = objeto.GetMapa();
    QStringList partes;
    QVariantList valores;
    for (const Atribuicao& a : atribuicoes) {
        partes << a.coluna + " = ?";
        valores << a.valor;
    }
    const Propriedade& chave = mapa.Chave();
    // The key value is appended last to match the WHERE placeholder after the SET list.
    valores << chave.le(objeto);
    QSqlQuery q = NovaConsulta(FDataModuleConexao().Conexao());
    ExecutaOuFalha(
        q, "UPDATE " + mapa.tabela + " SET " + partes.join(", ") + " WHERE " + chave.coluna.Name + " = ?",
        valores);
    return true;
}
} // namespace

bool TVornORM::Alterar(const TVO& objeto) {
    QList<Atribuicao> atribuicoes;
    for (const Propriedade& p : objeto.GetMapa().propriedades)
        if (p.Gravavel())
            Acrescenta(atribuicoes, p, objeto, Regra::AlteracaoTotal);
    // A full update with no writable columns throws, while a changed-columns update with nothing
    // to write returns true.
    if (atribuicoes.isEmpty())
        throw ErroBanco("Nenhuma coluna para alterar em " + objeto.GetMapa().tabela.toStdString());
    return ExecutaAlteracao(objeto, atribuicoes);
}

bool TVornORM::Alterar(const TVO& novo, const TVO& antigo) {
    const Mapeamento& mapaAntigo = antigo.GetMapa();
    QList<Atribuicao> atribuicoes;
    for (const Propriedade& p : novo.GetMapa().propriedades) {
        if (!p.Gravavel())
            continue;
        // Columns are matched by name in the old object's mapping; a column the old class lacks is
        // always written.
        const Propriedade* anterior = mapaAntigo.PorColuna(p.coluna.Name);
        if (!anterior || TextoDoValor(p, novo) != TextoDoValor(*anterior, antigo))
            Acrescenta(atribuicoes, p, novo, Regra::AlteracaoParcial);
    }
    return ExecutaAlteracao(novo, atribuicoes);
}

bool TVornORM::Excluir(const TVO& objeto) {
    const Mapeamento& mapa = objeto.GetMapa();
    const Propriedade& chave = mapa.Chave();
    QSqlQuery q = NovaConsulta(Conexao());
    ExecutaOuFalha(q, "DELETE FROM " + mapa.tabela + " WHERE " + chave.coluna.Name + " = ?",
                   {chave.le(objeto)});
    return true;
}

QString TVornORM::TextoDoFiltro(const QString& filtro, const QString& banco) {
    QString texto = filtro;
    if (banco == "Firebird") {
        // For example "[NOME] LIKE ?" ends as " CAST(NOME AS VARCHAR(8191) CHARACTER SET UTF8)
        // COLLATE UNICODE_CI_AI  LIKE ?" once the brackets are removed, giving a case- and
        // accent-insensitive comparison.
        texto.replace("[", " CAST([")
            .replace("]", " AS VARCHAR(8191) CHARACTER SET UTF8)] COLLATE UNICODE_CI_AI ");
    } else if (banco == "Postgres") {
        // Postgres uses ILIKE for case-insensitive matching, "[X]" becomes " CAST(X as VARCHAR)",
        // and double quotes become single quotes.
        texto.replace("LIKE", "ILIKE").replace("[", " CAST(").replace("]", " as VARCHAR)").replace('"', '\'');
    }
    DesfazSubstituicoes(texto);
    // For other databases the brackets are simply dropped, leaving the column name bare.
    return texto.remove('[').remove(']');
}

std::unique_ptr<QSqlQuery> TVornORM::Consultar(const TVO& objeto, const Filtro& filtro,
                                               const QString& pagina) {
    bool numero = false;
    // The page is a row offset. A negative offset asks for all rows, and text that is not a number
    // gives null.
    const int deslocamento = pagina.trimmed().toInt(&numero);
    if (!numero) {
        qCWarning(lcOrm) << "Página inválida:" << pagina;
        return nullptr;
    }
    const QString banco = Banco();
    const QString tabela = objeto.GetMapa().tabela;
    const bool paginado = deslocamento >= 0;
    // For example, on Firebird "40" gives "SELECT first LinhasPorPagina skip 40 * FROM" the table.
    QString sql =
        banco == "Firebird" && paginado
            ? QString("SELECT first %1 skip %2 * FROM %3").arg(LinhasPorPagina).arg(deslocamento).arg(tabela)
            : "SELECT * FROM " + tabela;
    if (!filtro.Vazio())
        sql += " WHERE " + TextoDoFiltro(filtro.texto, banco);
    if ((banco == "MySQL" && paginado) || banco == "Postgres")
        sql += QString(" limit %1 offset %2").arg(LinhasPorPagina).arg(deslocamento);

    auto q = std::make_unique<QSqlQuery>(NovaConsulta(Conexao()));
    QString erro;
    if (!Executa(*q, sql, filtro.valores, &erro)) {
        qCWarning(lcOrm) << "Consulta falhou:" << sql << erro;
        return nullptr;
    }
    return q;
}

std::unique_ptr<QSqlQuery> TVornORM::Consultar(const QString& consultaBase, const Filtro& filtro,
                                               const QVariantList& valoresBase) {
    // The filter is appended with " and ", so the base query must already end inside a WHERE
    // clause.
    QString sql = consultaBase;
    QVariantList valores = valoresBase;
    if (!filtro.Vazio()) {
        QString texto = filtro.texto;
        if (Banco() == "Postgres")
            texto.replace('"', '\'');
        DesfazSubstituicoes(texto);
        sql += " and " + texto;
        // The filter's values follow the base values, matching the order of their placeholders.
        valores += filtro.valores;
    }
    auto q = std::make_unique<QSqlQuery>(NovaConsulta(Conexao()));
    ExecutaOuFalha(*q, sql, valores);
    return q;
}

bool TVornORM::ComandoSQL(const QString& comando, const QVariantList& valores) {
    QSqlQuery q = NovaConsulta(Conexao());
    QString erro;
    if (Executa(q, comando, valores, &erro))
        return true;
    qCWarning(lcOrm) << "Comando falhou:" << erro;
    return false;
}

int TVornORM::SelectMax(const QString& tabela, const Filtro& filtro) {
    return SelectExtremo("MAX", "MAXIMO", tabela, filtro);
}

int TVornORM::SelectMin(const QString& tabela, const Filtro& filtro) {
    return SelectExtremo("MIN", "MINIMO", tabela, filtro);
}

int TVornORM::SelectCount(const QString& tabela) {
    if (!NomeDeTabelaValido(tabela))
        return -1;
    return Agregado("SELECT COUNT(*) AS TOTAL FROM " + tabela, {});
}

void TVornORM::ConsultarLista(const Mapeamento& mapa, const Filtro& filtro, const QString& pagina,
                              bool completa, ListaVOBase& destino) {
    // The blank object only supplies the class's table to Consultar.
    const std::unique_ptr<TVO> modelo = mapa.cria();
    const auto q = Consultar(*modelo, filtro, pagina);
    if (!q)
        throw ErroBanco(("Não foi possível consultar " + mapa.tabela).toStdString());
    while (q->next()) {
        std::unique_ptr<TVO> objeto = mapa.cria();
        PreencheObjeto(*objeto, *q);
        // Related objects are loaded per row, so each row costs one query per association it
        // loads.
        PopularObjetosRelacionados(*objeto, completa);
        destino.AdicionaVO(std::move(objeto));
    }
}

std::unique_ptr<TVO> TVornORM::ConsultarObjeto(const Mapeamento& mapa, const Filtro& filtro, bool completa) {
    std::unique_ptr<TVO> objeto = mapa.cria();
    // Offset "0" gives the first page; only its first row is used.
    const auto q = Consultar(*objeto, filtro, "0");
    if (!q)
        throw ErroBanco(("Não foi possível consultar " + mapa.tabela).toStdString());
    if (!q->next())
        return nullptr;
    PreencheObjeto(*objeto, *q);
    PopularObjetosRelacionados(*objeto, completa);
    return objeto;
}

void TVornORM::PopularObjetosRelacionados(TVO& objeto, bool completa) {
    for (const Associacao& a : objeto.GetMapa().associacoes) {
        // Child lists load only when completa is set; single related objects always load.
        if (a.muitos && !completa)
            continue;
        const Filtro filtro = Filtro::Igual(a.ForeingColumn, ValorLocal(objeto, a));
        if (a.muitos) {
            // "-1" reads every child unpaged, and completa passes down so grandchildren load too.
            ConsultarLista(a.mapaRelacionado(), filtro, "-1", completa, a.lista(objeto));
            continue;
        }
        TVO& relacionado = a.objeto(objeto);
        const auto q = Consultar(relacionado, filtro, "0");
        // The related object is filled in place. When no row matches, it keeps its current values.
        if (q && q->next()) {
            PreencheObjeto(relacionado, *q);
            PopularObjetosRelacionados(relacionado, completa);
        }
    }
}
