#pragma once

#include "Util/Tela.h"

#include <QStringList>

// "Informações do Cartão / PIX": the card data of a payment typed by hand from the
// payment slip. Built with the payment type's name and a preset authorisation code;
// "Salvar" (ModalResult mrOk) leaves the chosen brand in Bandeira and the code in
// edtCaut, "Fechar" or Esc cancels.
class TFrminfoCartao : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Bandeira MEMBER Bandeira NOTIFY Alterada)
    Q_PROPERTY(QString edtCaut MEMBER edtCaut NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Informações do Cartão / PIX";
    static constexpr const char* Titulo = "Informe os dados da transação";

    TFrminfoCartao(const QString& tipoPagamento, const QString& codigoAutorizacao, QObject* pai = nullptr);

    static const QStringList& Bandeiras();
    // The first brand whose name contains the payment type's name, else "VISA".
    static QString BandeiraDoTipo(const QString& tipoPagamento);

    void Salvar();
    void Fechar();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    QString Bandeira;
    QString edtCaut;
};
