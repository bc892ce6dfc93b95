/*
 * Declares the scale setup dialog. It holds the TForm5 by reference, so the screen must outlive
 * it, and it keeps a pointer to each control so Atualiza can reload them. Lista builds the combo
 * boxes inside m_painel, which is disabled as a whole while the scale is active.
 */
#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QWidget;
class TForm5;

// "Configura Balança": the scale setting, a test reading and the save, bound to TForm5.
class BalancaView : public QDialog {
    Q_OBJECT
public:
    explicit BalancaView(TForm5& tela, QWidget* pai = nullptr);

protected:
    void closeEvent(QCloseEvent* evento) override;

private:
    QComboBox* Lista(const char* nome, const QStringList& itens, bool editavel = false);
    void Atualiza();

    TForm5& m_tela;
    QWidget* m_painel;
    QComboBox* m_modelo;
    QComboBox* m_porta;
    QComboBox* m_baud;
    QComboBox* m_dataBits;
    QComboBox* m_paridade;
    QComboBox* m_handshake;
    QComboBox* m_stopBits;
    QComboBox* m_usa;
    QLineEdit* m_timeOut;
    QCheckBox* m_monitorar;
    QLabel* m_peso;
    QLabel* m_resposta;
    QPlainTextEdit* m_mensagem;
    QPushButton* m_ativar;
    QPushButton* m_desativar;
    QPushButton* m_lerPeso;
};
