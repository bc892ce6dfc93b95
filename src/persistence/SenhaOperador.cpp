/*
 * Hashes and checks operator passwords in libsodium's Argon2id string format. That format embeds
 * the salt and cost settings, so a check needs only the stored text and the typed password.
 * Confere accepts either such a hash or a value stored as clear text.
 */
#include "persistence/SenhaOperador.h"

#include <sodium.h>
#include <stdexcept>

namespace {
void IniciaSodium() {
    // sodium_init may be called on every use: once the library is started it returns 1, and only a
    // negative result means failure.
    if (sodium_init() < 0)
        throw std::runtime_error("Não foi possível iniciar a biblioteca de criptografia");
}
} // namespace

QString SenhaOperador::Hash(const QString& senha) {
    IniciaSodium();
    const QByteArray bytes = senha.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    if (crypto_pwhash_str(hash, bytes.constData(), static_cast<unsigned long long>(bytes.size()),
                          crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        throw std::runtime_error("Memória insuficiente para proteger a senha");
    // The encoded hash string is ASCII, so Latin-1 carries it over unchanged.
    return QString::fromLatin1(hash);
}

bool SenhaOperador::EhHash(const QString& gravada) {
    return gravada.startsWith("$argon2id$");
}

bool SenhaOperador::Confere(const QString& digitada, const QString& gravada) {
    IniciaSodium();
    const QByteArray bytes = digitada.toUtf8();
    // Chooses by prefix: a stored value starting with the Argon2id marker is verified as a hash,
    // and anything else is compared as clear text.
    if (EhHash(gravada)) {
        const QByteArray hash = gravada.toLatin1();
        return crypto_pwhash_str_verify(hash.constData(), bytes.constData(),
                                        static_cast<unsigned long long>(bytes.size())) == 0;
    }
    const QByteArray clara = gravada.toUtf8();
    // The lengths are compared first because sodium_memcmp compares buffers of one given length;
    // it compares the content in constant time.
    return clara.size() == bytes.size() &&
           sodium_memcmp(clara.constData(), bytes.constData(), bytes.size()) == 0;
}
