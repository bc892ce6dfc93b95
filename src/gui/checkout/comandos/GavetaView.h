#pragma once

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLineEdit;
class TFrmGaveta;

// "Configura Gaveta": the drawer printer's model, port and speed bound to TFrmGaveta.
class GavetaView : public QDialog {
    Q_OBJECT
public:
    explicit GavetaView(TFrmGaveta& tela, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    void Atualiza();

    TFrmGaveta& m_tela;
    QComboBox* m_modelo;
    QComboBox* m_porta;
    QLineEdit* m_velocidade;
    QCheckBox* m_usa;
};
