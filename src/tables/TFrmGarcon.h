#pragma once

#include "Util/TelaDialogo.h"

#include <QList>
#include <QPair>

// "Selecione um Garçon": the waiters by nickname; Enter takes the chosen one.
class TFrmGarcon : public TelaDialogo {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Selecione um Garçon";
    using TelaDialogo::TelaDialogo;

    void FormShow();
    void Escolhe(int i);

    QList<QPair<int, QString>> Garcons; // ID, VULGO
    int IdEscolhido = 0;
};
