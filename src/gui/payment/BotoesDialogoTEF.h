#pragma once

#include <QString>

class DialogoTEF;
class QHBoxLayout;
class QWidget;

// The buttons of a TEF client dialog, at the right: "&OK", the cancel button with its
// caption, and "Voltar" when the client allows it; none of them takes Enter for itself.
QHBoxLayout* BotoesDialogoTEF(QWidget& janela, DialogoTEF& tela, const QString& cancelar);
