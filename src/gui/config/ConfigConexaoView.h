/*
 * Declares the connection dialog, which keeps one Campos set for each tab and the last focus
 * request it applied.
 */
#pragma once

#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class TFConfigConexao;

// The connection settings window: two tabs (local and back office) bound to TFConfigConexao.
class ConfigConexaoView : public QDialog {
    Q_OBJECT
public:
    explicit ConfigConexaoView(TFConfigConexao& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    struct Campos {
        QComboBox* sgbd;
        QLabel* figura;
        QRadioButton* local;
        QRadioButton* remota;
        QLineEdit* servidor;
        QLineEdit* banco;
    };
    QWidget* CriaAba(int aba);
    void Atualiza();

    TFConfigConexao& m_tela;
    QTabWidget* m_abas;
    // Indexed by the tab constants, so those constants must be 0 and 1.
    Campos m_campos[2];
    QPushButton* m_confirma;
    QString m_focoAplicado;
};
