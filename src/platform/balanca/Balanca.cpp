/*
 * Drives a serial scale through one LeituraBalanca at a time, either synchronously in LePeso or
 * step by step from a single-shot timer and readyRead while monitoring is on. Both paths share the
 * port, the m_relogio clock and m_alternativo, which each finished reading hands to the next.
 * LePeso drops any monitored reading and rearms the timer when it is done. A lost port is closed
 * and Desconectada is emitted at most once per opening, and ErroDispositivo is thrown when a call
 * is waiting.
 */
#include "Balanca.h"

Balanca::Balanca(QObject* parent) : QObject(parent) {
    m_relogio.start();
    // Single shot because each step rearms it, with a delay taken from the reading's next event.
    m_timerMonitor.setSingleShot(true);
    connect(&m_timerMonitor, &QTimer::timeout, this, [this] {
        if (!Ativo())
            return;
        if (!m_leituraMonitorada)
            IniciaLeituraMonitorada();
        AvancaLeituraMonitorada();
    });
    // Also fires while LePeso blocks in waitForReadyRead; DadosMonitorados returns early then,
    // leaving the bytes for LePeso's readAll.
    connect(&m_porta, &QSerialPort::readyRead, this, &Balanca::DadosMonitorados);
    connect(&m_porta, &QSerialPort::errorOccurred, this, &Balanca::ErroNaPorta);
}

Balanca::~Balanca() {
    Desativar();
}

void Balanca::Ativar() {
    Desativar();
    if (m_modelo == ModeloBalanca::balNenhum)
        throw ErroDispositivo("Modelo de balança não definido.");
    // An empty reason makes any FechaPortaPerdida still queued from the previous opening return
    // without closing the new port.
    m_motivoPerda.clear();
    AbrePortaSerial(m_porta, m_serial);
    m_porta.clear(QSerialPort::AllDirections);
    m_alternativo = false;
    if (m_monitorar)
        m_timerMonitor.start(0);
}

void Balanca::Desativar() {
    m_timerMonitor.stop();
    m_leituraMonitorada.reset();
    if (m_porta.isOpen())
        m_porta.close();
}

double Balanca::LePeso(int timeoutMs) {
    if (!Ativo())
        throw ErroDispositivo("Balança não está ativa.");
    // A reading asked for now takes the place of the one being monitored.
    m_timerMonitor.stop();
    m_leituraMonitorada.reset();

    m_porta.clear(QSerialPort::Input);
    m_porta.readAll();
    // A timeout of 0 or less falls back to TimeOutPadrao, so LePeso(0) and LePeso(-5) both wait
    // the default.
    LeituraBalanca leitura(m_modelo, timeoutMs > 0 ? timeoutMs : TimeOutPadrao, m_relogio.elapsed(),
                           m_alternativo);
    while (!leitura.Concluida(m_relogio.elapsed())) {
        Envia(leitura.PedidoPendente(m_relogio.elapsed()));
        const int espera = static_cast<int>(leitura.ProximoEvento(m_relogio.elapsed()));
        // bytesAvailable is checked first because data already buffered raises no new readyRead,
        // and waiting would stall until espera runs out.
        if (m_porta.bytesAvailable() > 0 || m_porta.waitForReadyRead(espera))
            leitura.Recebe(m_porta.readAll(), m_relogio.elapsed());
        else if (PortaPerdida(m_porta.error()) || !m_porta.isOpen())
            FalhaPortaPerdida();
    }
    Registra(leitura);
    if (m_monitorar)
        m_timerMonitor.start(m_intervaloMonitoramento);
    return m_ultimoPesoLido;
}

void Balanca::setMonitorar(bool monitorar) {
    m_monitorar = monitorar;
    if (!monitorar) {
        m_timerMonitor.stop();
        m_leituraMonitorada.reset();
    } else if (Ativo() && !m_timerMonitor.isActive() && !m_leituraMonitorada) {
        m_timerMonitor.start(0);
    }
}

int Balanca::TimeOutDoTexto(const QString& texto) {
    bool inteiro = false;
    const int valor = texto.trimmed().toInt(&inteiro);
    // For example " 1500 " gives 1500, while "0", "-3" or "abc" give TimeOutPadrao.
    return inteiro && valor > 0 ? valor : TimeOutPadrao;
}

void Balanca::Envia(const QByteArray& dados) {
    if (dados.isEmpty())
        return;
    // A short write or failed flush that is not a port loss is ignored here, and the reading goes
    // on as if the request had been sent.
    if (m_porta.write(dados) != dados.size() || !m_porta.flush()) {
        if (PortaPerdida(m_porta.error()))
            FalhaPortaPerdida();
    }
}

void Balanca::Registra(const LeituraBalanca& leitura) {
    m_ultimoPesoLido = leitura.Resultado();
    m_ultimaResposta = QString::fromLatin1(leitura.Resposta());
    m_alternativo = leitura.UsouAlternativo();
    emit LePeso(m_ultimoPesoLido, m_ultimaResposta);
}

void Balanca::ErroNaPorta(QSerialPort::SerialPortError erro) {
    if (!PortaPerdida(erro) || !m_porta.isOpen())
        return;
    m_motivoPerda = m_porta.errorString();
    // The port is not closed from inside its own signal: a synchronous reading finds
    // the error itself, the monitoring is told through the event loop.
    QMetaObject::invokeMethod(this, &Balanca::FechaPortaPerdida, Qt::QueuedConnection);
}

void Balanca::FechaPortaPerdida() {
    if (!m_porta.isOpen() || m_motivoPerda.isEmpty())
        return; // already closed, or the port was opened again since
    Desativar();
    emit Desconectada(QString("Balança desconectada da porta %1: %2").arg(m_serial.porta, m_motivoPerda));
}

void Balanca::FalhaPortaPerdida() {
    if (m_motivoPerda.isEmpty())
        m_motivoPerda = m_porta.errorString();
    // Returns at once if the port is already closed, so Desconectada is not emitted twice, but the
    // throw below still happens.
    FechaPortaPerdida();
    throw ErroDispositivo(
        QString("Balança desconectada da porta %1: %2").arg(m_serial.porta, m_motivoPerda).toStdString());
}

void Balanca::IniciaLeituraMonitorada() {
    // What came between two readings is old news.
    m_porta.clear(QSerialPort::Input);
    m_porta.readAll();
    m_leituraMonitorada.emplace(m_modelo, TimeOutPadrao, m_relogio.elapsed(), m_alternativo);
}

void Balanca::AvancaLeituraMonitorada() {
    if (!m_leituraMonitorada)
        return;
    try {
        // Envia can throw through FalhaPortaPerdida; the catch returns without rearming the timer.
        Envia(m_leituraMonitorada->PedidoPendente(m_relogio.elapsed()));
    } catch (const ErroDispositivo&) {
        return; // Desconectada was emitted
    }
    if (m_leituraMonitorada->Concluida(m_relogio.elapsed())) {
        // Copied out because reset destroys the stored reading, and Registra needs it afterwards.
        const LeituraBalanca leitura = *m_leituraMonitorada;
        m_leituraMonitorada.reset();
        // Rearmed before Registra emits LePeso, so a slot that calls Desativar or
        // setMonitorar(false) stops the timer and that change sticks.
        m_timerMonitor.start(m_intervaloMonitoramento);
        Registra(leitura);
        return;
    }
    m_timerMonitor.start(static_cast<int>(m_leituraMonitorada->ProximoEvento(m_relogio.elapsed())));
}

void Balanca::DadosMonitorados() {
    if (!m_leituraMonitorada)
        return; // a synchronous reading is in charge of the port
    m_leituraMonitorada->Recebe(m_porta.readAll(), m_relogio.elapsed());
    AvancaLeituraMonitorada();
}
