#pragma once

#include "Util/TelaDialogo.h"

class TNfeDestinatarioVO;

// "Identificação do Cliente". The caller opens it with GetInteracao().AbreTelaModal;
// on mrOk the CPF/CNPJ is valid and PreencheDestinatario copies the customer into the
// sale's recipient (the installment screen reads editNome and editCpfCnpj instead).
class TFIdentificaCliente : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString editIDCliente MEMBER editIDCliente NOTIFY Alterada)
    Q_PROPERTY(QString editNome MEMBER editNome NOTIFY Alterada)
    Q_PROPERTY(QString editCpfCnpj MEMBER editCpfCnpj NOTIFY Alterada)
    Q_PROPERTY(QString Edit1 MEMBER Edit1 NOTIFY Alterada)
    Q_PROPERTY(QString editEndereco MEMBER editEndereco NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Identificação do Cliente";

    explicit TFIdentificaCliente(QObject* pai = nullptr);

    // True when opened from the installment screen: the customer search then checks
    // the document and fills the sale's recipient itself.
    bool DoParcelamento = false;

    QString editIDCliente; // "ID"
    QString editNome;      // "Nome:"
    QString editCpfCnpj;   // "CPF/CNPJ:"
    QString Edit1;         // "RG/IE:"
    QString editEndereco;  // "Endereço:"

    // Leaving "CPF/CNPJ:" with text: the customer of that document fills "ID" and "Nome:".
    void SaiCpfCnpj();
    // Enter in "CPF/CNPJ:": on to "RG/IE:" with text, the customer search when empty.
    void EnterCpfCnpj();
    // F11 / "Localizar (F2)": the customer search fills the fields.
    void Localizar();
    // F12 / "Confirmar (F12)": refuses an invalid CPF/CNPJ and stays; else closes.
    void Confirma() override;
    // F11 searches; F12 and Esc as in every dialog.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    // The "ID" field as a number (points dropped, empty is 0).
    int IdCliente() const;
    // The confirmed customer into the sale's recipient: ID, name, document and RG/IE.
    void PreencheDestinatario(TNfeDestinatarioVO& destinatario) const;
};
