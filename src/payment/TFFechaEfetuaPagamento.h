#pragma once

#include "Util/Tela.h"

#include <QColor>
#include <QTimer>

// The window that asks the operator to close the cash drawer after a paid sale: a
// panel reading "Enter ou ESC para continuar" that blinks between teal with yellow
// text and black with white text at every tick. Enter, Esc or a click closes it. It
// repeats the amount received and the change, so that they stay in view.
class TFFechaEfetuaPagamento : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Texto READ Texto CONSTANT)
    Q_PROPERTY(QColor CorFundo MEMBER CorFundo NOTIFY Alterada)
    Q_PROPERTY(QColor CorTexto MEMBER CorTexto NOTIFY Alterada)
    Q_PROPERTY(QString TotalRecebido MEMBER TotalRecebido NOTIFY Alterada)
    Q_PROPERTY(QString Troco MEMBER Troco NOTIFY Alterada)
public:
    static constexpr int IntervaloPisca = 500; // ms

    explicit TFFechaEfetuaPagamento(QObject* pai = nullptr);

    QString Texto() const { return "Enter ou ESC para continuar"; }
    // Starts the blinking.
    void FormShow();
    // One timer tick: the panel swaps its colours.
    void Pisca();
    void Clique();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    QColor CorFundo;
    QColor CorTexto;
    // The amounts the cashier reads while closing the drawer (formatted as on the
    // payment screen); empty: not shown.
    QString TotalRecebido;
    QString Troco;
    QTimer Timer1;
};
