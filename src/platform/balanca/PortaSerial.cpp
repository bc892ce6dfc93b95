/*
 * Turns the stored serial settings into an open QSerialPort and sorts port errors. AbrePortaSerial
 * checks the port name, data bits and baud, maps the numeric parity, stop-bit and handshake codes
 * through the three code helpers, opens the port, and then checks whether the system refused a
 * setting. Every refusal throws ErroDispositivo with a reason. DispositivoDaPorta turns COM names
 * into Linux device paths.
 */
#include "PortaSerial.h"

#include <QRegularExpression>

namespace {

// Codes 0 to 4 follow the order of ConfiguracaoSerial::parity. Any other code leaves the switch
// and throws, so a bad stored value stops AbrePortaSerial before the port is opened.
QSerialPort::Parity ParidadeDoCodigo(int codigo) {
    switch (codigo) {
    case 0:
        return QSerialPort::NoParity;
    case 1:
        return QSerialPort::OddParity;
    case 2:
        return QSerialPort::EvenParity;
    case 3:
        return QSerialPort::MarkParity;
    case 4:
        return QSerialPort::SpaceParity;
    }
    throw ErroDispositivo(QString("Paridade inválida: %1").arg(codigo).toStdString());
}

QSerialPort::StopBits StopBitsDoCodigo(int codigo) {
    switch (codigo) {
    case 0:
        return QSerialPort::OneStop;
    case 1:
        return QSerialPort::OneAndHalfStop;
    case 2:
        return QSerialPort::TwoStop;
    }
    throw ErroDispositivo(QString("Stop bits inválido: %1").arg(codigo).toStdString());
}

// Code 3 (DTR/DSR) maps to no flow control. AbrePortaSerial raises DTR by hand after opening
// instead.
QSerialPort::FlowControl FluxoDoCodigo(int codigo) {
    switch (codigo) {
    case 0:
    case 3:
        return QSerialPort::NoFlowControl;
    case 1:
        return QSerialPort::SoftwareControl;
    case 2:
        return QSerialPort::HardwareControl;
    }
    throw ErroDispositivo(QString("Handshake inválido: %1").arg(codigo).toStdString());
}

[[noreturn]] void FalhaNaPorta(const QSerialPort& porta, const QString& passo) {
    throw ErroDispositivo(
        QString("Porta %1: %2 (%3)").arg(porta.portName(), passo, porta.errorString()).toStdString());
}

} // namespace

QString DispositivoDaPorta(const QString& porta) {
    // Only COM1 to COM99 without a leading zero match, after trimming. For example, "com3" becomes
    // /dev/ttyS2, while "COM0" or "COM05" are returned unchanged.
    static const QRegularExpression com("^COM([1-9][0-9]?)$", QRegularExpression::CaseInsensitiveOption);
    const QString nome = porta.trimmed();
    const auto encontro = com.match(nome);
    if (encontro.hasMatch())
        return QString("/dev/ttyS%1").arg(encontro.captured(1).toInt() - 1);
    return nome;
}

void AbrePortaSerial(QSerialPort& porta, const ConfiguracaoSerial& configuracao) {
    if (porta.isOpen())
        porta.close();
    const QString dispositivo = DispositivoDaPorta(configuracao.porta);
    if (dispositivo.isEmpty())
        throw ErroDispositivo("Porta serial não informada.");
    if (configuracao.dataBits < 5 || configuracao.dataBits > 8)
        throw ErroDispositivo(QString("Data bits inválido: %1").arg(configuracao.dataBits).toStdString());
    if (configuracao.baud <= 0)
        throw ErroDispositivo(QString("Baud rate inválido: %1").arg(configuracao.baud).toStdString());

    porta.setPortName(dispositivo);
    porta.setBaudRate(configuracao.baud);
    // The 5 to 8 range check above keeps this cast on QSerialPort's Data5 to Data8 values.
    porta.setDataBits(static_cast<QSerialPort::DataBits>(configuracao.dataBits));
    porta.setParity(ParidadeDoCodigo(configuracao.parity));
    porta.setStopBits(StopBitsDoCodigo(configuracao.stopBits));
    porta.setFlowControl(FluxoDoCodigo(configuracao.handShake));
    if (!porta.open(QIODevice::ReadWrite))
        FalhaNaPorta(porta, "não foi possível abrir");
    // Settings the system refuses (1.5 stop bits on Linux, an odd speed) show up as an error
    // right after opening.
    if (porta.error() != QSerialPort::NoError) {
        // The reason is read before closing, so a refused configuration never leaves the port
        // open.
        const QString motivo = porta.errorString();
        porta.close();
        throw ErroDispositivo(
            QString("Porta %1: configuração não aceita (%2)").arg(dispositivo, motivo).toStdString());
    }
    if (configuracao.handShake == 3)
        porta.setDataTerminalReady(true);
}

// Every other code, such as a timeout or a parity error, returns false.
bool PortaPerdida(QSerialPort::SerialPortError erro) {
    switch (erro) {
    case QSerialPort::ResourceError:
    case QSerialPort::ReadError:
    case QSerialPort::WriteError:
    case QSerialPort::DeviceNotFoundError:
    case QSerialPort::NotOpenError:
        return true;
    default:
        return false;
    }
}
