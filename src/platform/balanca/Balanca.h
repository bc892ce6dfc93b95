#pragma once

#include "LeituraBalanca.h"
#include "PortaSerial.h"
#include "ProtocoloBalanca.h"

#include <QElapsedTimer>
#include <QObject>
#include <QSerialPort>
#include <QTimer>
#include <optional>

// A serial weighing scale of the model list. LePeso asks for one weight and waits at
// most the time-out; the weight signal is emitted before it returns. After a reading
// without a valid weight, UltimoPesoLido holds a StatusPeso code (-10 overload,
// -2 negative, -1 unstable, 0 nothing in time).
//
// The method and the signal share the name LePeso; connect the signal with
// qOverload<double, const QString&>(&Balanca::LePeso).
class Balanca : public QObject {
    Q_OBJECT
public:
    static constexpr int TimeOutPadrao = 2000;

    explicit Balanca(QObject* parent = nullptr);
    ~Balanca() override;

    ModeloBalanca Modelo() const { return m_modelo; }
    void setModelo(ModeloBalanca modelo) { m_modelo = modelo; }
    // Port settings; they take effect at the next Ativar.
    const ConfiguracaoSerial& Serial() const { return m_serial; }
    void setSerial(const ConfiguracaoSerial& serial) { m_serial = serial; }

    // Opens the port. Throws ErroDispositivo when no model is set or the port fails.
    void Ativar();
    void Desativar();
    bool Ativo() const { return m_porta.isOpen(); }

    // Reads one weight, waiting at most timeoutMs (TimeOutPadrao when not above 0).
    // Throws ErroDispositivo when the scale is not active or its port went away.
    double LePeso(int timeoutMs = TimeOutPadrao);
    double UltimoPesoLido() const { return m_ultimoPesoLido; }
    QString UltimaResposta() const { return m_ultimaResposta; } // raw bytes, one character each

    // Continuous reading: while active, one reading after the other, each one
    // ending in the weight signal.
    void setMonitorar(bool monitorar);
    bool Monitorar() const { return m_monitorar; }
    void setIntervaloMonitoramento(int ms) { m_intervaloMonitoramento = ms; }

    // A time-out typed by a person: the whole number above 0, otherwise TimeOutPadrao.
    static int TimeOutDoTexto(const QString& texto);

signals:
    void LePeso(double peso, const QString& resposta);
    // The port went away (unplugged, closed); the scale is no longer active.
    void Desconectada(const QString& motivo);

private:
    void Envia(const QByteArray& dados);
    void Registra(const LeituraBalanca& leitura);
    void ErroNaPorta(QSerialPort::SerialPortError erro);
    void FechaPortaPerdida();
    [[noreturn]] void FalhaPortaPerdida();
    void IniciaLeituraMonitorada();
    void AvancaLeituraMonitorada();
    void DadosMonitorados();

    ModeloBalanca m_modelo = ModeloBalanca::balNenhum;
    ConfiguracaoSerial m_serial;
    QSerialPort m_porta;
    QElapsedTimer m_relogio;
    bool m_alternativo = false; // the model's alternative request is the one this scale answers
    double m_ultimoPesoLido = StatusPeso::SemLeitura;
    QString m_ultimaResposta;
    QString m_motivoPerda;

    bool m_monitorar = false;
    int m_intervaloMonitoramento = 200;
    QTimer m_timerMonitor;
    std::optional<LeituraBalanca> m_leituraMonitorada;
};
