/*
 * Turns bytes from a serial barcode reader into codes. Each readyRead appends the bytes to
 * m_pendente, and SeparaCodigos cuts off every piece that ends with the terminator: the configured
 * suffix, or CR or LF when none is set. With no suffix, a single-shot silence timer also ends a
 * code. When more than LimitePendente bytes pile up, they are dropped and m_emRuido discards the
 * next piece too, since it is the tail of that noise. EntregaCodigo cleans each piece and records,
 * queues and signals it. A lost port is closed later, through a queued call.
 */
#include "LeitorSerial.h"

#include <QRegularExpression>
#include <utility>

namespace {

// Silence that ends a code when no terminator is configured and Intervalo is not set.
constexpr int SilencioPadraoMs = 200;
// More bytes than this without a terminator are line noise, not a code.
constexpr qsizetype LimitePendente = 4096;

// Keeps the printable ASCII characters of a code, without blanks around it.
QByteArray Limpa(const QByteArray& bruto) {
    QByteArray limpo;
    for (char c : bruto)
        if (c >= 0x20 && c <= 0x7e)
            limpo += c;
    return limpo.trimmed();
}

} // namespace

LeitorSerial::LeitorSerial(QObject* parent) : QObject(parent) {
    m_silencio.setSingleShot(true);
    connect(&m_silencio, &QTimer::timeout, this, [this] {
        const QByteArray codigo = m_pendente;
        m_pendente.clear();
        // A silence that ends an overflowed burst drops those bytes and clears the noise state for
        // the next code.
        if (!std::exchange(m_emRuido, false))
            EntregaCodigo(codigo);
    });
    connect(&m_porta, &QSerialPort::readyRead, this, &LeitorSerial::DadosRecebidos);
    connect(&m_porta, &QSerialPort::errorOccurred, this, &LeitorSerial::ErroNaPorta);
}

LeitorSerial::~LeitorSerial() {
    Desativar();
}

void LeitorSerial::setSufixo(const QString& sufixo) {
    m_sufixo = sufixo;
    m_sufixoBytes = SufixoEmBytes(sufixo);
}

void LeitorSerial::Ativar() {
    Desativar();
    ConfiguracaoSerial serial = m_serial;
    if (serial.handShake == 0)
        serial.handShake = m_hardFlow ? 2 : m_softFlow ? 1 : 0;
    m_motivoPerda.clear();
    AbrePortaSerial(m_porta, serial);
    // Discards bytes that were buffered before activation, so a half-read code is not taken as the
    // start of the first one.
    m_porta.clear(QSerialPort::Input);
}

void LeitorSerial::Desativar() {
    m_silencio.stop();
    m_pendente.clear();
    m_emRuido = false;
    if (m_porta.isOpen())
        m_porta.close();
}

QString LeitorSerial::LerFila() {
    return m_fila.isEmpty() ? QString() : m_fila.takeFirst();
}

QByteArray LeitorSerial::SufixoEmBytes(const QString& sufixo) {
    // Anchored at each offset, "#13#10" yields bytes 13 and 10. A number above 255 fails the test,
    // so its "#" is taken literally and the digits that follow are read as plain characters.
    static const QRegularExpression codigo("#(\\d{1,3})");
    QByteArray bytes;
    qsizetype i = 0;
    while (i < sufixo.size()) {
        const auto encontro = codigo.match(sufixo, i, QRegularExpression::NormalMatch,
                                           QRegularExpression::AnchorAtOffsetMatchOption);
        if (encontro.hasMatch() && encontro.captured(1).toInt() <= 255) {
            bytes += static_cast<char>(encontro.captured(1).toInt());
            i += encontro.capturedLength();
        } else {
            bytes += sufixo.mid(i, 1).toLatin1();
            ++i;
        }
    }
    return bytes;
}

void LeitorSerial::DadosRecebidos() {
    m_pendente += m_porta.readAll();
    SeparaCodigos();
    // Checked after SeparaCodigos, so complete codes in the same chunk are delivered first. Only
    // the unterminated remainder counts as noise.
    if (m_pendente.size() > LimitePendente) {
        m_pendente.clear();
        m_emRuido = true;
    }
    // Each chunk restarts the silence timer. With a suffix set, only the suffix ends a code, so
    // the timer is stopped.
    if (m_sufixoBytes.isEmpty() && !m_pendente.isEmpty())
        m_silencio.start(m_intervalo > 0 ? m_intervalo : SilencioPadraoMs);
    else
        m_silencio.stop();
}

void LeitorSerial::SeparaCodigos() {
    while (true) {
        qsizetype fim = -1, tamanhoFim = 0;
        if (m_sufixoBytes.isEmpty()) {
            const qsizetype cr = m_pendente.indexOf('\r'), lf = m_pendente.indexOf('\n');
            // Takes whichever of CR or LF comes first. A CR LF pair gives the code and then an
            // empty piece, which EntregaCodigo drops.
            fim = (cr < 0 || (lf >= 0 && lf < cr)) ? lf : cr;
            tamanhoFim = 1;
        } else {
            fim = m_pendente.indexOf(m_sufixoBytes);
            tamanhoFim = m_sufixoBytes.size();
        }
        if (fim < 0)
            return;
        const QByteArray bruto = m_pendente.left(fim);
        m_pendente.remove(0, fim + tamanhoFim);
        if (!std::exchange(m_emRuido, false))
            EntregaCodigo(bruto);
    }
}

void LeitorSerial::EntregaCodigo(const QByteArray& bruto) {
    const QByteArray limpo = Limpa(bruto);
    if (limpo.isEmpty() || bruto.size() > LimitePendente)
        return;
    // With ExcluirSufixo off, the configured terminator bytes are appended to the cleaned code.
    // When no suffix is set, nothing is added.
    m_ultimoCodigo = QString::fromLatin1(m_excluirSufixo ? limpo : limpo + m_sufixoBytes);
    if (m_usarFila)
        m_fila.append(m_ultimoCodigo);
    emit LeCodigo(m_ultimoCodigo);
}

void LeitorSerial::ErroNaPorta(QSerialPort::SerialPortError erro) {
    // Only errors that PortaPerdida accepts, and only while the port is open, lead to a
    // disconnect.
    if (!PortaPerdida(erro) || !m_porta.isOpen())
        return;
    m_motivoPerda = m_porta.errorString();
    // Not closed from inside the port's own signal.
    QMetaObject::invokeMethod(this, &LeitorSerial::FechaPortaPerdida, Qt::QueuedConnection);
}

void LeitorSerial::FechaPortaPerdida() {
    // Ativar clears m_motivoPerda, so a call queued before a reopen finds it empty and leaves the
    // new session alone.
    if (!m_porta.isOpen() || m_motivoPerda.isEmpty())
        return; // already closed, or opened again since
    Desativar();
    emit Desconectado(QString("Leitor desconectado da porta %1: %2").arg(m_serial.porta, m_motivoPerda));
}
