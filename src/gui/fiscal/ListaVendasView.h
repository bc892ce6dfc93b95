#pragma once

#include <QDialog>

class QAction;
class QButtonGroup;
class QDateEdit;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class TFListaVendas;

// "Consulta": dates, status and search choices, the sales grid with the voided-number grid
// over it, their popup menus, the count and total, and the buttons.
class ListaVendasView : public QDialog {
    Q_OBJECT
public:
    explicit ListaVendasView(TFListaVendas& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void Copia();
    void Atualiza();
    void MenuVendas(const QPoint& ponto);
    void MenuInutilizadas(const QPoint& ponto);

    TFListaVendas& m_tela;
    QDateEdit* m_inicial;
    QDateEdit* m_final;
    QButtonGroup* m_status;
    QButtonGroup* m_pesquisa;
    QLineEdit* m_texto;
    QTableView* m_grade;
    QTableView* m_gradeInutilizadas;
    QLabel* m_registros;
    QLabel* m_total;
    QPushButton* m_transmitir;
    QList<QAction*> m_acoes;
};
