#pragma once

#include "payment/DialogoTEF.h"

// The TEF client's field prompt: one edit box with "&OK", "Cancel" and, when the client
// allows it, "Voltar". The characters typed arrive one by one (Digita, Apaga) and are
// kept as the value; Texto is what the box shows: the value through the mask ('@' takes a
// typed character), "R$ " and the value read as cents for money, '*' per character when
// hidden. Keys beyond TamanhoMaximo or not of the field's kind are ignored. OK checks the
// length limits ("Aviso do sistema") and stays open when they are not met; the answer is
// then in Resposta (money: its digits).
class TFormObtemCampo : public DialogoTEF {
    Q_OBJECT
    Q_PROPERTY(QString Texto READ Texto NOTIFY Alterada)
    Q_PROPERTY(bool SomenteLeitura READ SomenteLeitura NOTIFY Alterada)
public:
    enum class TipoCampo { Texto, Numerico, Decimal, Dinheiro, Maiusculas, AlfaNumerico, SomenteLeitura };

    explicit TFormObtemCampo(QObject* pai = nullptr);

    // The kind of a client's field definition (its kind number and capture mask).
    static TipoCampo TipoDaDefinicao(int tipo, const QString& mascara);

    // Starts the box with a value (filtered like typed characters).
    void DefineValor(const QString& valor);
    void Digita(QChar caractere);
    void Apaga();
    void OK() override;

    QString Texto() const;
    QString Valor() const { return m_valor; }
    bool SomenteLeitura() const { return Tipo == TipoCampo::SomenteLeitura; }

    TipoCampo Tipo = TipoCampo::Texto;
    QString Mascara;
    int TamanhoMinimo = 0;
    int TamanhoMaximo = 0; // 0: no limit
    bool Oculto = false;
    QString Resposta;

protected:
    bool TeclaDoDialogo(int tecla) override;

private:
    bool Aceita(QChar caractere) const;
    // Amounts are shown by their own rule; a decimal field has its comma typed.
    bool UsaMascara() const {
        return Mascara.contains('@') && Tipo != TipoCampo::Dinheiro && Tipo != TipoCampo::Decimal;
    }
    QString ComMascara(const QString& valor) const;

    QString m_valor;
};
