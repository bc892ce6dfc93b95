#pragma once

#include <QDialog>

class QLabel;
class QTableView;
class TFrmSelecionaCertificado;

// The certificate chooser: a header with the count and the list in alternating colours.
class SelecionaCertificadoView : public QDialog {
    Q_OBJECT
public:
    explicit SelecionaCertificadoView(TFrmSelecionaCertificado& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    TFrmSelecionaCertificado& m_tela;
    QLabel* m_cabecalho;
    QTableView* m_lista;
};
