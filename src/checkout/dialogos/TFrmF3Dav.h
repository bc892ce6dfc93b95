#pragma once

#include "Util/TelaDialogo.h"
#include "checkout/dialogos/GradePesquisa.h"

// "Listagem de DAV(s) não emitidos": today's pending pre-sales. The caller calls
// FormShow, opens it with GetInteracao().AbreTelaModal and, on mrOk, loads DAV
// (one number, or several joined by "|") with CarregaDAV.
class TFrmF3Dav : public TelaDialogo {
    Q_OBJECT
    Q_PROPERTY(QString NumeroDAV READ NumeroDAV WRITE DefineNumeroDAV NOTIFY Alterada)
    Q_PROPERTY(int LinhaAtual READ LinhaAtual WRITE DefineLinhaAtual NOTIFY Alterada)
    Q_PROPERTY(QString PanelRegistros MEMBER PanelRegistros NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Listagem de DAV(s) não emitidos";

    explicit TFrmF3Dav(QObject* pai = nullptr);

    GradePesquisa Grade;
    QString PanelRegistros;

    // "Nº do DAV".
    QString NumeroDAV() const { return m_numero; }
    void DefineNumeroDAV(const QString& numero);
    int LinhaAtual() const { return m_linha; }
    // Moving in the grid copies the row's number into "Nº do DAV".
    void DefineLinhaAtual(int linha);

    // Lists today's pending pre-sales and focuses "Nº do DAV".
    void FormShow();
    // Enter in the field, the grid or the button: checks the number and closes.
    void Carrega();
    // Enter loads, Up and Down go to the grid, Esc cancels.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    // The pre-sale text for CarregaDAV.
    QString DAV;

private:
    QString m_numero;
    int m_linha = -1;
};
