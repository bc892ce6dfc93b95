#pragma once

#include "platform/sat/CFe.h"

// Cancellation of the last CF-e: the data entry names the key being cancelled;
// the authorised cancellation has a key and number of its own.
class CFeCanc {
public:
    struct InfCFe {
        QString Id;     // "CFe" + 44 digits of the cancellation
        QString chCanc; // "CFe" + 44 digits of the cancelled sale
        QString versao;
    };

    InfCFe infCFe;
    QDate dEmi; // date and time of the cancelled sale
    QTime hEmi;
    CFe::Ide ide; // dEmi/hEmi here are the cancellation's
    CFe::Emit emitente;
    CFe::Dest dest;
    double vCFe = 0; // the cancelled amount
    QList<CFe::ObsFisco> obsFisco;
    QByteArray XMLOriginal;

    void Clear();
    // Fills the data entry from an issued sale: its key, the software house, signature and checkout.
    void DoCFe(const CFe& cfe);
    QByteArray GerarXML() const;
    void LerXML(const QByteArray& xml);

    QString Chave() const;
    QString DadosQRCode() const;
};
