#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class QTableView;
class TFIniciaMovimento;

// "Inicia Movimento do Terminal de Caixa": login, password, shift and float.
class IniciaMovimentoView : public QDialog {
    Q_OBJECT
public:
    explicit IniciaMovimentoView(TFIniciaMovimento& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;
    bool eventFilter(QObject* objeto, QEvent* evento) override;
    void reject() override;

private:
    void Copia();
    TFIniciaMovimento& m_tela;
    QComboBox* m_login;
    QLineEdit* m_senha;
    QTableView* m_turnos;
    QLineEdit* m_fundo;
};
