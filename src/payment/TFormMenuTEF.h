#pragma once

#include "Util/Tela.h"

#include <QStringList>

// The TEF client's option menu: a list of options with "&OK", "Cancelar" and, when the
// client allows it, "Voltar". OK (ModalResult mrOk) leaves the chosen option in
// ItemSelecionado (0 first); "Cancelar" or Esc cancels; "Voltar" closes with mrVoltar.
// With UsaTeclasAtalho a digit key selects the option that begins with it ("1 - ...").
class TFormMenuTEF : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Titulo MEMBER Titulo NOTIFY Alterada)
    Q_PROPERTY(QStringList Opcoes MEMBER Opcoes NOTIFY Alterada)
    Q_PROPERTY(int ItemSelecionado MEMBER ItemSelecionado NOTIFY Alterada)
    Q_PROPERTY(bool BotaoVoltar MEMBER BotaoVoltar NOTIFY Alterada)
public:
    static constexpr const char* TituloPadrao = "Informar Operador";
    static constexpr int mrVoltar = 3;

    explicit TFormMenuTEF(QObject* pai = nullptr);

    void Seleciona(int item);
    void OK();
    void Cancelar() { Fecha(mrCancel); }
    void Voltar();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    QString Titulo = TituloPadrao;
    QStringList Opcoes;
    int ItemSelecionado = 0;
    bool UsaTeclasAtalho = false;
    bool BotaoVoltar = true;
};
