#pragma once

#include "Util/TelaDialogo.h"
#include "checkout/dialogos/GradePesquisa.h"

// "Pesquisa de cliente" over the local customers. The caller sets Origem, opens it
// with GetInteracao().AbreTelaModal and, when the result is mrOk, reads the chosen
// customer in Id, Nome, CpfCnpj, InscricaoEstadual and Endereco. From the
// installment screen the sale's recipient (VendaAtual) is also filled here.
class TFImportaCliente : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString EditLocaliza READ EditLocaliza WRITE DefineLocaliza NOTIFY Alterada)
    Q_PROPERTY(int LinhaAtual READ LinhaAtual WRITE DefineLinhaAtual NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Pesquisa de cliente";
    enum class OrigemPesquisa { IdentificaCliente, Parcelamento };

    explicit TFImportaCliente(QObject* pai = nullptr);

    // "Pesquisa de Clientes" of the installment screen: opens the search from there
    // and gives the chosen customer's name and CPF/CNPJ; false when none was taken.
    static bool PesquisaParaParcelamento(QString& nome, QString& cpfCnpj);

    OrigemPesquisa Origem = OrigemPesquisa::IdentificaCliente;

    GradePesquisa Grade;
    QString EditLocaliza() const { return m_localiza; }
    // Typing in the search box: from the second character on every change searches.
    void DefineLocaliza(const QString& texto);
    int LinhaAtual() const { return m_linha; }
    void DefineLinhaAtual(int linha);

    // Fills the list: customers whose name contains the search text, by name.
    void Localiza();
    // The search button and Enter/Up/Down in the search box.
    void BotaoLocalizaClick();
    void EnterLocaliza();
    // "Confirmar (F12)", F12 and Enter in the grid; the dialog closes in every case.
    void Confirma() override;
    // F2 searches, Up and Down go to the grid; F12 and Esc as in every dialog.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    // The chosen customer.
    int Id = 0;
    QString Nome;
    QString CpfCnpj;
    QString InscricaoEstadual;
    QString Endereco; // LOGRADOURO / NUMERO / BAIRRO

private:
    bool TomaCliente();

    QString m_localiza;
    int m_linha = -1;
};
