#pragma once

#include <QDialog>

class QListWidget;
class TFormMenuTEF;

// The TEF client's option menu, bound to TFormMenuTEF.
class MenuTEFView : public QDialog {
    Q_OBJECT
public:
    explicit MenuTEFView(TFormMenuTEF& tela, QWidget* pai = nullptr);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void Atualiza();

    TFormMenuTEF& m_tela;
    QListWidget* m_opcoes;
};
