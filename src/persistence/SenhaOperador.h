#pragma once

#include <QString>

// Operator passwords are kept as Argon2id hashes.
namespace SenhaOperador {

// A new salted hash of the password.
QString Hash(const QString& senha);
// True when the stored value is a hash made by Hash.
bool EhHash(const QString& gravada);
// True when the typed password matches the stored value: a hash, or the clear
// text left by an older copy.
bool Confere(const QString& digitada, const QString& gravada);

} // namespace SenhaOperador
