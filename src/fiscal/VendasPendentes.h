#pragma once

#include <QString>
#include <functional>

class TFCaixa;

// Sales left without a fiscal document, or with one issued offline, are loaded back onto
// the sale screen with their stored payments and issued again.
class VendasPendentes {
public:
    explicit VendasPendentes(TFCaixa& caixa) : m_caixa(caixa) {}

    // Sends every offline NFC-e (CONTINGENCIA "SIM", STATUS_NOTA 3) in CFE order, then opens
    // the sales list (through AbreListaVendas).
    void VerificaVendasPendetes();
    // Issues every sale that never got a document (STATUS_NOTA 0, CFE 0), with or without the
    // key of a note built for it.
    void VerificaVendasRejeitadas();
    // Issues the sale of IdVendaSelecionada (the device module's choice in the sales list).
    void RecriaXMLSefaz();

    // The loading common to the three: the sale with this ID rebuilt on the screen, with its
    // stored payments in its payment list, discount or surcharge from the payments' sum.
    // False when the sale is not found or has no payment to issue with.
    bool CarregaVenda(int idVenda, const QString& textoStatus, bool ajustaPeloTotalGravado = false);

    int EsperaEntreVendasMs = 500;
    // Opens the sales list modally (the screen wires it; unset: nothing opens).
    std::function<void()> AbreListaVendas;

private:
    void Emite(bool gravaPagamentos);

    TFCaixa& m_caixa;
    double m_somaPagamentos = 0;
};
