#pragma once

#include "platform/sat/RespostaSAT.h"

#include <QList>
#include <QString>
#include <QVariant>

// One call of a SAT function: its parameters in the standard order, named as the
// standard names them (the integrator's file exchange needs the names). The first
// parameter is always numeroSessao. Integers travel as int, texts as QByteArray.
struct ChamadaSAT {
    struct Parametro {
        QString nome;
        QVariant valor;
    };
    FuncaoSAT funcao;
    QList<Parametro> parametros;

    int Inteiro(int i) const { return parametros.at(i).valor.toInt(); }
    QByteArray Texto(int i) const { return parametros.at(i).valor.toByteArray(); }
};

// The way to the device: the manufacturer's library or the MF-e integrator.
// Returns the device's answer text as it came.
class DispositivoSAT {
public:
    virtual ~DispositivoSAT() = default;
    virtual QString Executa(const ChamadaSAT& chamada) = 0;
};
