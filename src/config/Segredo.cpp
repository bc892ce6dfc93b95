/*
 * Encrypts short strings with libsodium's secretbox under a key kept in a file on this machine,
 * made on first use. Cifra stores Prefixo followed by the base64 of nonce plus ciphertext. Decifra
 * recognises that prefix, and text without it passes through unchanged.
 */
#include "config/Segredo.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <cstring>
#include <sodium.h>

namespace Segredo {

namespace {

QByteArray Chave() {
    // sodium_init may run again on each use; only a negative result is a failure.
    if (sodium_init() < 0)
        throw ErroSegredo("Não foi possível iniciar a biblioteca de criptografia");
    const QString arquivo = ArquivoChave();
    QFile existente(arquivo);
    // When the key file cannot be opened for reading, a new key is generated and written in its
    // place.
    if (existente.open(QIODevice::ReadOnly)) {
        const QByteArray chave = existente.readAll();
        if (chave.size() != crypto_secretbox_KEYBYTES)
            throw ErroSegredo(("Arquivo de chave inválido: " + arquivo).toStdString());
        return chave;
    }
    QByteArray chave(crypto_secretbox_KEYBYTES, '\0');
    crypto_secretbox_keygen(reinterpret_cast<unsigned char*>(chave.data()));
    QDir().mkpath(QFileInfo(arquivo).absolutePath());
    QSaveFile f(arquivo);
    // QSaveFile writes to a temporary file and replaces the key file only on commit, readable and
    // writable by the owner alone.
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(QFile::ReadOwner | QFile::WriteOwner) ||
        f.write(chave) != chave.size() || !f.commit())
        throw ErroSegredo(("Não foi possível gravar o arquivo de chave " + arquivo).toStdString());
    return chave;
}

const unsigned char* U(const QByteArray& b) {
    return reinterpret_cast<const unsigned char*>(b.constData());
}

} // namespace

QString ArquivoChave() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/pdv/chave";
}

bool Cifrado(const QString& guardado) {
    return guardado.startsWith(Prefixo);
}

QString Cifra(const QString& claro) {
    const QByteArray chave = Chave();
    const QByteArray mensagem = claro.toUtf8();
    QByteArray nonce(crypto_secretbox_NONCEBYTES, '\0');
    // A fresh random nonce is drawn each time, so the same text gives a different stored value on
    // each call.
    randombytes_buf(nonce.data(), nonce.size());
    QByteArray cifrado(crypto_secretbox_MACBYTES + mensagem.size(), '\0');
    crypto_secretbox_easy(reinterpret_cast<unsigned char*>(cifrado.data()), U(mensagem), mensagem.size(),
                          U(nonce), U(chave));
    return Prefixo + QString::fromLatin1((nonce + cifrado).toBase64());
}

QString Decifra(const QString& guardado) {
    if (!Cifrado(guardado))
        return guardado;
    const QByteArray dados = QByteArray::fromBase64(guardado.mid(int(strlen(Prefixo))).toLatin1());
    // The shortest valid value holds the nonce and the MAC of an empty message; the check keeps
    // the size of claro from going negative.
    if (dados.size() < int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES))
        throw ErroSegredo("Valor cifrado inválido");
    const QByteArray chave = Chave();
    const QByteArray nonce = dados.left(crypto_secretbox_NONCEBYTES);
    const QByteArray cifrado = dados.mid(crypto_secretbox_NONCEBYTES);
    QByteArray claro(cifrado.size() - crypto_secretbox_MACBYTES, '\0');
    // Opening fails when the key differs from the one that encrypted the value or when the data
    // was changed.
    if (crypto_secretbox_open_easy(reinterpret_cast<unsigned char*>(claro.data()), U(cifrado), cifrado.size(),
                                   U(nonce), U(chave)) != 0)
        throw ErroSegredo("O valor cifrado não pode ser aberto com a chave desta máquina");
    return QString::fromUtf8(claro);
}

} // namespace Segredo
