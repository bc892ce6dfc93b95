/*
 * Builds the port object for a configured printer name and implements four transports: an appended
 * file, a serial line, a raw TCP socket, and a CUPS queue fed through lp. Cria reads the name's
 * prefix to choose the transport. Old COM/LPT names and absolute paths go through
 * PortaDeDispositivo, which chooses serial or file from the device name. The transports assume the
 * order Abre, Escreve, Conclui at the end of a job, then Fecha; PortaCups only sends anything on
 * Conclui. Every failure is thrown through Falha, which adds the port name.
 */
#include "posprinter/PortaImpressora.h"
#include "posprinter/ErroImpressora.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QSerialPort>
#include <QTcpSocket>

namespace PosPrinter {

namespace {

class PortaArquivo : public PortaImpressora {
public:
    PortaArquivo(const QString& nome, const QString& caminho) : PortaImpressora(nome), arquivo_(caminho) {}

    void Abre() override {
        // Append makes successive jobs accumulate in the same file. Unbuffered sends each write
        // straight to the file.
        if (!arquivo_.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            Falha(arquivo_.errorString());
    }
    void Escreve(const QByteArray& bytes) override {
        // A short write counts as a failure, the same as an error.
        if (arquivo_.write(bytes) != bytes.size())
            Falha(arquivo_.errorString());
    }
    void Conclui() override { arquivo_.flush(); }
    void Fecha() override { arquivo_.close(); }

private:
    QFile arquivo_;
};

class PortaSerial : public PortaImpressora {
public:
    PortaSerial(const QString& nome, const QString& dispositivo, const ConfigSerial& config)
        : PortaImpressora(nome) {
        serial_.setPortName(dispositivo);
        // A baud rate of zero or less falls back to 9600.
        serial_.setBaudRate(config.baud > 0 ? config.baud : 9600);
        serial_.setDataBits(config.bitsDados);
        serial_.setParity(config.paridade);
        serial_.setStopBits(config.bitsParada);
        serial_.setFlowControl(config.controleFluxo);
    }

    void Abre() override {
        if (!serial_.open(QIODevice::ReadWrite))
            Falha(serial_.errorString());
    }
    void Escreve(const QByteArray& bytes) override {
        if (serial_.write(bytes) != bytes.size())
            Falha(serial_.errorString());
        // Escreve blocks until the serial output buffer is empty. Each wait lasts up to 5 s, and a
        // timeout throws, which ends the loop.
        while (serial_.bytesToWrite() > 0)
            if (!serial_.waitForBytesWritten(5000))
                Falha("tempo esgotado ao enviar os dados");
    }
    void Fecha() override { serial_.close(); }
    QByteArray Le(int quantidade, int tempoEsperaMs) override {
        // Waits only when nothing is buffered yet. It returns at most quantidade bytes, or an
        // empty array when nothing arrived in time.
        if (serial_.bytesAvailable() == 0)
            serial_.waitForReadyRead(tempoEsperaMs);
        return serial_.read(quantidade);
    }

private:
    QSerialPort serial_;
};

class PortaTcp : public PortaImpressora {
public:
    PortaTcp(const QString& nome, const QString& host, quint16 porta, int tempoEsperaMs)
        : PortaImpressora(nome), host_(host), porta_(porta), tempoEsperaMs_(tempoEsperaMs) {}

    void Abre() override {
        // Connecting is made synchronous, bounded by the configured timeout.
        socket_.connectToHost(host_, porta_);
        if (!socket_.waitForConnected(tempoEsperaMs_))
            Falha(socket_.errorString());
    }
    void Escreve(const QByteArray& bytes) override {
        if (socket_.write(bytes) != bytes.size())
            Falha(socket_.errorString());
        while (socket_.bytesToWrite() > 0)
            if (!socket_.waitForBytesWritten(tempoEsperaMs_))
                Falha(socket_.errorString());
    }
    void Fecha() override {
        socket_.disconnectFromHost();
        // Waits only when the socket did not close at once, for example when data is still
        // pending.
        if (socket_.state() != QAbstractSocket::UnconnectedState)
            socket_.waitForDisconnected(tempoEsperaMs_);
    }
    QByteArray Le(int quantidade, int tempoEsperaMs) override {
        if (socket_.bytesAvailable() == 0)
            socket_.waitForReadyRead(tempoEsperaMs);
        return socket_.read(quantidade);
    }

private:
    QTcpSocket socket_;
    QString host_;
    quint16 porta_;
    int tempoEsperaMs_;
};

// Each job becomes one raw CUPS job: the bytes are kept until the job ends.
class PortaCups : public PortaImpressora {
public:
    PortaCups(const QString& nome, const QString& fila, int tempoEsperaMs)
        : PortaImpressora(nome), fila_(fila), tempoEsperaMs_(tempoEsperaMs) {}

    // Abre drops any bytes left from an earlier job.
    void Abre() override { trabalho_.clear(); }
    // Bytes only accumulate here; nothing reaches CUPS until Conclui.
    void Escreve(const QByteArray& bytes) override { trabalho_ += bytes; }
    void Conclui() override {
        if (trabalho_.isEmpty())
            return;
        QProcess lp;
        // The job goes to `lp -d QUEUE -o raw`, with the bytes piped on its standard input.
        lp.start("lp", {"-d", fila_, "-o", "raw"});
        if (!lp.waitForStarted(tempoEsperaMs_))
            Falha("não foi possível executar o lp (" + lp.errorString() + ")");
        lp.write(trabalho_);
        lp.closeWriteChannel();
        // The buffer is cleared before waiting, so a Conclui repeated after a failure below sends
        // nothing again.
        trabalho_.clear();
        // Waits at least 30 s even when the configured timeout is shorter. On timeout, lp is
        // killed and reaped before throwing.
        if (!lp.waitForFinished(qMax(tempoEsperaMs_, 30000))) {
            lp.kill();
            lp.waitForFinished();
            Falha("o lp não terminou a tempo");
        }
        // A crash or a nonzero exit code throws with lp's trimmed standard error as the reason.
        if (lp.exitStatus() != QProcess::NormalExit || lp.exitCode() != 0)
            Falha(QString::fromLocal8Bit(lp.readAllStandardError()).trimmed());
    }
    void Fecha() override { trabalho_.clear(); } // an unfinished job is dropped, never half printed

private:
    QString fila_;
    int tempoEsperaMs_;
    QByteArray trabalho_;
};

// COM1..COM8 and LPT1..LPT3 of older settings, as this system names those devices.
QString DispositivoDoNomeAntigo(const QString& nome) {
    // The match ignores case and takes a single digit 1..9, reduced by one. For example, COM1
    // gives /dev/ttyS0 and lpt3 gives /dev/lp2.
    static const QRegularExpression antigo("^(COM|LPT)([1-9])$", QRegularExpression::CaseInsensitiveOption);
    const auto achado = antigo.match(nome);
    if (!achado.hasMatch())
        return {};
    const int numero = achado.captured(2).toInt() - 1;
    return achado.captured(1).toUpper() == "COM" ? QString("/dev/ttyS%1").arg(numero)
                                                 : QString("/dev/lp%1").arg(numero);
}

// Serial devices (ttyS, ttyUSB, ttyACM, pseudo-terminals) get their line settings; printer
// devices (/dev/usb/lp0, /dev/lp0) are written as files.
bool EhSerial(const QString& dispositivo) {
    // canonicalFilePath resolves symlinks, so a link whose target is named tty* counts as serial.
    // The path is empty for a missing file, and then only the given name is checked. /dev/usb/lp0
    // is written as a file.
    const QString real = QFileInfo(dispositivo).canonicalFilePath();
    return dispositivo.section('/', -1).startsWith("tty") || real.section('/', -1).startsWith("tty") ||
           real.startsWith("/dev/pts/");
}

std::unique_ptr<PortaImpressora> PortaDeDispositivo(const QString& nome, const QString& dispositivo,
                                                    const ConfigSerial& serial) {
    if (EhSerial(dispositivo))
        return std::make_unique<PortaSerial>(nome, dispositivo, serial);
    return std::make_unique<PortaArquivo>(nome, dispositivo);
}

[[noreturn]] void PortaInvalida(const QString& porta, const QString& motivo) {
    throw ErroImpressora(QString("Porta da impressora inválida \"%1\": %2").arg(porta, motivo));
}

} // namespace

std::unique_ptr<PortaImpressora> PortaImpressora::Cria(const QString& porta, const ConfigSerial& serial,
                                                       int tempoEsperaMs) {
    // Ports carry the trimmed name, but error messages quote the name exactly as configured.
    const QString nome = porta.trimmed();
    if (nome.isEmpty())
        PortaInvalida(porta, "nenhuma porta configurada");
    if (nome.startsWith("file:", Qt::CaseInsensitive)) {
        const QString caminho = nome.mid(5);
        if (caminho.isEmpty())
            PortaInvalida(porta, "falta o caminho do arquivo");
        return std::make_unique<PortaArquivo>(nome, caminho);
    }
    if (nome.startsWith("tcp:", Qt::CaseInsensitive)) {
        const QString endereco = nome.mid(4);
        // The last colon separates the port, so the host part may itself contain colons. separador
        // > 0 requires a nonempty host. For example, "tcp:impressora:9100" gives host "impressora"
        // and port 9100, while "tcp:9100" is rejected.
        const qsizetype separador = endereco.lastIndexOf(':');
        bool ok = false;
        const int numero = separador > 0 ? endereco.mid(separador + 1).toInt(&ok) : 0;
        if (!ok || numero <= 0 || numero > 65535)
            PortaInvalida(porta, "use tcp:ENDERECO:PORTA");
        return std::make_unique<PortaTcp>(nome, endereco.left(separador), static_cast<quint16>(numero),
                                          tempoEsperaMs);
    }
    if (nome.startsWith("cups:", Qt::CaseInsensitive)) {
        const QString fila = nome.mid(5);
        // A queue starting with '-' is refused so that lp cannot read it as an option.
        if (fila.isEmpty() || fila.startsWith('-'))
            PortaInvalida(porta, "falta o nome da fila");
        return std::make_unique<PortaCups>(nome, fila, tempoEsperaMs);
    }
    // Old COM/LPT names are tried before paths and bare queue names, so "COM1" never becomes a
    // CUPS queue.
    if (const QString dispositivo = DispositivoDoNomeAntigo(nome); !dispositivo.isEmpty())
        return PortaDeDispositivo(nome, dispositivo, serial);
    if (nome.startsWith('/'))
        return PortaDeDispositivo(nome, nome, serial);
    // A bare name containing whitespace, a slash or a backslash, or starting with '-', is refused.
    // Any other bare name is taken as a CUPS queue.
    if (nome.startsWith('-') || nome.contains(QRegularExpression("[\\s/\\\\]")))
        PortaInvalida(porta, "não é um dispositivo nem uma fila de impressão");
    return std::make_unique<PortaCups>(nome, nome, tempoEsperaMs);
}

QStringList PortaImpressora::Disponiveis() {
    QStringList portas;
    const QStringList padroes = {"ttyS*", "ttyUSB*", "ttyACM*", "lp*"};
    // QDir::System is needed because device nodes are not regular files. Each list is sorted by
    // name.
    for (const QString& dispositivo : QDir("/dev").entryList(padroes, QDir::System | QDir::Files, QDir::Name))
        portas << "/dev/" + dispositivo;
    for (const QString& dispositivo :
         QDir("/dev/usb").entryList({"lp*"}, QDir::System | QDir::Files, QDir::Name))
        portas << "/dev/usb/" + dispositivo;
    QProcess lpstat;
    // lpstat -e prints one destination per line. When it fails, or does not finish within 3 s, no
    // queues are listed.
    lpstat.start("lpstat", {"-e"});
    if (lpstat.waitForFinished(3000) && lpstat.exitCode() == 0) {
        const QStringList filas =
            QString::fromLocal8Bit(lpstat.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        for (const QString& fila : filas)
            portas << "cups:" + fila.trimmed();
    }
    return portas;
}

// Ports with no read side (file and CUPS) keep this version, which always throws.
QByteArray PortaImpressora::Le(int, int) {
    throw ErroImpressora(QString("A porta %1 não permite ler a situação da impressora").arg(nome_));
}

void PortaImpressora::Falha(const QString& motivo) const {
    throw ErroImpressora(QString("Erro na porta da impressora \"%1\": %2").arg(nome_, motivo));
}

} // namespace PosPrinter
