#pragma once

#include "AmbienteTeste.h"
#include "persistence/vo/TNfeCabecalhoVO.h"

#include <QTemporaryDir>
#include <memory>

// The operator "caixa" at the checkout, with the session's two layers.
void EntraOperadorCaixa();
// In a child process started by a test on its installation (already set as the context's
// folder): both databases connected and the operator "caixa" at the checkout.
void EntraNoCaixaDoPai();

class SAT;
class SefazLocal;

// The demo installation selling through the SAT emulator: the configuration row points at
// the emulator library and at a printer file, an operator is logged in, and the
// emulator's state lives in a folder of its own.
class AmbienteFiscal : public TesteComDemo {
public:
    // Items and payments of a sale live in memory until it is issued.
    static TNfeDetalheVO& AdicionaItem(TNfeCabecalhoVO& venda, const QString& gtin, const QString& nome,
                                       double quantidade, double unitario);
    static void AdicionaPagamento(TNfeCabecalhoVO& venda, int idTipo, double valor);

protected:
    void SetUp() override;

    SAT& Sat();
    // Configures, then activates the emulator and associates the AC signature.
    void PreparaSAT();
    // A stored sale (header only) numbered `numero`, with its total.
    std::unique_ptr<TNfeCabecalhoVO> NovaVenda(const QString& numero, double total);
    void Configura(const QString& coluna, const QVariant& valor);
    // The store issues NFC-e through `sefaz` with an A1 its authority issued to `cnpj`, and has
    // its XML database.
    void PreparaNFCe(SefazLocal& sefaz, const QString& cnpj);
    // Starts the local SEFAZ (`sefaz`) in a folder of its own, the store issuing NFC-e through
    // it with an A1 of the demo's CNPJ, and the clock at the machine's time.
    void IniciaNFCe();

    QString ArquivoImpressora() const;
    QByteArray Impresso() const;
    QVariant Local(const QString& sql, const QVariantList& valores = {});

    QTemporaryDir pastaSAT;
    QTemporaryDir pastaSefaz;
    std::shared_ptr<SefazLocal> sefaz;
};
