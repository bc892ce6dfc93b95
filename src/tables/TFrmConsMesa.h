#pragma once

#include "Util/TelaDialogo.h"
#include "config/TabelaMemoria.h"

// "Mapa Geral": the open tables, the comandas and the digital menu's pending
// tables, one grid per tab, each with its footer "N - Registros Encontrados...".
class TFrmConsMesa : public TelaDialogo {
    Q_OBJECT
    Q_PROPERTY(int Aba MEMBER Aba NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Mapa Geral";
    enum { AbaMesa = 0, AbaComanda = 1, AbaCardapio = 2 };

    explicit TFrmConsMesa(QObject* pai = nullptr);

    // Loads the three tabs.
    void FormShow();
    void CarregaMesas();
    void CarregaComandas();
    void CarregaCardapio();
    // Double click on a row of the first two tabs: closes and names that row's table.
    void Escolhe(int aba, int linha);
    // Delete on the digital menu tab: asks, then deletes that table's pending lines.
    void ExcluiPendente(int linha);
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    static QString Rodape(int registros) {
        return QString::number(registros) + " - Registros Encontrados...";
    }

    int Aba = AbaMesa;
    int LinhaAtual = -1; // current row of the tab shown
    TabelaMemoria Mesa, Comanda, Cardapio;
    int MesaEscolhida = 0;
};
