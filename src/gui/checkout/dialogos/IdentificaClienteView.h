#pragma once

#include "gui/checkout/dialogos/JanelaDialogo.h"

#include <QHash>

class QLineEdit;
class TFIdentificaCliente;

// "Identificação do Cliente": ID, Nome, CPF/CNPJ, RG/IE and Endereço, with
// Confirmar, Cancela and Localizar.
class IdentificaClienteView : public JanelaDialogo {
    Q_OBJECT
public:
    IdentificaClienteView(TFIdentificaCliente& tela, QWidget* pai = nullptr);

protected:
    bool Enter(const QString& controle) override;
    void Atualiza() override;

private:
    QLineEdit* Campo(const char* propriedade, bool somenteLeitura = false);

    TFIdentificaCliente& m_tela;
    QHash<QByteArray, QLineEdit*> m_campos;
};
