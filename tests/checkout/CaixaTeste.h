#pragma once

#include "checkout/VendaComum.h" // first: see there

#include "AmbienteTeste.h"
#include "checkout/TFCaixa.h"

#include <QSqlDatabase>

// The demo store with an open cash session and the sale screen idle on it.
class CaixaTeste : public TesteComDemo {
protected:
    void SetUp() override;

    // Types a line into the code line and presses Enter.
    void Digita(const QString& linha);
    // The product's price in the local table.
    void Preco(const QString& gtin, double valor);
    // A scripted answer for a modal screen of class T.
    template <class T> void Responde(std::function<int(T&)> resposta) {
        ambiente.interacao.telas[T::staticMetaObject.className()] = [resposta](QObject& tela) {
            return resposta(static_cast<T&>(tela));
        };
    }

    TNfeCabecalhoVO& Venda() { return *GetSessao().VendaAtual; }
    int ContaItensGravados();
    QString UltimaMensagem() const { return ambiente.interacao.UltimaMensagem(); }

    std::unique_ptr<TFCaixa> caixa;
};
