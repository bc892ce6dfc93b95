#pragma once

// Two exchange folders in a temporary folder, the TEF client simulator running on them
// with a script, and a component configured on them that records what it tells and prints.

#include "platform/tef/ComponenteTEF.h"

#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

class AmbienteTEF : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Starts the simulator with these script lines; waits until it is ready.
    void IniciaSimulador(const QStringList& roteiro = {});
    void ParaSimulador();
    // The component configured on the folders, its events recorded below.
    void Configura(tef::ComponenteTEF& componente);
    // The simulator's transactions: NSU -> state.
    QMap<QString, QString> EstadosSimulador() const;
    QStringList Estados() const { return EstadosSimulador().values(); }

    QTemporaryDir pasta;
    QString req, resp, diario, estado;
    QProcess simulador;
    tef::ComponenteTEF tef;
    QStringList mensagens;
    QList<QPair<int, QStringList>> vias;
    QStringList qrCodes;
};
