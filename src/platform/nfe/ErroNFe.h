#pragma once

#include <QString>
#include <stdexcept>

// Failure of the NF-e layer: a note that cannot be written, signed or validated, a
// certificate that cannot be used. The text is ready to show the operator.
class ErroNFe : public std::runtime_error {
public:
    explicit ErroNFe(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString Mensagem() const { return QString::fromStdString(what()); }
};
