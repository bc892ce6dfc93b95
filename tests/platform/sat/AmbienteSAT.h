#pragma once

#include "platform/sat/SAT.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

// Test identifiers: the development kit's software house and taxpayer.
inline const QString CNPJSoftware = QString::fromLatin1(HomologacaoSAT::CNPJSoftwareHouse);
inline const QString CNPJEmitente = QString::fromLatin1(HomologacaoSAT::CNPJEmitente);
inline const QString IEEmitente = QString::fromLatin1(HomologacaoSAT::IEEmitente);
inline const QString SignAC = QString::fromLatin1(HomologacaoSAT::signAC);

// A SAT configured for the emulator library, with the emulator's state in a fresh folder.
class AmbienteSAT : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    void AtivaEAssocia();
    void DefineRelogio(const QString& dataHora); // AAAAMMDDHHMMSS, empty = system clock

    QTemporaryDir pasta;
    QString codigoAtivacao = QStringLiteral("codigo-123");
    SAT sat;
};

// The sale used across the tests (values worked out by hand in the tests):
// three items, a discount on the subtotal, a buyer, two payments.
void MontaVendaExemplo(CFe& cfe);
void AdicionaItemSimples(CFe& cfe, const QString& xProd, double qCom, double vUnCom);

// XMLDSig of an authorised CF-e: the digest of infCFe and the RSA signature of
// SignedInfo, checked with the certificate the document carries. Empty when valid.
QString ConfereAssinaturaXml(const QByteArray& xml);
// assinaturaQRCODE over the first four fields of the QR data, with the same certificate.
bool ConfereAssinaturaQRCode(const QByteArray& xml, const QString& dadosQRCode);
