#pragma once

#include <QDialog>

class QAbstractItemModel;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class TelaConfirmacao;
class TelaDialogo;

// Base of the sale dialogs' windows: keys go to the view-model first, Enter to
// the control that has the focus (a focused button is pressed), the focus follows
// the view-model's requests (a text field gets its text selected), and closing the
// window is the view-model's Esc.
class JanelaDialogo : public QDialog {
    Q_OBJECT
public:
    JanelaDialogo(TelaDialogo& tela, const QString& titulo, QWidget* pai);

protected:
    // Enter on the control of that name; true when used.
    virtual bool Enter(const QString& controle);
    // Re-reads the view-model.
    virtual void Atualiza() = 0;
    // Re-reads the view-model now and whenever it changes; the derived constructor calls it last.
    void Vincula();

    QPushButton* Botao(const QString& texto, const QString& nome);
    // A row ending in "Confirmar (F12)" and "Cancela (ESC)", bound to the view-model's
    // ConfirmarClick and Cancela; `esquerda`, when given, fills the rest of the row.
    QHBoxLayout* LinhaConfirmaCancela(TelaConfirmacao& tela, QWidget* esquerda = nullptr);
    // A label the view fills, such as the count "PanelRegistros".
    QLabel* Rotulo(const QString& nome);
    // The view-model's text into a field, leaving the cursor alone when it is there already.
    static void MostraTexto(QLineEdit* campo, const QString& texto);
    // A grid over a model: whole rows, the current one in bold; `destaque` draws it
    // in Arial 12 on the tooltip colour, otherwise in the settings' selection colour.
    QTableView* Grade(QAbstractItemModel& modelo, bool destaque = false);
    // Keeps the grid's current row and the view-model's in step.
    void SelecionaLinha(QTableView* grade, int linha);
    // The settings' window colour, when set.
    void AplicaCorJanela();

    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    void AplicaFoco();

    TelaDialogo& m_tela;
    int m_focoAplicado = -1;
};
