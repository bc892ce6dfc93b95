#pragma once

#include "Util/Tela.h"

#include <QStandardItemModel>

struct GradeDados;

// The column chooser "Colunas": the grid's column titles, each ticked when the
// column is visible. OK keeps the ticks for the caller to apply; Esc cancels.
class TFrmColunas : public Tela {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Colunas";

    explicit TFrmColunas(const GradeDados& grade, QObject* pai = nullptr);

    // One checkable row per column, in the grid's order.
    QStandardItemModel& Colunas() { return m_colunas; }
    bool Marcada(int coluna) const;
    void Marca(int coluna, bool marcada);

    void Confirma() { Fecha(mrOk); }
    void Cancela() { Fecha(mrCancel); }

    // Enter confirms, Esc cancels.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

private:
    QStandardItemModel m_colunas;
};
