#pragma once

#include "Util/Tela.h"

#include <QTimer>

// "Atenção": a message for the TEF client with an "OK" button; with a time above 0 it
// closes by itself once that time has passed.
class TFormExibeMensagem : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Mensagem MEMBER Mensagem NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Atenção";

    TFormExibeMensagem(const QString& mensagem, int milissegundos, QObject* pai = nullptr);

    // Closes the status window and starts the timer.
    void FormShow();
    void OK() { Fecha(mrOk); }
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    QString Mensagem;
    int Tempo = 0;

private:
    QTimer m_relogio;
};
