#pragma once

#include <QString>
#include <QStringList>

// A settings file in Windows INI format: section and key names compare without
// case, the first matching key wins, comments and every other line are kept as
// they are, and saving replaces the file in one step (temporary file + rename).
class ArquivoIni {
public:
    // Reads the file when it exists; a missing file is an empty one.
    explicit ArquivoIni(const QString& caminho);

    const QString& Caminho() const { return m_caminho; }
    bool ExisteSecao(const QString& secao) const;
    bool ExisteChave(const QString& secao, const QString& chave) const;

    QString LeTexto(const QString& secao, const QString& chave, const QString& padrao = {}) const;
    // A value that is not a whole number reads as the default.
    int LeInteiro(const QString& secao, const QString& chave, int padrao) const;

    // Change the file in memory; Salva writes it.
    void EscreveTexto(const QString& secao, const QString& chave, const QString& valor);
    void EscreveInteiro(const QString& secao, const QString& chave, int valor);
    void Salva() const;

    // One read or one write of a single key.
    static QString Le(const QString& caminho, const QString& secao, const QString& chave,
                      const QString& padrao = {});
    static void Grava(const QString& caminho, const QString& secao, const QString& chave,
                      const QString& valor);

private:
    int LinhaSecao(const QString& secao) const;
    int LinhaChave(const QString& secao, const QString& chave) const;

    QString m_caminho;
    QStringList m_linhas;
};

// Writes a whole text file atomically (UTF-8); throws std::runtime_error naming the file.
void GravaArquivoTexto(const QString& caminho, const QStringList& linhas);
// Reads a text file as lines: UTF-8, or Windows-1252 when the bytes are not UTF-8.
QStringList LeArquivoTexto(const QString& caminho, bool* existe = nullptr);
