#pragma once

#include <QDialog>
#include <QHash>

class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QTableView;
class TFCaixa;

// The sale screen window, full screen: header, item list with the product pictures,
// item and totals panel with the large picture of the current item, status line,
// panel of function buttons and footer, all bound to TFCaixa.
class CaixaView : public QDialog {
    Q_OBJECT
public:
    explicit CaixaView(TFCaixa& tela, QWidget* pai = nullptr);

    // The size of the window of --janela on a screen whose free area is `tela`.
    static QSize TamanhoJanela(const QSize& tela);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    void closeEvent(QCloseEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;

private:
    QLabel* Rotulo(const char* propriedade, const QString& estilo = {});
    QLineEdit* Campo(const char* propriedade, bool editavel = false);
    QWidget* CriaCabecalho();
    QWidget* CriaLista();
    QWidget* CriaPainelItem();
    QWidget* CriaBotoes();
    QWidget* CriaStatus();
    QWidget* CriaRodape();
    QWidget* CriaMenuAdministrador(QWidget* pai);
    void MostraProgresso(bool visivel, int posicao, int maximo, const QString& texto);
    void Atualiza();
    void MostraLinhaAtual();

    TFCaixa& m_tela;
    QHash<QByteArray, QLabel*> m_rotulos;
    QHash<QByteArray, QLineEdit*> m_campos;
    QTableView* m_itens = nullptr;
    QLabel* m_imagem = nullptr;
    QPushButton* m_remove = nullptr;
    QProgressBar* m_progresso = nullptr;
    QLabel* m_textoProgresso = nullptr;
};

// The picture of a product as the list draws it: the stored image, or the built-in
// placeholder when there is none.
QPixmap ImagemDoProduto(const QByteArray& imagem, const QSize& tamanho);
