/*
 * Implements the lookups on a class mapping and the conversions between each member type and
 * QVariant. The read and write closures built by MapaDe call these conversions. DeVariant reads a
 * null value as the type's zero or as "no date". When a value cannot be converted, it raises
 * ErroMapeamento naming the property.
 */
#include "persistence/Mapeamento.h"

#include "persistence/TVO.h"

#include <cmath>

bool Propriedade::Vazio(const TVO& objeto) const {
    const QVariant v = le(objeto);
    switch (tipo) {
    case TipoValor::Inteiro:
    case TipoValor::Inteiro64:
        return v.toLongLong() == 0;
    case TipoValor::Texto:
        return v.toString().isEmpty();
    case TipoValor::Decimal:
    case TipoValor::Moeda:
        return v.toDouble() == 0.0;
    case TipoValor::Data:
        return !v.toDateTime().isValid();
    }
    // Reached only when tipo holds a value outside the enum; such a value counts as empty.
    return true;
}

const Propriedade* Mapeamento::PorColuna(const QString& coluna) const {
    // Display properties are skipped, so a column shown from a related object never shadows a real
    // column of the same name.
    for (const Propriedade& p : propriedades)
        if (!p.Exibicao() && p.coluna.Name == coluna)
            return &p;
    return nullptr;
}

const Propriedade* Mapeamento::PorNome(const QString& nome) const {
    for (const Propriedade& p : propriedades)
        if (p.nome == nome)
            return &p;
    return nullptr;
}

const Associacao* Mapeamento::AssociacaoPorNome(const QString& nome) const {
    for (const Associacao& a : associacoes)
        if (a.nome == nome)
            return &a;
    return nullptr;
}

const Propriedade& Mapeamento::Chave() const {
    for (const Propriedade& p : propriedades)
        if (p.chave)
            return p;
    // A mapping without a key property is treated as a programming error, so this raises
    // logic_error rather than a runtime error.
    throw std::logic_error(("A classe " + classe + " não tem chave").toStdString());
}

QString LegendaDaColuna(const QString& coluna) {
    // SkipEmptyParts drops empty pieces from doubled or edge underscores, so every word has at
    // least one character for palavra[0].
    QStringList palavras = coluna.toLower().split('_', Qt::SkipEmptyParts);
    for (QString& palavra : palavras)
        palavra[0] = palavra[0].toUpper();
    return palavras.join(' ');
}

namespace mapeamento_detalhe {

QVariant ParaVariant(int v) {
    return v;
}
QVariant ParaVariant(qint64 v) {
    return v;
}
QVariant ParaVariant(const QString& v) {
    return v;
}
QVariant ParaVariant(double v) {
    return v;
}
QVariant ParaVariant(Currency v) {
    // A Currency leaves the object as a plain double.
    return v.ToDouble();
}
QVariant ParaVariant(const QDateTime& v) {
    return v;
}

namespace {
[[noreturn]] void Falha(const QVariant& v, const QString& nome) {
    throw ErroMapeamento(
        QString("Valor \"%1\" inválido para a propriedade %2").arg(v.toString(), nome).toStdString());
}
} // namespace

void DeVariant(const QVariant& v, int& destino, const QString& nome) {
    bool ok = true;
    // Null reads as 0; a value toInt cannot convert, such as the text "abc", raises with the
    // property name.
    destino = v.isNull() ? 0 : v.toInt(&ok);
    if (!ok)
        Falha(v, nome);
}

void DeVariant(const QVariant& v, qint64& destino, const QString& nome) {
    bool ok = true;
    destino = v.isNull() ? 0 : v.toLongLong(&ok);
    if (!ok)
        Falha(v, nome);
}

void DeVariant(const QVariant& v, QString& destino, const QString&) {
    destino = v.toString();
}

void DeVariant(const QVariant& v, double& destino, const QString& nome) {
    bool ok = true;
    destino = v.isNull() ? 0.0 : v.toDouble(&ok);
    // A value that converts but is infinite or NaN is rejected as well.
    if (!ok || !std::isfinite(destino))
        Falha(v, nome);
}

void DeVariant(const QVariant& v, Currency& destino, const QString& nome) {
    double valor = 0;
    // Goes through the double rule, so Currency gets the same null-as-zero and failure handling
    // before conversion.
    DeVariant(v, valor, nome);
    destino = Currency(valor);
}

void DeVariant(const QVariant& v, QDateTime& destino, const QString& nome) {
    const bool semData = v.typeId() == QMetaType::QDateTime && !v.toDateTime().isValid();
    // A null value, an invalid date-time or empty text all mean "no date" and give an invalid
    // QDateTime, which Propriedade::Vazio treats as empty.
    if (v.isNull() || semData || (v.typeId() == QMetaType::QString && v.toString().isEmpty())) {
        destino = QDateTime();
        return;
    }
    if (v.typeId() == QMetaType::QDate) {
        // A bare date becomes the start of that day in local time.
        destino = v.toDate().startOfDay();
        return;
    }
    destino = v.toDateTime();
    // Any other value that does not convert to a valid date-time, such as unparsable text, raises.
    if (!destino.isValid())
        Falha(v, nome);
}

} // namespace mapeamento_detalhe
