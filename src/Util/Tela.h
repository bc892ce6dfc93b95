#pragma once

#include <QObject>
#include <QString>

// Base of every screen view-model. Controls are properties that share the
// change signal Alterada; the view re-reads them when it fires.
class Tela : public QObject {
    Q_OBJECT
    Q_PROPERTY(QString Foco READ Foco NOTIFY Alterada)
    Q_PROPERTY(int ModalResult READ ModalResult NOTIFY Alterada)
public:
    enum Resultado { mrNone = 0, mrOk = 1, mrCancel = 2 };
    Q_ENUM(Resultado)

    using QObject::QObject;

    QString Foco() const { return m_foco; }
    int ModalResult() const { return m_resultado; }

    // A key pressed on the screen; true when the screen used it.
    virtual bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
        Q_UNUSED(tecla);
        Q_UNUSED(modificadores);
        return false;
    }

    // Closes the screen with a result (the modal loop of the view ends).
    void Fecha(int resultado) {
        m_resultado = resultado;
        emit Alterada();
        emit Fechada(resultado);
    }

signals:
    void Alterada();
    void Fechada(int resultado);

protected:
    void DefineFoco(const QString& controle) {
        m_foco = controle;
        emit Alterada();
    }

private:
    QString m_foco;
    int m_resultado = mrNone;
};
