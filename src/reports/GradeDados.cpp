/*
 * Describes a grid's columns and ties each one to a model column by position. DaConsulta builds
 * that description straight from a query model's record.
 */
#include "reports/GradeDados.h"

#include <QSqlField>
#include <QSqlQueryModel>
#include <QSqlRecord>

namespace {

TipoCampo TipoDoValor(QMetaType tipo) {
    // Only integer, floating, date and time types are recognized; Currency and Decimal never come
    // from here, and any other type becomes Texto.
    switch (tipo.id()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
        return TipoCampo::Inteiro;
    case QMetaType::Double:
    case QMetaType::Float:
        return TipoCampo::Float;
    case QMetaType::QDate:
        return TipoCampo::Data;
    case QMetaType::QTime:
        return TipoCampo::Hora;
    case QMetaType::QDateTime:
        return TipoCampo::DataHora;
    default:
        return TipoCampo::Texto;
    }
}

} // namespace

bool ColunaGrade::Fracionaria() const {
    return tipo == TipoCampo::Float || tipo == TipoCampo::Currency || tipo == TipoCampo::Decimal;
}

ColunaGrade& GradeDados::AdicionaColuna(const QString& campo, const QString& titulo, TipoCampo tipo) {
    ColunaGrade coluna;
    coluna.campo = campo;
    coluna.titulo = titulo;
    coluna.tipo = tipo;
    // The count before appending: the first column added reads model column 0, the third reads
    // column 2.
    coluna.colunaModelo = int(colunas.size());
    colunas.append(coluna);
    // Refers into colunas, so a later append may invalidate it.
    return colunas.last();
}

const ColunaGrade* GradeDados::BuscaColuna(const QString& campo) const {
    for (const auto& coluna : colunas)
        if (coluna.campo.compare(campo, Qt::CaseInsensitive) == 0)
            return &coluna;
    return nullptr;
}

GradeDados GradeDados::DaConsulta(QSqlQueryModel& consulta) {
    GradeDados grade;
    // The grid only points at consulta, which must outlive it.
    grade.modelo = &consulta;
    const QSqlRecord registro = consulta.record();
    for (int i = 0; i < registro.count(); ++i)
        grade.AdicionaColuna(registro.fieldName(i), registro.fieldName(i),
                             TipoDoValor(registro.field(i).metaType()));
    return grade;
}
