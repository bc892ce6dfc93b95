/*
 * Turns a stored code-page position into the enum and turns text into the bytes of that page. The
 * constructor asks iconv once for the page's upper half and keeps a reverse table from character
 * to byte. Converte passes ASCII through unchanged and looks other characters up in that table.
 * When a character is not in the table, it falls back to a fixed ASCII replacement or to the base
 * letter without its accent. pcUTF8 skips the table and emits UTF-8. pcNone has no iconv name, so
 * it gets an empty table, and every non-ASCII character goes through the fallback.
 */
#include "posprinter/PaginaCodigo.h"

#include <iconv.h>

namespace PosPrinter {

namespace PaginasCodigo {

QStringList Nomes() {
    return {"pcNone", "pc437", "pc850", "pc852", "pc860", "pcUTF8", "pc1252"};
}

// Bounds come from the name list, so its order must match the enum. For example, position 6 gives
// pc1252 and position 7 gives nullopt.
std::optional<PaginaCodigo> PorPosicao(int posicao) {
    if (posicao < 0 || posicao >= Nomes().size())
        return std::nullopt;
    return static_cast<PaginaCodigo>(posicao);
}

} // namespace PaginasCodigo

namespace {

// pcNone and pcUTF8 fall to the default, which gives a null name and so no table.
const char* NomeIconv(PaginaCodigo pagina) {
    switch (pagina) {
    case PaginaCodigo::pc437:
        return "CP437";
    case PaginaCodigo::pc850:
        return "CP850";
    case PaginaCodigo::pc852:
        return "CP852";
    case PaginaCodigo::pc860:
        return "CP860";
    case PaginaCodigo::pc1252:
        return "CP1252";
    default:
        return nullptr;
    }
}

// Reads the upper half of a single-byte page from the system's converters.
QHash<char32_t, char> MontaTabela(const char* nome) {
    QHash<char32_t, char> tabela;
    // Each byte 0x80..0xFF is converted on its own to one UTF-32LE character, giving a table keyed
    // by character.
    iconv_t conversor = iconv_open("UTF-32LE", nome);
    if (conversor == reinterpret_cast<iconv_t>(-1))
        return tabela;
    for (int byte = 0x80; byte <= 0xFF; ++byte) {
        char entrada = static_cast<char>(byte);
        char saida[4];
        char* pEntrada = &entrada;
        char* pSaida = saida;
        size_t restaEntrada = 1;
        size_t restaSaida = sizeof saida;
        // Resets the converter's state before each byte, so the result of one byte cannot affect
        // the next.
        iconv(conversor, nullptr, nullptr, nullptr, nullptr);
        // Bytes the page leaves undefined are skipped and have no entry.
        if (iconv(conversor, &pEntrada, &restaEntrada, &pSaida, &restaSaida) == static_cast<size_t>(-1))
            continue;
        const auto* u = reinterpret_cast<const unsigned char*>(saida);
        // Assembles the little-endian result. For example, the bytes E3 00 00 00 give U+00E3.
        const char32_t caractere = u[0] | (u[1] << 8) | (u[2] << 16) | (char32_t(u[3]) << 24);
        // When two bytes map to the same character, the lower byte is kept because it is inserted
        // first.
        if (!tabela.contains(caractere))
            tabela.insert(caractere, entrada);
    }
    iconv_close(conversor);
    return tabela;
}

const char* Substituto(char32_t caractere) {
    switch (caractere) {
    case 0x00A0:
        return " ";
    case 0x2013:
    case 0x2014:
        return "-";
    case 0x2018:
    case 0x2019:
        return "'";
    case 0x201C:
    case 0x201D:
        return "\"";
    case 0x2026:
        return "...";
    case 0x20AC:
        return "EUR";
    case 0x00AA:
        return "a";
    case 0x00BA:
        return "o";
    default:
        return nullptr;
    }
}

} // namespace

CodificadorTexto::CodificadorTexto(PaginaCodigo pagina) : pagina_(pagina) {
    if (const char* nome = NomeIconv(pagina))
        tabela_ = MontaTabela(nome);
}

QByteArray CodificadorTexto::Converte(const QString& texto) const {
    if (pagina_ == PaginaCodigo::pcUTF8)
        return texto.toUtf8();
    QByteArray saida;
    // Reserves one byte per UTF-16 unit. Replacements such as "..." can make the output longer.
    saida.reserve(texto.size());
    // toUcs4 keeps a surrogate pair as one character, so it is looked up and replaced once.
    for (char32_t caractere : texto.toUcs4()) {
        if (caractere < 0x80)
            saida.append(static_cast<char>(caractere));
        else if (tabela_.contains(caractere))
            saida.append(tabela_.value(caractere));
        else
            AcrescentaSemAcento(caractere, saida);
    }
    return saida;
}

void CodificadorTexto::AcrescentaSemAcento(char32_t caractere, QByteArray& saida) const {
    if (const char* substituto = Substituto(caractere)) {
        saida.append(substituto);
        return;
    }
    // NFD splits a precomposed letter into its base and combining marks. For example, ã becomes
    // 'a' plus U+0303, which has size 2 and a printable ASCII base, so 'a' is written. A character
    // that does not decompose has size 1 and becomes '?'.
    const QString decomposto = QString::fromUcs4(&caractere, 1).normalized(QString::NormalizationForm_D);
    const char32_t base = decomposto.isEmpty() ? 0 : decomposto.at(0).unicode();
    if (base >= 0x20 && base < 0x80 && decomposto.size() > 1)
        saida.append(static_cast<char>(base));
    else
        saida.append('?');
}

} // namespace PosPrinter
