/*
 * An exception that keeps the operator's message as a QString, while what() gives its UTF-8 form.
 */
#pragma once

#include <QString>
#include <stdexcept>

namespace PosPrinter {

class ErroImpressora : public std::runtime_error {
public:
    explicit ErroImpressora(const QString& mensagem)
        : std::runtime_error(mensagem.toStdString()), mensagem_(mensagem) {}

    const QString& Mensagem() const { return mensagem_; }

private:
    QString mensagem_;
};

} // namespace PosPrinter
