#pragma once

#include <QSerialPort>
#include <QString>
#include <stdexcept>

// A device that cannot be opened, is not active or went away.
class ErroDispositivo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Serial settings as the device setting rows store them.
struct ConfiguracaoSerial {
    QString porta;     // "COM1".."COM8", a device name ("ttyUSB0") or a path ("/dev/ttyACM0")
    int baud = 9600;   // bits per second
    int dataBits = 8;  // 5 to 8
    int parity = 0;    // 0 none, 1 odd, 2 even, 3 mark, 4 space
    int stopBits = 0;  // 0 one, 1 one and a half, 2 two
    int handShake = 0; // 0 none, 1 XON/XOFF, 2 RTS/CTS, 3 DTR/DSR
};

// The device path of a port name: "COMn" is /dev/ttyS(n-1); other names are kept.
QString DispositivoDaPorta(const QString& porta);

// Applies the settings and opens the port for reading and writing. Throws
// ErroDispositivo with the reason when a setting is out of range or the port
// cannot be opened. DTR/DSR has no automatic flow control here: the port is
// opened with DTR raised and no flow control.
void AbrePortaSerial(QSerialPort& porta, const ConfiguracaoSerial& configuracao);

// True for the errors after which the port is gone (unplugged, closed by the peer).
bool PortaPerdida(QSerialPort::SerialPortError erro);
