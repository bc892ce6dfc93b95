#pragma once

#include "balanca/Balanca.h"
#include "leitor/LeitorSerial.h"
#include "posprinter/ImpressoraPos.h"
#include "sat/SAT.h"

#include <QDate>
#include <QObject>
#include <QString>

// The device-and-service data module. Start-up calls DataModuleCreate once.
class TFDataModule : public QObject {
    Q_OBJECT
public:
    TFDataModule() = default;

    // Computes SenhaADM for today and tidies the maker's updater copies.
    void DataModuleCreate();

    // The daily administrator password: prefix + the digits of N × multiplier, N being
    // the day and month written DDMM and read as an integer (5 March gives 503).
    static QString CalculaSenhaADM(const QDate& dia, const QString& prefixo, qint64 multiplicador);
    // Prefix and multiplier come from "Conexao.ini", section "Administrador".
    static QString PrefixoSenhaADM();
    static qint64 MultiplicadorSenhaADM();

    // Ends the updater copies "CorvantiUpdateQv[1-9].exe" that are running and deletes
    // them, then starts "QvUpdatePDV.exe" when it exists and is not running. Errors are
    // logged and swallowed.
    void HigieneAtualizador();

    // The shared devices.
    PosPrinter::ImpressoraPos ACBrPosPrinter1;
    SAT ACBrSAT1;
    Balanca ACBrBAL1;
    LeitorSerial ACBrLCB1;

    QString SenhaADM;
    bool Catraca = false;
    bool UsarMesaComoComanda = false;
    QString ModeloCatraca; // "ctHenry" or "ctBlantech"
};
