/*
 * Parses and writes the key-value text of a TEF exchange file, keeping the fields as an ordered
 * list of key and value strings. Le decodes the bytes, keeps only lines shaped like a three-digit,
 * dash, three-digit key followed by an equals sign, and lets a repeated key replace the earlier
 * one. Texto writes the list back in order with CR LF endings and always moves the 999-999 trailer
 * to the last line. Lookups, Define and Remove all build the key through Chave and scan the list
 * linearly.
 */
#include "ArquivoTEF.h"

#include <QRegularExpression>

namespace tef {

namespace {

// Printable ASCII only: accented letters lose their accent, anything else becomes a space.
QByteArray Ascii(const QString& texto) {
    // Decomposing first splits an accented letter into its base letter plus a non-spacing mark, so
    // "ç" becomes "c" and a mark that the loop drops. Tabs, control characters and non-Latin
    // letters become spaces.
    const QString decomposto = texto.normalized(QString::NormalizationForm_D);
    QByteArray saida;
    saida.reserve(decomposto.size());
    for (const QChar c : decomposto) {
        const ushort u = c.unicode();
        if (u >= 0x20 && u <= 0x7E)
            saida.append(char(u));
        else if (c.category() != QChar::Mark_NonSpacing)
            saida.append(' ');
    }
    return saida;
}

} // namespace

QString ArquivoTEF::Chave(int campo, int indice) {
    // Both numbers are zero-padded to three digits: Chave(28, 1) gives "028-001".
    return QStringLiteral("%1-%2").arg(campo, 3, 10, QChar('0')).arg(indice, 3, 10, QChar('0'));
}

ArquivoTEF ArquivoTEF::Le(const QByteArray& bytes) {
    // Blanks before the key and before the equals sign are skipped, but only one space after it.
    // Any further spaces, and trailing blanks, stay in the value.
    static const QRegularExpression linha(QStringLiteral("^\\s*(\\d{3}-\\d{3})\\s*=\\s?(.*)$"));
    ArquivoTEF arquivo;
    // UTF-8 when the bytes are valid UTF-8, Latin-1 otherwise.
    QString texto = QString::fromUtf8(bytes);
    if (texto.contains(QChar::ReplacementCharacter))
        texto = QString::fromLatin1(bytes);
    for (QString l : texto.split('\n')) {
        if (l.endsWith('\r'))
            l.chop(1);
        const auto m = linha.match(l);
        if (!m.hasMatch())
            continue;
        QString valor = m.captured(2);
        // Quotes are stripped only when the value both starts and ends with one. A lone quote
        // stays in the value.
        if (valor.size() >= 2 && valor.startsWith('"') && valor.endsWith('"'))
            valor = valor.mid(1, valor.size() - 2);
        const QString chave = m.captured(1);
        // Removing before appending makes the last occurrence win, and that occurrence takes the
        // position of its own line.
        arquivo.Remove(chave.left(3).toInt(), chave.mid(4).toInt());
        arquivo.m_campos.append({chave, valor});
    }
    return arquivo;
}

QByteArray ArquivoTEF::Texto() const {
    QByteArray saida;
    QString trailer;
    for (const auto& [chave, valor] : m_campos) {
        if (chave == QLatin1String("999-999")) {
            trailer = valor;
            continue;
        }
        saida += chave.toLatin1() + " = " + Ascii(valor) + "\r\n";
    }
    // When no trailer was read or set, "0" is written, so every written file ends with the
    // trailer.
    saida += "999-999 = " + (trailer.isEmpty() ? QByteArray("0") : Ascii(trailer)) + "\r\n";
    return saida;
}

bool ArquivoTEF::Tem(int campo, int indice) const {
    const QString chave = Chave(campo, indice);
    for (const auto& c : m_campos)
        if (c.first == chave)
            return true;
    return false;
}

QString ArquivoTEF::Valor(int campo, int indice) const {
    const QString chave = Chave(campo, indice);
    for (const auto& c : m_campos)
        if (c.first == chave)
            return c.second;
    return {};
}

bool ArquivoTEF::Inteiro(int campo, int indice, qlonglong& valor) const {
    const QString texto = Valor(campo, indice).trimmed();
    if (texto.isEmpty())
        return false;
    bool ok = false;
    // On a non-numeric text, toLongLong sets valor to 0 while this returns false.
    valor = texto.toLongLong(&ok);
    return ok;
}

void ArquivoTEF::Define(int campo, int indice, const QString& valor) {
    const QString chave = Chave(campo, indice);
    for (auto& c : m_campos)
        if (c.first == chave) {
            // An existing key keeps its position; only new keys go to the end.
            c.second = valor;
            return;
        }
    m_campos.append({chave, valor});
}

void ArquivoTEF::Remove(int campo, int indice) {
    const QString chave = Chave(campo, indice);
    m_campos.removeIf([&](const QPair<QString, QString>& c) { return c.first == chave; });
}

QStringList ArquivoTEF::Linhas(int campoQuantidade) const {
    qlonglong quantidade = 0;
    QStringList linhas;
    if (!Inteiro(campoQuantidade, 0, quantidade))
        return linhas;
    // The count is capped at 999 repetitions. A line missing inside the count yields an empty
    // string, so positions are kept.
    for (int i = 1; i <= quantidade && i <= 999; ++i)
        linhas << Valor(campoQuantidade + 1, i);
    return linhas;
}

} // namespace tef
