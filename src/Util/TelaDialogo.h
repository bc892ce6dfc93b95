#pragma once

#include "Util/Tela.h"

// Base of the sale's dialogs: every focus request is counted, so the view moves
// the focus when asked even to the control the view-model named last.
class TelaDialogo : public Tela {
    Q_OBJECT
    Q_PROPERTY(int PedidosFoco READ PedidosFoco NOTIFY Alterada)
public:
    using Tela::Tela;

    int PedidosFoco() const { return m_pedidos; }

protected:
    void PedeFoco(const QString& controle) {
        ++m_pedidos;
        DefineFoco(controle);
    }

private:
    int m_pedidos = 0;
};
