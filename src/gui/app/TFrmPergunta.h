#pragma once

#include "Util/Interacao.h"

#include <QDialog>

// The question window: paints a JanelaPergunta (title bar, message, OK and
// optional Cancel buttons). Escape answers Cancel.
class TFrmPergunta : public QDialog {
    Q_OBJECT
public:
    explicit TFrmPergunta(const JanelaPergunta& janela, QWidget* pai = nullptr);
};
