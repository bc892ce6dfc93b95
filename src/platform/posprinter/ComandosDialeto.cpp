/*
 * Turns printing requests into the byte commands of one printer dialect: styles, alignment, cut,
 * drawer, QR code, barcodes, logo and code page. The base ComandosDialeto holds the default
 * commands. Bematech, Elgin and Daruma override only those that differ, and Texto returns nothing,
 * so only plain text goes out. Para chooses the object by dialect. Barcodes go through
 * CodigoBarras, which checks the data with CodigoBarrasValido and then asks the overridable
 * SimboloCodigoBarras and LarguraMaximaBarras; Daruma instead replaces CodigoBarras whole.
 */
#include "posprinter/ComandosDialeto.h"

#include <QRegularExpression>

namespace PosPrinter {

namespace {

constexpr char ESC = 0x1B;
constexpr char GS = 0x1D;
constexpr char FS = 0x1C;

// The char cast keeps only the low byte of each value, so anything over 255 would wrap; callers
// clamp with Limita first.
QByteArray Bytes(std::initializer_list<int> valores) {
    QByteArray bytes;
    for (int v : valores)
        bytes.append(static_cast<char>(v));
    return bytes;
}

int Limita(int valor, int minimo, int maximo) {
    return qBound(minimo, valor, maximo);
}

QByteArray DezesseisBits(int valor) {
    // The low byte comes first: 300 gives 44, 1. A size above 65535 loses its high bits.
    return Bytes({valor & 0xFF, (valor >> 8) & 0xFF});
}

// Any alignment other than Centro and Direita, the left one included, gives 0.
int NumeroAlinhamento(Alinhamento alinhamento) {
    switch (alinhamento) {
    case Alinhamento::Centro:
        return 1;
    case Alinhamento::Direita:
        return 2;
    default:
        return 0;
    }
}

// Digits without the check digit where the printer computes it.
QByteArray SemDigito(const QByteArray& dados, int tamanho) {
    // For an EAN-13 of 13 digits, left(12) drops the last digit; data already without the check
    // digit passes unchanged.
    return dados.left(tamanho);
}

// TemComandos false and the empty commands let callers send the text alone; the condensed width
// equals the normal one because there is no condensed mode.
class Texto : public ComandosDialeto {
public:
    bool TemComandos() const override { return false; }
    QByteArray Inicializa() const override { return {}; }
    std::optional<int> NumeroPagina(PaginaCodigo) const override { return std::nullopt; }
    QByteArray Negrito(bool) const override { return {}; }
    QByteArray Expandido(bool) const override { return {}; }
    QByteArray Condensado(bool) const override { return {}; }
    QByteArray Sublinhado(bool) const override { return {}; }
    QByteArray Invertido(bool) const override { return {}; }
    QByteArray Alinha(Alinhamento) const override { return {}; }
    QByteArray Corte(bool) const override { return {}; }
    QByteArray Gaveta(int, const ConfigGaveta&) const override { return {}; }
    QByteArray QrCode(const QByteArray&, const ConfigQrCode&) const override { return {}; }
    QByteArray CodigoBarras(TipoCodigoBarras, const QByteArray&, const ConfigCodigoBarras&) const override {
        return {};
    }
    QByteArray Logo(const ConfigLogo&) const override { return {}; }
    int ColunasCondensadas(int colunasNormal) const override { return colunasNormal; }
};

// Bematech MP-4200 TH family in its ESC/Bema command set.
class Bematech : public ComandosDialeto {
public:
    // This dialect has its own code page numbers; pc852 and pc1252 have none here.
    std::optional<int> NumeroPagina(PaginaCodigo pagina) const override {
        switch (pagina) {
        case PaginaCodigo::pc437:
            return 3;
        case PaginaCodigo::pc850:
            return 2;
        case PaginaCodigo::pc860:
            return 4;
        case PaginaCodigo::pcUTF8:
            return 8;
        default:
            return std::nullopt;
        }
    }
    // Bold on and bold off are two separate commands, not one command with a flag.
    QByteArray Negrito(bool liga) const override { return Bytes({ESC, liga ? 0x45 : 0x46}); }
    QByteArray Expandido(bool liga) const override { return Bytes({ESC, 0x57, liga ? 1 : 0}); }
    QByteArray Condensado(bool liga) const override { return liga ? Bytes({ESC, 0x0F}) : Bytes({ESC, 0x48}); }
    QByteArray Invertido(bool) const override { return {}; }
    QByteArray Corte(bool parcial) const override { return Bytes({ESC, parcial ? 0x6D : 0x77}); }
    QByteArray Gaveta(int numero, const ConfigGaveta& config) const override {
        // Drawer 2 has its own command, and any other number uses the first. The on time is
        // clamped to 50..250 and sent as is, whereas the base halves it.
        return Bytes({ESC, numero == 2 ? 0x80 : 0x76, Limita(config.tempoLigadoMs, 50, 250)});
    }
    QByteArray QrCode(const QByteArray& dados, const ConfigQrCode& config) const override {
        // The module width is clamped to 1..127 before doubling, so the byte stays within 254: a
        // width of 3 gives 6. The data length follows as two bytes, low byte first.
        return Bytes({GS, 0x6B, 0x51, Limita(config.nivelErro, 0, 3),
                      2 * Limita(config.larguraModulo, 1, 127), 0, 1}) +
               DezesseisBits(dados.size()) + dados;
    }
    // Sets the cap for the bar width that the base CodigoBarras clamps to, giving 2..4 here.
    int LarguraMaximaBarras() const override { return 4; }
    // Code 128 goes without the code-set selector.
    QByteArray SimboloCodigoBarras(TipoCodigoBarras tipo, const QByteArray& dados) const override {
        // Other types keep the base symbols. Code 128 data goes with a one-byte length of its own
        // size, without the "{B" prefix or doubled braces, so any '{' is sent as is.
        if (tipo != TipoCodigoBarras::Code128)
            return ComandosDialeto::SimboloCodigoBarras(tipo, dados);
        return Bytes({GS, 0x6B, 0x49, static_cast<int>(dados.size())}) + dados;
    }
    QByteArray Logo(const ConfigLogo& config) const override {
        // Bit 0 is set when fatorX is above 1 and bit 1 when fatorY is: factors 2 and 2 give 3,
        // and 1 and 2 give 2.
        return Bytes({FS, 0x70, 1, (config.fatorX > 1 ? 1 : 0) | (config.fatorY > 1 ? 2 : 0)});
    }
};

// Elgin/Vox command set of the older Elgin firmware.
class Elgin : public ComandosDialeto {
public:
    // Elgin has pc1252 but no pc852 number.
    std::optional<int> NumeroPagina(PaginaCodigo pagina) const override {
        switch (pagina) {
        case PaginaCodigo::pc437:
            return 3;
        case PaginaCodigo::pc850:
            return 2;
        case PaginaCodigo::pc860:
            return 4;
        case PaginaCodigo::pc1252:
            return 1;
        default:
            return std::nullopt;
        }
    }
    QByteArray Negrito(bool liga) const override { return Bytes({ESC, liga ? 0x45 : 0x46}); }
    QByteArray Expandido(bool liga) const override { return Bytes({ESC, 0x57, liga ? 1 : 0}); }
    QByteArray Condensado(bool liga) const override { return Bytes({liga ? 0x0F : 0x12}); }
    QByteArray Invertido(bool) const override { return {}; }
    QByteArray Corte(bool parcial) const override { return Bytes({ESC, parcial ? 0x6D : 0x77}); }
    QByteArray Gaveta(int numero, const ConfigGaveta& config) const override {
        // Only drawer 1 opens; the on time is clamped to 50..200.
        if (numero != 1)
            return {};
        return Bytes({ESC, 0x76, Limita(config.tempoLigadoMs, 50, 200)});
    }
    QByteArray QrCode(const QByteArray& dados, const ConfigQrCode& config) const override {
        static const char niveis[] = {'L', 'M', 'Q', 'H'};
        // The level index, clamped to 0..3, picks one letter of niveis. The data has no length
        // field and ends at the zero byte appended after it.
        return Bytes({GS, 0x6F, 0, Limita(config.larguraModulo, 1, 255), 0, 2}) +
               Bytes({GS, 0x6B, 0x0B, niveis[Limita(config.nivelErro, 0, 3)], 'A', ','}) + dados + Bytes({0});
    }
    QByteArray Logo(const ConfigLogo& config) const override {
        return Bytes({FS, 0x70, 1, (config.fatorX > 1 ? 1 : 0) | (config.fatorY > 1 ? 2 : 0)});
    }
};

// Daruma DR700/DR800 own command set.
class Daruma : public ComandosDialeto {
public:
    // This dialect sends no reset command, unlike the base.
    QByteArray Inicializa() const override { return {}; }
    std::optional<int> NumeroPagina(PaginaCodigo pagina) const override {
        switch (pagina) {
        case PaginaCodigo::pc437:
            return 4;
        case PaginaCodigo::pc850:
            return 2;
        case PaginaCodigo::pc1252:
            return 3;
        default:
            return std::nullopt;
        }
    }
    QByteArray Negrito(bool liga) const override { return Bytes({ESC, liga ? 0x45 : 0x46}); }
    QByteArray Expandido(bool liga) const override { return Bytes({ESC, 0x57, liga ? 1 : 0}); }
    QByteArray Condensado(bool liga) const override { return Bytes({liga ? 0x0F : 0x12}); }
    QByteArray Invertido(bool) const override { return {}; }
    // Uses its own alignment command with the same 0, 1, 2 numbering as the base.
    QByteArray Alinha(Alinhamento alinhamento) const override {
        return Bytes({ESC, 0x6A, NumeroAlinhamento(alinhamento)});
    }
    // There is a single cut, whatever parcial says.
    QByteArray Corte(bool) const override { return Bytes({ESC, 0x6D}); }
    QByteArray Gaveta(int numero, const ConfigGaveta&) const override {
        // Only drawer 1 opens, and no timing parameters are sent.
        return numero == 1 ? Bytes({ESC, 0x70}) : QByteArray();
    }
    QByteArray QrCode(const QByteArray& dados, const ConfigQrCode& config) const override {
        static const int niveis[] = {0, 'M', 'Q', 'H'}; // no L level: automatic instead
        // The length counts the two parameter bytes before the data: 100 bytes of data give 102,
        // sent as 102, 0. The width is clamped to 4..7, and level 0 sends 0 from niveis.
        return Bytes({ESC, 0x81}) + DezesseisBits(dados.size() + 2) +
               Bytes({Limita(config.larguraModulo, 4, 7), niveis[Limita(config.nivelErro, 0, 3)]}) + dados;
    }
    QByteArray CodigoBarras(TipoCodigoBarras tipo, const QByteArray& dados,
                            const ConfigCodigoBarras& config) const override {
        // Replaces the base builder whole: invalid data gives no bytes, and SimboloCodigoBarras
        // and LarguraMaximaBarras are not used.
        if (!CodigoBarrasValido(tipo, dados))
            return {};
        int simbologia = 0;
        QByteArray digitos = dados;
        switch (tipo) {
        case TipoCodigoBarras::EAN13:
            simbologia = 1;
            // Check digits are dropped for EAN-13, EAN-8 and UPC-A, so data given with or without
            // them sends the same digits.
            digitos = SemDigito(dados, 12);
            break;
        case TipoCodigoBarras::EAN8:
            simbologia = 2;
            digitos = SemDigito(dados, 7);
            break;
        case TipoCodigoBarras::UPCA:
            simbologia = 8;
            digitos = SemDigito(dados, 11);
            break;
        case TipoCodigoBarras::Code39:
            simbologia = 6;
            break;
        case TipoCodigoBarras::Code128:
            simbologia = 5;
            break;
        }
        // A width or height not above zero is sent as 0. Otherwise the width is clamped to 2..5
        // and the height to 50..200. The data ends with a zero byte instead of carrying a length.
        const int largura = config.largura > 0 ? Limita(config.largura, 2, 5) : 0;
        const int altura = config.altura > 0 ? Limita(config.altura, 50, 200) : 0;
        return Bytes({ESC, 0x62, simbologia, largura, altura, config.mostraCodigo ? 1 : 0}) + digitos +
               Bytes({0});
    }
    QByteArray Logo(const ConfigLogo&) const override { return {}; }
    // Integer scaling by 57/48: 48 columns give 57, and 40 give 47 (2280/48 = 47.5, truncated).
    int ColunasCondensadas(int colunasNormal) const override { return colunasNormal * 57 / 48; }
};

} // namespace

// Any dialect not listed gets the base commands.
std::unique_ptr<ComandosDialeto> ComandosDialeto::Para(Dialeto dialeto) {
    switch (dialeto) {
    case Dialeto::Texto:
        return std::make_unique<Texto>();
    case Dialeto::Bematech:
        return std::make_unique<Bematech>();
    case Dialeto::Daruma:
        return std::make_unique<Daruma>();
    case Dialeto::Elgin:
        return std::make_unique<Elgin>();
    default:
        return std::make_unique<ComandosDialeto>();
    }
}

// This is the base reset; Texto and Daruma return nothing instead.
QByteArray ComandosDialeto::Inicializa() const {
    return Bytes({ESC, 0x40});
}

// An empty result means this dialect has no number for that page; a number found here is what
// SelecionaPagina sends.
std::optional<int> ComandosDialeto::NumeroPagina(PaginaCodigo pagina) const {
    switch (pagina) {
    case PaginaCodigo::pc437:
        return 0;
    case PaginaCodigo::pc850:
        return 2;
    case PaginaCodigo::pc860:
        return 3;
    case PaginaCodigo::pc852:
        return 18;
    case PaginaCodigo::pc1252:
        return 16;
    default:
        return std::nullopt;
    }
}

QByteArray ComandosDialeto::SelecionaPagina(int numero) const {
    return Bytes({ESC, 0x74, numero});
}

QByteArray ComandosDialeto::EspacoEntreLinhas(int espaco) const {
    // Zero or negative spacing sends nothing; larger values are clamped to 255, the most one byte
    // holds.
    return espaco > 0 ? Bytes({ESC, 0x33, Limita(espaco, 0, 255)}) : QByteArray();
}

QByteArray ComandosDialeto::Negrito(bool liga) const {
    return Bytes({ESC, 0x45, liga ? 1 : 0});
}

QByteArray ComandosDialeto::Expandido(bool liga) const {
    return Bytes({GS, 0x21, liga ? 0x10 : 0});
}

QByteArray ComandosDialeto::Condensado(bool liga) const {
    return Bytes({ESC, 0x4D, liga ? 1 : 0});
}

QByteArray ComandosDialeto::Sublinhado(bool liga) const {
    return Bytes({ESC, 0x2D, liga ? 1 : 0});
}

QByteArray ComandosDialeto::Invertido(bool liga) const {
    return Bytes({GS, 0x42, liga ? 1 : 0});
}

QByteArray ComandosDialeto::Alinha(Alinhamento alinhamento) const {
    return Bytes({ESC, 0x61, NumeroAlinhamento(alinhamento)});
}

QByteArray ComandosDialeto::Corte(bool parcial) const {
    return Bytes({GS, 0x56, parcial ? 1 : 0});
}

QByteArray ComandosDialeto::Gaveta(int numero, const ConfigGaveta& config) const {
    if (numero != 1 && numero != 2)
        return {};
    // Drawer 1 or 2 becomes 0 or 1. Both times are halved and clamped to 1..255: 100 ms on gives
    // 50, 600 ms gives 300 and then 255, and 1 ms gives 0 and then 1.
    return Bytes({ESC, 0x70, numero - 1, Limita(config.tempoLigadoMs / 2, 1, 255),
                  Limita(config.tempoDesligadoMs / 2, 1, 255)});
}

QByteArray ComandosDialeto::QrCode(const QByteArray& dados, const ConfigQrCode& config) const {
    const QByteArray prefixo = Bytes({GS, 0x28, 0x6B});
    // Five commands share the prefix, each led by a two-byte length. The data block's length
    // counts the three bytes before the data, so 100 bytes give 103. The level is added to 0x30,
    // so 0..3 goes as the characters '0'..'3'.
    return prefixo + Bytes({4, 0, 0x31, 0x41, 0x32, 0}) + prefixo +
           Bytes({3, 0, 0x31, 0x43, Limita(config.larguraModulo, 1, 16)}) + prefixo +
           Bytes({3, 0, 0x31, 0x45, 0x30 + Limita(config.nivelErro, 0, 3)}) + prefixo +
           DezesseisBits(dados.size() + 3) + Bytes({0x31, 0x50, 0x30}) + dados + prefixo +
           Bytes({3, 0, 0x31, 0x51, 0x30});
}

QByteArray ComandosDialeto::CodigoBarras(TipoCodigoBarras tipo, const QByteArray& dados,
                                         const ConfigCodigoBarras& config) const {
    // Invalid data yields no bytes at all, not even the height or width settings.
    if (!CodigoBarrasValido(tipo, dados))
        return {};
    QByteArray bytes;
    // Height and width commands are sent only for positive values; the width cap comes from the
    // dialect through LarguraMaximaBarras.
    if (config.altura > 0)
        bytes += Bytes({GS, 0x68, Limita(config.altura, 1, 255)});
    if (config.largura > 0)
        bytes += Bytes({GS, 0x77, Limita(config.largura, 2, LarguraMaximaBarras())});
    return bytes + Bytes({GS, 0x48, config.mostraCodigo ? 2 : 0}) + SimboloCodigoBarras(tipo, dados);
}

QByteArray ComandosDialeto::SimboloCodigoBarras(TipoCodigoBarras tipo, const QByteArray& dados) const {
    QByteArray conteudo = dados;
    int simbologia = 0;
    switch (tipo) {
    case TipoCodigoBarras::EAN13:
        simbologia = 0x43;
        break;
    case TipoCodigoBarras::EAN8:
        simbologia = 0x44;
        break;
    case TipoCodigoBarras::UPCA:
        simbologia = 0x41;
        break;
    case TipoCodigoBarras::Code39:
        simbologia = 0x45;
        break;
    case TipoCodigoBarras::Code128:
        simbologia = 0x49;
        // Code 128 gets the prefix "{B" and every '{' doubled: "A{1" becomes "{BA{{1", length 6.
        // The other types send the data unchanged.
        conteudo = "{B" + QByteArray(dados).replace("{", "{{");
        break;
    }
    // The length is a single byte; CodigoBarrasValido bounds each type so that it fits.
    return Bytes({GS, 0x6B, simbologia, static_cast<int>(conteudo.size())}) + conteudo;
}

QByteArray ComandosDialeto::Logo(const ConfigLogo& config) const {
    // Key codes are clamped to printable ASCII 32..126 and the scale factors to 1..2.
    return Bytes({GS, 0x28, 0x4C, 6, 0, 0x30, 0x45, Limita(config.keyCode1, 32, 126),
                  Limita(config.keyCode2, 32, 126), Limita(config.fatorX, 1, 2),
                  Limita(config.fatorY, 1, 2)});
}

bool CodigoBarrasValido(TipoCodigoBarras tipo, const QByteArray& dados) {
    static const QRegularExpression digitos("^[0-9]+$");
    static const QRegularExpression code39("^[0-9A-Z \\-.$/+%]+$");
    static const QRegularExpression code128("^[\\x20-\\x7E]+$");
    // Latin-1 maps each byte to one character, so any byte outside the patterns, such as one above
    // 0x7E, fails the match.
    const QString texto = QString::fromLatin1(dados);
    switch (tipo) {
    case TipoCodigoBarras::EAN13:
        // The digit counts allow data with or without the check digit: 12 or 13 for EAN-13, 7 or 8
        // for EAN-8, 11 or 12 for UPC-A.
        return digitos.match(texto).hasMatch() && (dados.size() == 12 || dados.size() == 13);
    case TipoCodigoBarras::EAN8:
        return digitos.match(texto).hasMatch() && (dados.size() == 7 || dados.size() == 8);
    case TipoCodigoBarras::UPCA:
        return digitos.match(texto).hasMatch() && (dados.size() == 11 || dados.size() == 12);
    case TipoCodigoBarras::Code39:
        return code39.match(texto).hasMatch() && dados.size() <= 255;
    case TipoCodigoBarras::Code128:
        // Each '{' counts twice and the limit leaves two bytes for "{B": "AB{C" counts 4 + 1 = 5
        // and is sent as 7 bytes, within the one-byte length.
        return code128.match(texto).hasMatch() && dados.size() + dados.count('{') <= 253;
    }
    // Reached only for a type value outside the cases above.
    return false;
}

} // namespace PosPrinter
