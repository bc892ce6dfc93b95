#pragma once

#include "relatorio/FonteDados.h"

struct GradeDados;

// The rows of a data grid as the report engine reads them: a field is a grid
// column, found by its field name without case. Unbound, it has no rows.
class FonteDadosGrade : public Relatorio::FonteDados {
public:
    // Binding fetches every row of a model that loads its rows in parts (a query),
    // so that the report prints them all.
    void Liga(GradeDados* grade);
    const GradeDados* grade() const { return m_grade; }

    int Quantidade() const override;
    bool TemCampo(const QString& campo) const override;
    QVariant Valor(int linha, const QString& campo) const override;

private:
    const GradeDados* m_grade = nullptr;
};
