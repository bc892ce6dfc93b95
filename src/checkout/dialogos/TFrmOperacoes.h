#pragma once

#include "Util/TelaDialogo.h"

#include <QList>
#include <QStringList>

// "Menu Operações" (F3 of the sale screen). The caller opens it with
// GetInteracao().AbreTelaModal; afterwards, when DAVs is not empty, it loads it
// with CarregaDAV and keeps PreVendasAgrupadas (the batch picked, empty for a
// single pre-sale) for the issuing of the document.
class TFrmOperacoes : public TelaDialogo {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Menu Operações";

    struct Entrada {
        int tecla;
        QString rotulo; // key and caption as the panel shows them
    };
    static const QList<Entrada>& Entradas();

    explicit TFrmOperacoes(QObject* pai = nullptr);

    // F1 "Carregar pré-venda": the pre-sale list; closes the menu.
    void CarregarPreVenda();
    // F2 "Carregar Davs em lote": the batch loader; closes the menu.
    void CarregarDavsEmLote();
    // Runs the entry of a key (F1, F2) or closes (Esc).
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    // What the sale screen loads with CarregaDAV, and the batch of pre-sales it came from.
    QString DAVs;
    QList<int> PreVendasAgrupadas;
};
