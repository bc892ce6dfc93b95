#pragma once

#include "Util/TelaDialogo.h"

#include <QList>

// "Juntar Mesas": moves every open line of the listed tables onto one table. In the
// map's mode each Enter collects a number, the first one also being the destination.
class TFrmJuntarMesas : public TelaDialogo {
    Q_OBJECT
    Q_PROPERTY(QString Mesas MEMBER Mesas NOTIFY Alterada)
    Q_PROPERTY(QString ParaMesa MEMBER ParaMesa NOTIFY Alterada)
public:
    enum class Modo { Mapa, Pedido };
    static constexpr const char* Caption = "Juntar Mesas";

    explicit TFrmJuntarMesas(Modo modo, QObject* pai = nullptr);

    // Enter in "Informe as Mesas Separadas por '/'" (map mode).
    void MesasEnter();
    // "Juntar Mesas".
    void Juntar();

    Modo modo;
    QString Legenda, Rotulo;
    QString Mesas;    // typed text
    QString ParaMesa; // "Para a Mesa:"
    QList<int> Coletadas;

    bool Juntou = false;
    int Destino = 0;
};
