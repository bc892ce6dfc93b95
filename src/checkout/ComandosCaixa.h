#pragma once

#include <QList>
#include <QObject>
#include <QPair>
#include <QString>
#include <QTimer>

class TFCaixa;

// The commands of the sale screen: its keys, the panel of function buttons, the
// footer and the clock.
class ComandosCaixa : public QObject {
    Q_OBJECT
public:
    explicit ComandosCaixa(TFCaixa& caixa);

    // The captions of the panel of function buttons, in order, and their keys.
    static const QList<QPair<QString, int>>& BotoesFuncao();

    // Fills the window caption, the footer and the idle totals, and starts the clock.
    void FormShow();
    // The footer clock: time and long date.
    void AtualizaRelogio();
    // F12: leave the program after confirmation (not while a sale has items).
    void SairDoSistema();

    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores);

private:
    TFCaixa& m_caixa;
    QTimer m_relogio;
};
