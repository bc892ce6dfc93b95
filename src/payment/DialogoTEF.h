#pragma once

#include "Util/Tela.h"

// What the TEF client's dialogs share: a title, "&OK", a cancel button and, when the client
// allows it, "Voltar" (ModalResult mrVoltar). Esc cancels and Enter confirms; other keys
// go to the dialog's own TeclaDoDialogo.
class DialogoTEF : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Titulo MEMBER Titulo NOTIFY Alterada)
    Q_PROPERTY(bool BotaoVoltar MEMBER BotaoVoltar NOTIFY Alterada)
public:
    static constexpr const char* TituloPadrao = "Informar Operador";
    static constexpr int mrVoltar = 3;

    using Tela::Tela;

    virtual void OK() = 0;
    void Cancelar() { Fecha(mrCancel); }
    void Voltar();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    QString Titulo = TituloPadrao;
    bool BotaoVoltar = true;

protected:
    virtual bool TeclaDoDialogo(int tecla) = 0;
};
