/*
 * Runs the blinking "close the drawer" window. The timer started by FormShow drives Pisca, which
 * flips the colours, and the timer stops when the window closes. Enter, Esc or a click all close
 * the window with mrOk.
 */
#include "payment/TFFechaEfetuaPagamento.h"

namespace {
const QColor Teal(0, 128, 128);
}

TFFechaEfetuaPagamento::TFFechaEfetuaPagamento(QObject* pai)
    : Tela(pai), CorFundo(Teal), CorTexto(Qt::yellow) {
    Timer1.setInterval(IntervaloPisca);
    connect(&Timer1, &QTimer::timeout, this, &TFFechaEfetuaPagamento::Pisca);
    // Stops the timer on close, so that Pisca never repaints a window that has already closed.
    connect(this, &Tela::Fechada, &Timer1, &QTimer::stop);
}

void TFFechaEfetuaPagamento::FormShow() {
    Timer1.start();
}

void TFFechaEfetuaPagamento::Pisca() {
    // The current background decides the next state, so each tick alternates between the two
    // colour pairs.
    const bool teal = CorFundo == Teal;
    CorFundo = teal ? QColor(Qt::black) : Teal;
    CorTexto = teal ? QColor(Qt::white) : QColor(Qt::yellow);
    emit Alterada();
}

void TFFechaEfetuaPagamento::Clique() {
    Fecha(mrOk);
}

bool TFFechaEfetuaPagamento::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    if (tecla != Qt::Key_Return && tecla != Qt::Key_Enter && tecla != Qt::Key_Escape)
        return false;
    Fecha(mrOk);
    return true;
}
