#pragma once

#include "Util/TelaDialogo.h"

#include <QList>

// "Transfere Mesa": the whole table, or only the chosen lines when TRANSFCOMPLETO is
// "NAO", goes to another table.
class TFrmTransfere : public TelaDialogo {
    Q_OBJECT
    Q_PROPERTY(QString DaMesa MEMBER DaMesa NOTIFY Alterada)
    Q_PROPERTY(QString ParaMesa MEMBER ParaMesa NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Transfere Mesa";

    explicit TFrmTransfere(int origem, QList<int> selecionadas = {}, QObject* pai = nullptr);

    // "Concluir".
    void Concluir();

    QString DaMesa, ParaMesa;
    QList<int> Selecionadas; // lines marked SEL="S" on the order screen
    bool Transferiu = false;
};
