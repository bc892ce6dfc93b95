#pragma once

#include "Util/TelaDialogo.h"
#include "config/TabelaMemoria.h"

#include <QList>
#include <QPair>
#include <QString>

// "Lançar Antecipação de Pagamento": advances paid on an open table (TBANTECIPADO),
// which the table check subtracts.
class TFrmAdiantamento : public TelaDialogo {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Lançar Antecipação de Pagamento";
    explicit TFrmAdiantamento(int mesa, QObject* pai = nullptr);

    // The payment forms and the table's advances.
    void FormShow();
    void Carrega();
    // Refuses an empty name, a value of 0, no payment form, or more than the table
    // still owes; otherwise stores the advance.
    bool Adiciona();
    // Delete on a row of the grid.
    void Exclui(int linha);

    const int Mesa;
    QString EditNome, EditValor = "0,00";
    QList<QPair<int, QString>> Formas; // ID, DESCRICAO
    int FormaEscolhida = -1;
    TabelaMemoria Lancamentos;
    double Total = 0;
    QString labelTotal, Rodape;
};
