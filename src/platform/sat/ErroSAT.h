#pragma once

#include <QString>
#include <stdexcept>

// Failure of the SAT layer: a library that cannot be loaded, an answer that cannot
// be read, a CF-e that cannot be written. The text is ready to show the operator.
class ErroSAT : public std::runtime_error {
public:
    explicit ErroSAT(const QString& mensagem) : std::runtime_error(mensagem.toStdString()) {}
    QString Mensagem() const { return QString::fromStdString(what()); }
};
