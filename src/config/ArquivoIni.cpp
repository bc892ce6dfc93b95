/*
 * Keeps an INI file as its list of lines and edits that list in place, so unknown lines, comments
 * and order survive a save. A lookup finds the section header, then scans the keys up to the next
 * header. A write replaces an existing value or inserts the key into its section, creating the
 * section at the end when needed. Text comes in through LeArquivoTexto and always goes out as
 * UTF-8 through GravaArquivoTexto.
 */
#include "config/ArquivoIni.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStringDecoder>
#include <stdexcept>

namespace {

QString NomeSecao(const QString& linha) {
    const QString t = linha.trimmed();
    // Returns a null text for anything that is not a bracketed header; "[ Geral ]" gives "Geral".
    if (t.size() < 2 || !t.startsWith('[') || !t.endsWith(']'))
        return {};
    return t.mid(1, t.size() - 2).trimmed();
}

bool EhSecao(const QString& linha) {
    return !NomeSecao(linha).isNull() && linha.trimmed().startsWith('[');
}

bool EhComentario(const QString& linha) {
    const QString t = linha.trimmed();
    return t.startsWith(';') || t.startsWith('#');
}

// Key and value of a "key=value" line; an empty key when the line has none.
std::pair<QString, QString> ChaveValor(const QString& linha) {
    if (EhComentario(linha))
        return {};
    const int igual = linha.indexOf('=');
    // A line with no "=", or with "=" as its first character, yields no key.
    if (igual <= 0)
        return {};
    QString valor = linha.mid(igual + 1).trimmed();
    // One pair of matching quotes is stripped, so Nome="a b" reads as a b.
    if (valor.size() >= 2 &&
        ((valor.startsWith('"') && valor.endsWith('"')) || (valor.startsWith('\'') && valor.endsWith('\''))))
        valor = valor.mid(1, valor.size() - 2);
    return {linha.left(igual).trimmed(), valor};
}

bool Igual(const QString& a, const QString& b) {
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

} // namespace

QStringList LeArquivoTexto(const QString& caminho, bool* existe) {
    QFile f(caminho);
    const bool aberto = f.open(QIODevice::ReadOnly);
    if (existe)
        *existe = aberto;
    if (!aberto)
        return {};
    const QByteArray bytes = f.readAll();
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString texto = utf8.decode(bytes);
    // Bytes that are not valid UTF-8 are decoded again as Latin-1, one character per byte.
    if (utf8.hasError())
        texto = QStringDecoder(QStringDecoder::Latin1).decode(bytes);
    if (texto.startsWith(QChar(0xFEFF)))
        texto.remove(0, 1);
    // CRLF and lone CR line ends become LF before the split.
    texto.replace("\r\n", "\n");
    texto.replace('\r', '\n');
    QStringList linhas = texto.split('\n');
    // A text ending in a newline splits with an empty last item, which is dropped here; so an
    // empty file yields no lines at all.
    if (!linhas.isEmpty() && linhas.last().isEmpty())
        linhas.removeLast();
    return linhas;
}

void GravaArquivoTexto(const QString& caminho, const QStringList& linhas) {
    // The folder is created first; QSaveFile writes a temporary file and commit renames it over
    // the target, so a failed write leaves the old file intact.
    QDir().mkpath(QFileInfo(caminho).absolutePath());
    QSaveFile f(caminho);
    QString texto = linhas.join('\n');
    if (!linhas.isEmpty())
        texto += '\n';
    if (!f.open(QIODevice::WriteOnly) || f.write(texto.toUtf8()) < 0 || !f.commit())
        throw std::runtime_error(("Não foi possível gravar o arquivo " + caminho).toStdString());
}

ArquivoIni::ArquivoIni(const QString& caminho) : m_caminho(caminho), m_linhas(LeArquivoTexto(caminho)) {}

int ArquivoIni::LinhaSecao(const QString& secao) const {
    // Only the first header with that name counts; keys under a later duplicate header are never
    // found.
    for (int i = 0; i < m_linhas.size(); ++i)
        if (EhSecao(m_linhas[i]) && Igual(NomeSecao(m_linhas[i]), secao))
            return i;
    return -1;
}

int ArquivoIni::LinhaChave(const QString& secao, const QString& chave) const {
    const int inicio = LinhaSecao(secao);
    if (inicio < 0)
        return -1;
    for (int i = inicio + 1; i < m_linhas.size() && !EhSecao(m_linhas[i]); ++i)
        if (Igual(ChaveValor(m_linhas[i]).first, chave))
            return i;
    return -1;
}

bool ArquivoIni::ExisteSecao(const QString& secao) const {
    return LinhaSecao(secao) >= 0;
}

bool ArquivoIni::ExisteChave(const QString& secao, const QString& chave) const {
    return LinhaChave(secao, chave) >= 0;
}

QString ArquivoIni::LeTexto(const QString& secao, const QString& chave, const QString& padrao) const {
    const int linha = LinhaChave(secao, chave);
    return linha < 0 ? padrao : ChaveValor(m_linhas[linha]).second;
}

int ArquivoIni::LeInteiro(const QString& secao, const QString& chave, int padrao) const {
    bool ok = false;
    const int valor = LeTexto(secao, chave).toInt(&ok);
    return ok ? valor : padrao;
}

void ArquivoIni::EscreveTexto(const QString& secao, const QString& chave, const QString& valor) {
    const int linha = LinhaChave(secao, chave);
    if (linha >= 0) {
        // The key keeps its stored spelling, but its spacing and quotes are dropped: "Porta =
        // COM1" becomes "Porta=COM2".
        m_linhas[linha] = ChaveValor(m_linhas[linha]).first + "=" + valor;
        return;
    }
    int inicio = LinhaSecao(secao);
    if (inicio < 0) {
        // A blank line is added first when the last line is not already blank, to separate the new
        // section.
        if (!m_linhas.isEmpty() && !m_linhas.last().trimmed().isEmpty())
            m_linhas << QString();
        m_linhas << "[" + secao + "]";
        inicio = m_linhas.size() - 1;
    }
    // After the section's last key, before the blank lines that separate it from the next one.
    int fim = inicio + 1;
    while (fim < m_linhas.size() && !EhSecao(m_linhas[fim]))
        ++fim;
    // Example: with lines [A], x=1, a blank line and [B], writing y under A stops at [B], backs
    // over the blank line and inserts y right after x=1.
    while (fim > inicio + 1 && m_linhas[fim - 1].trimmed().isEmpty())
        --fim;
    m_linhas.insert(fim, chave + "=" + valor);
}

void ArquivoIni::EscreveInteiro(const QString& secao, const QString& chave, int valor) {
    EscreveTexto(secao, chave, QString::number(valor));
}

void ArquivoIni::Salva() const {
    GravaArquivoTexto(m_caminho, m_linhas);
}

QString ArquivoIni::Le(const QString& caminho, const QString& secao, const QString& chave,
                       const QString& padrao) {
    return ArquivoIni(caminho).LeTexto(secao, chave, padrao);
}

void ArquivoIni::Grava(const QString& caminho, const QString& secao, const QString& chave,
                       const QString& valor) {
    ArquivoIni ini(caminho);
    ini.EscreveTexto(secao, chave, valor);
    ini.Salva();
}
