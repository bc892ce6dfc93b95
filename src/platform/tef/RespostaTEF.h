#pragma once

// An approved or refused answer of the TEF client to a CRT/CHQ/CNC, read from its
// response file.

#include "ArquivoTEF.h"

namespace tef {

struct RespostaTEF {
    explicit RespostaTEF(ArquivoTEF arquivo = {});

    ArquivoTEF Arquivo;

    QString Header() const { return Arquivo.Valor(0); }
    qlonglong ID() const;
    bool Aprovada() const { return Arquivo.Valor(9).trimmed() == QLatin1String("0"); }
    qlonglong ValorTotal() const; // cents (003-000, "260,70" read as 26070)
    QString Rede() const { return Arquivo.Valor(10).trimmed(); }
    int TipoTransacao() const { return Arquivo.Valor(11).trimmed().toInt(); }
    QString NSU() const { return Arquivo.Valor(12).trimmed(); }
    QString CodigoAutorizacao() const { return Arquivo.Valor(13).trimmed(); }
    // Host date and time as "DD/MM/AAAA HH:NN:SS" from 022/023, else as 015 (DDMMhhmmss) came.
    QString DataHora() const;
    QString Finalizacao() const { return Arquivo.Valor(27).trimmed(); }
    int Parcelas() const { return Arquivo.Valor(18).trimmed().toInt(); }
    QString TextoEspecialOperador() const { return Arquivo.Valor(30).trimmed(); }
    QString NomeAdministradora() const { return Arquivo.Valor(40).trimmed(); }
    // "C" for credit (10 to 12), "D" for debit (20 to 25), empty otherwise; 731 when 011 is absent.
    QString DebitoOuCredito() const;
    // 729-000 = 2, or absent with receipts: the client waits for CNF or NCN.
    bool PrecisaConfirmacao() const;
    // The copies to print, chosen among the full, customer and merchant receipts by 737.
    QStringList ViaCliente() const;
    QStringList ViaEstabelecimento() const;
};

} // namespace tef
