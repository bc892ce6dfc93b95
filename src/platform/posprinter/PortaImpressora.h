#pragma once

#include "posprinter/ConfigImpressoraPos.h"

#include <QByteArray>
#include <QStringList>
#include <memory>

namespace PosPrinter {

// Where the bytes of a job go. Every failure raises ErroImpressora naming the port.
class PortaImpressora {
public:
    // Port names: "file:PATH" (appended, created when missing), "tcp:HOST:PORT" (raw socket),
    // "cups:QUEUE" (raw job through lp), a device path (serial devices at the configured
    // speed), COM1..COM8 and LPT1..LPT3 (as /dev/ttyS0..7 and /dev/lp0..2), or a bare CUPS
    // queue name.
    static std::unique_ptr<PortaImpressora> Cria(const QString& porta, const ConfigSerial& serial,
                                                 int tempoEsperaMs);
    // Device ports present on this machine and the CUPS queues, as names Cria accepts.
    static QStringList Disponiveis();

    virtual ~PortaImpressora() = default;
    virtual void Abre() = 0;
    virtual void Escreve(const QByteArray& bytes) = 0;
    // Ends a job: whatever the port still holds goes out now.
    virtual void Conclui() {}
    virtual void Fecha() = 0;
    // Reads up to `quantidade` bytes the printer answers; empty when nothing came in time.
    virtual QByteArray Le(int quantidade, int tempoEsperaMs);

    const QString& Nome() const { return nome_; }

protected:
    explicit PortaImpressora(const QString& nome) : nome_(nome) {}
    [[noreturn]] void Falha(const QString& motivo) const;

private:
    QString nome_;
};

} // namespace PosPrinter
