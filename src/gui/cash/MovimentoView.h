#pragma once

#include <QDialog>

class QDateEdit;
class QTableView;
class TFrmMovimento;

// "Consulta Movimentos Fechados": the period, the grid of closed sessions, the
// report button and the grid's "Reimprimir Fechamento".
class MovimentoView : public QDialog {
    Q_OBJECT
public:
    explicit MovimentoView(TFrmMovimento& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void reject() override;

private:
    void Copia();
    TFrmMovimento& m_tela;
    QDateEdit* m_inicial;
    QDateEdit* m_final;
    QTableView* m_grade;
};
