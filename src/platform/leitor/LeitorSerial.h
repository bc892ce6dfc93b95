#pragma once

#include "balanca/PortaSerial.h"

#include <QObject>
#include <QSerialPort>
#include <QStringList>
#include <QTimer>

// A barcode reader on a serial port. Each code ends with the terminator (Sufixo);
// control characters and other stray bytes around and inside a code are dropped,
// and the terminator is kept or stripped by ExcluirSufixo. Every code read becomes
// UltimoCodigo, goes to the queue when UsarFila is on, and is signalled by LeCodigo.
class LeitorSerial : public QObject {
    Q_OBJECT
public:
    explicit LeitorSerial(QObject* parent = nullptr);
    ~LeitorSerial() override;

    // Settings; they take effect at the next Ativar. A handshake code other than 0
    // wins over the flow flags; otherwise HardFlow is RTS/CTS and SoftFlow XON/XOFF.
    void setSerial(const ConfiguracaoSerial& serial) { m_serial = serial; }
    const ConfiguracaoSerial& Serial() const { return m_serial; }
    void setHardFlow(bool ligado) { m_hardFlow = ligado; }
    void setSoftFlow(bool ligado) { m_softFlow = ligado; }

    // The terminator as stored: plain characters, "#nn" for the character of decimal
    // code nn ("#13" is CR, "#13#10" CR LF). Empty: a code ends at CR or LF, or after
    // Intervalo milliseconds of silence.
    void setSufixo(const QString& sufixo);
    QString Sufixo() const { return m_sufixo; }
    void setIntervalo(int ms) { m_intervalo = ms; }
    int Intervalo() const { return m_intervalo; }
    void setUsarFila(bool usar) { m_usarFila = usar; }
    bool UsarFila() const { return m_usarFila; }
    void setExcluirSufixo(bool excluir) { m_excluirSufixo = excluir; }
    bool ExcluirSufixo() const { return m_excluirSufixo; }

    // Opens the port; throws ErroDispositivo when it cannot.
    void Ativar();
    void Desativar();
    bool Ativo() const { return m_porta.isOpen(); }

    QString UltimoCodigo() const { return m_ultimoCodigo; }
    QStringList Fila() const { return m_fila; }
    QString LerFila(); // takes the oldest code of the queue (empty when there is none)
    void ApagarFila() { m_fila.clear(); }

    // The bytes of a stored terminator text.
    static QByteArray SufixoEmBytes(const QString& sufixo);

signals:
    void LeCodigo(const QString& codigo);
    // The port went away; the reader is no longer active.
    void Desconectado(const QString& motivo);

private:
    void DadosRecebidos();
    void SeparaCodigos();
    void EntregaCodigo(const QByteArray& bruto);
    void ErroNaPorta(QSerialPort::SerialPortError erro);
    void FechaPortaPerdida();

    ConfiguracaoSerial m_serial;
    bool m_hardFlow = false;
    bool m_softFlow = false;
    QString m_sufixo;
    QByteArray m_sufixoBytes;
    int m_intervalo = 0;
    bool m_usarFila = false;
    bool m_excluirSufixo = true;

    QSerialPort m_porta;
    QTimer m_silencio;
    QByteArray m_pendente;
    bool m_emRuido = false; // pending bytes overflowed: drop up to the next terminator
    QString m_ultimoCodigo;
    QStringList m_fila;
    QString m_motivoPerda;
};
