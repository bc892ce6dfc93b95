#pragma once

#include "Util/TelaDialogo.h"

#include <QStandardItemModel>
#include <QStringList>

// "Encerra Movimento de Caixa": the closing entries by payment type (stored as
// they are added), the manager's confirmation, the counted cash and the closing
// report. F12 or "Confirmar (F12)" confirms; Esc or "Cancela (ESC)" closes and the
// session stays open.
class TFEncerraMovimento : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString Turno MEMBER Turno NOTIFY Alterada)
    Q_PROPERTY(QString Terminal MEMBER Terminal NOTIFY Alterada)
    Q_PROPERTY(QString Operador MEMBER Operador NOTIFY Alterada)
    Q_PROPERTY(int TipoSelecionado MEMBER TipoSelecionado NOTIFY Alterada)
    Q_PROPERTY(QString Valor MEMBER Valor NOTIFY Alterada)
    Q_PROPERTY(int EntradaSelecionada MEMBER EntradaSelecionada NOTIFY Alterada)
    Q_PROPERTY(QString Total MEMBER Total NOTIFY Alterada)
    Q_PROPERTY(QString LoginGerente MEMBER LoginGerente NOTIFY Alterada)
    Q_PROPERTY(QString Senha MEMBER Senha NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Encerra Movimento de Caixa";

    explicit TFEncerraMovimento(QObject* pai = nullptr);

    // Labels, payment types (the first cash type selected), logins (the first manager or
    // supervisor selected) and the entries of the open session.
    void FormShow();
    // "&Adicionar" and "&Remover".
    void Adicionar();
    void Remover();
    // Leaving "&Valor": with 0 the manager's login is next.
    void SaiValor();
    // Enter: the type goes to the value; a value adds the entry, an empty or zero value
    // goes to the manager's login; the login goes to the password, which confirms.
    // True when used.
    bool Enter(const QString& controle);
    void Confirma() override;

    QString Turno, Terminal, Operador;
    QStringList TiposPagamento;
    int TipoSelecionado = 0;
    QString Valor;
    // The session's closing entries: ID, type of payment, value.
    QStandardItemModel Entradas;
    int EntradaSelecionada = -1;
    QString Total;
    QStringList Logins;
    QString LoginGerente;
    QString Senha;

private:
    void Atualiza();
    bool ConfereSenhas();
    bool PedeValorInformado(double& informado);
    void Encerra(double informado);
};
