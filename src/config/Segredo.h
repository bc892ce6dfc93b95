#pragma once

#include <QString>
#include <stdexcept>

// Secrets kept in settings files: encrypted with a key of this machine (a libsodium
// secret box; the key file, mode 0600, lives in the user's configuration folder)
// and stored as "enc:v1:" + base64. Values without the prefix are clear values of
// older installations and are read as they are.
namespace Segredo {

inline constexpr const char* Prefixo = "enc:v1:";

class ErroSegredo : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

QString Cifra(const QString& claro);
// Clear text of a stored value; throws ErroSegredo when it cannot be opened with this machine's key.
QString Decifra(const QString& guardado);
bool Cifrado(const QString& guardado);

// The key file: $XDG_CONFIG_HOME/pdv/chave (or ~/.config/pdv/chave), created on first use.
QString ArquivoChave();

} // namespace Segredo
