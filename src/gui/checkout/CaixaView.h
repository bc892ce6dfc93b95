#pragma once

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QTableView;
class TFCaixa;

// The sale screen window, full screen: header, item list, item and totals panel,
// status line, panel of function buttons and footer, all bound to TFCaixa.
class CaixaView : public QDialog {
    Q_OBJECT
public:
    explicit CaixaView(TFCaixa& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;

private:
    QLabel* Rotulo(const char* propriedade, const QString& estilo = {});
    QLineEdit* Campo(const char* propriedade, bool editavel = false);
    QWidget* CriaCabecalho();
    QWidget* CriaPainelItem();
    QWidget* CriaBotoes();
    QWidget* CriaRodape();
    void Atualiza();

    TFCaixa& m_tela;
    QHash<QByteArray, QLabel*> m_rotulos;
    QHash<QByteArray, QLineEdit*> m_campos;
    QTableView* m_itens;
};
