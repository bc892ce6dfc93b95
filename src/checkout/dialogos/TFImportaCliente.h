#pragma once

#include "checkout/dialogos/TelaPesquisa.h"

// "Pesquisa de cliente" over the local customers. The caller sets Origem, opens it
// with GetInteracao().AbreTelaModal and, when the result is mrOk, reads the chosen
// customer in Id, Nome, CpfCnpj, InscricaoEstadual and Endereco. From the
// installment screen the sale's recipient (VendaAtual) is also filled here.
class TFImportaCliente : public TelaPesquisa {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Pesquisa de cliente";
    enum class OrigemPesquisa { IdentificaCliente, Parcelamento };

    explicit TFImportaCliente(QObject* pai = nullptr);

    // "Pesquisa de Clientes" of the installment screen: opens the search from there
    // and gives the chosen customer's name and CPF/CNPJ; false when none was taken.
    static bool PesquisaParaParcelamento(QString& nome, QString& cpfCnpj);

    OrigemPesquisa Origem = OrigemPesquisa::IdentificaCliente;

    // Fills the list: customers whose name contains the search text, by name.
    void Localiza() override;
    // "Confirmar (F12)", F12 and Enter in the grid; the dialog closes in every case.
    void Confirma() override;

    // The chosen customer.
    int Id = 0;
    QString Nome;
    QString CpfCnpj;
    QString InscricaoEstadual;
    QString Endereco; // LOGRADOURO / NUMERO / BAIRRO

protected:
    // Typing in the search box: from the second character on every change searches.
    void LocalizaAlterada() override;

private:
    bool TomaCliente();
};
