#pragma once

#include "Util/Tela.h"

// Base of the dialogs: Esc cancels, and every focus request is counted, so the
// view moves the focus when asked even to the control the view-model named last.
class TelaDialogo : public Tela {
    Q_OBJECT
    Q_PROPERTY(int PedidosFoco READ PedidosFoco NOTIFY Alterada)
public:
    using Tela::Tela;

    int PedidosFoco() const { return m_pedidos; }

    // "Cancela (ESC)": closes with mrCancel.
    virtual void Cancela() { Fecha(mrCancel); }
    // Esc; a dialog with more keys handles its own and passes the others here.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

protected:
    void PedeFoco(const QString& controle) {
        ++m_pedidos;
        DefineFoco(controle);
    }
    // Up or Down sends the focus to the grid; false for any other key.
    bool SetaParaGrade(int tecla);

private:
    int m_pedidos = 0;
};

// A dialog confirmed with F12 or its button "Confirmar (F12)".
class TelaConfirmacao : public TelaDialogo {
    Q_OBJECT
public:
    using TelaDialogo::TelaDialogo;

    // F12.
    virtual void Confirma() = 0;
    // The button "Confirmar (F12)": the same as F12 unless the dialog says otherwise.
    virtual void ConfirmarClick() { Confirma(); }
    // F12 and Esc.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;
};
