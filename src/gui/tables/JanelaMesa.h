#pragma once

#include <QDialog>

class Tela;
class QPushButton;

// Base of the tables' windows: keys go to the view-model first, the window re-reads
// the view-model when it changes (Atualiza), closing the window cancels. Buttons are
// large enough for a finger.
class JanelaMesa : public QDialog {
    Q_OBJECT
public:
    JanelaMesa(Tela& tela, const QString& titulo, QWidget* pai);

protected:
    virtual void Atualiza() {}
    // Fields into the view-model before a key or a button acts.
    virtual void Copia() {}
    static QPushButton* Botao(const QString& texto, QWidget* pai = nullptr);
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    Tela& m_tela;
};
