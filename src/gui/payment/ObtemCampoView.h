#pragma once

#include <QDialog>

class QLineEdit;
class TFormObtemCampo;

// The TEF client's field prompt, bound to TFormObtemCampo: the box shows the view-model's
// text and hands it every key.
class ObtemCampoView : public QDialog {
    Q_OBJECT
public:
    explicit ObtemCampoView(TFormObtemCampo& tela, QWidget* pai = nullptr);

protected:
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void Atualiza();

    TFormObtemCampo& m_tela;
    QLineEdit* m_campo;
};
