#pragma once

#include "Util/Tela.h"

#include <QList>
#include <QString>
#include <functional>

// "Menu Principal": the checkout's function menu, one panel per function with its
// key (F1..F12); Esc or "Sair (Esc)" closes. Functions guarded by a right (MF6 to
// MF11) ask for a manager who holds it when the operator does not.
class TFrmFuncoes : public Tela {
    Q_OBJECT
public:
    static constexpr const char* Caption = "Menu Principal";

    struct Painel {
        int tecla;
        QString texto;
    };

    explicit TFrmFuncoes(QObject* pai = nullptr);

    // The panels in key order.
    static const QList<Painel>& Paineis();

    // Runs the function of a panel's key (a click on the panel does the same).
    void Executa(int tecla);
    void Sair() { Fecha(mrCancel); }
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    // Called after "Abrir Movimento" opened a session and after "Fechar Movimento" closed
    // it: the sale screen's idle layout.
    std::function<void()> TelaPadrao;
    // "Abrir Gaveta": the checkout opens its drawer (as Ctrl+G does).
    std::function<void()> AbreGaveta;

private:
    void AbrirMovimento();
    void FecharMovimento();
    void ConsultarMovimentosFechados();
    // Runs one of the SAT commands; it shows the device's answer itself.
    void FuncaoSAT(const char* direito, bool (*comando)());
    void GerenciamentoTEF();
    void AbrirGaveta();
    void AtivarModoOffline();
};
