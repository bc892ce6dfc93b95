/*
 * Reads each scale model's answer bytes as a weight in kg or a StatusPeso code, and holds each
 * model's request settings. InterpretaResposta picks one parser per model by the enum value. Each
 * parser looks at the last complete frame or line in the buffer, so a buffer holding several
 * answers yields the newest one. Shared helpers cut out that frame or line, and then convert a
 * field: LeCampo handles fields that may carry status letters, and ValorDoCampo handles plain
 * numbers. The name list, the protocol array and the parser array are all indexed by
 * ModeloBalanca's value, so their orders must match it.
 */
#include "ProtocoloBalanca.h"

#include <QRegularExpression>
#include <array>

namespace {

constexpr char STX = 0x02;
constexpr char ETX = 0x03;
constexpr char EOT = 0x04;
constexpr char ENQ = 0x05;
constexpr char TAB = 0x09;
constexpr char LF = 0x0A;
constexpr char CR = 0x0D;

// Empty text counts as not digits, so an empty field or an empty decimal part is rejected by the
// callers.
bool SoDigitos(const QByteArray& texto) {
    if (texto.isEmpty())
        return false;
    for (char c : texto)
        if (c < '0' || c > '9')
            return false;
    return true;
}

// A weight field: with a decimal point or comma it is kg, otherwise an integer in
// the scale's smallest unit (grams unless told otherwise). A negative weight is the
// status Negativo, never a weight. Anything else is not a weight.
std::optional<double> ValorDoCampo(QByteArray campo, double divisor = 1000) {
    campo = campo.trimmed();
    const bool negativo = campo.startsWith('-');
    // The sign may be followed by spaces, as in "- 1.5".
    if (negativo || campo.startsWith('+'))
        campo = campo.mid(1).trimmed();
    campo.replace(',', '.');
    const qsizetype ponto = campo.indexOf('.');
    double valor = 0;
    // Without a point, the integer is divided by divisor. For example, "001250" gives 1250 / 1000
    // = 1.25 kg.
    if (ponto < 0) {
        if (!SoDigitos(campo))
            return std::nullopt;
        valor = campo.toLongLong() / divisor;
    } else {
        const QByteArray inteiros = campo.left(ponto), decimais = campo.mid(ponto + 1);
        // The integer part may be empty (".5" is 0.5 kg), but the decimals may not ("12." is
        // refused).
        if ((!inteiros.isEmpty() && !SoDigitos(inteiros)) || !SoDigitos(decimais))
            return std::nullopt;
        valor = campo.toDouble();
    }
    // Only a value above 0 becomes Negativo. A negative zero such as "-0.000" returns 0, which is
    // SemLeitura.
    if (negativo && valor > 0)
        return StatusPeso::Negativo;
    return valor;
}

// A weight field that may hold a status instead: a leading "-" with letters is
// negative, letters I/N/S are unstable/negative/overload, C and E are the zero-capture
// and calibration errors. A trailing "kg" is dropped.
std::optional<double> LeCampo(QByteArray campo) {
    campo = campo.trimmed();
    if (campo.toLower().endsWith("kg"))
        campo = campo.left(campo.size() - 2).trimmed();
    if (campo.isEmpty())
        return std::nullopt;
    // C and E are tested before the sign. A C or E after a sign is not an error code: such a field
    // ends up unreadable in ValorDoCampo.
    if (campo.startsWith('C'))
        return StatusPeso::ErroZero;
    if (campo.startsWith('E'))
        return StatusPeso::ErroCalibracao;
    const bool negativo = campo.startsWith('-');
    const QByteArray resto = (negativo || campo.startsWith('+')) ? campo.mid(1) : campo;
    // Any of the three letters anywhere after the sign outweighs digits. A '-' sign or an N gives
    // Negativo, then S gives Sobrepeso, and otherwise the result is Instavel. For example, "IS" is
    // Sobrepeso and "-S" is Negativo.
    if (resto.contains('I') || resto.contains('N') || resto.contains('S')) {
        if (negativo || resto.contains('N'))
            return StatusPeso::Negativo;
        return resto.contains('S') ? StatusPeso::Sobrepeso : StatusPeso::Instavel;
    }
    // The whole field, sign included, goes on, because ValorDoCampo handles the sign itself.
    return ValorDoCampo(campo);
}

// The body of the last complete STX frame: from the STX before the last closing mark,
// up to the first closing mark after it.
std::optional<QByteArray> UltimoQuadroStx(const QByteArray& dados, const QByteArray& fins) {
    // Scans backwards for a closing mark that has an STX before it. A half frame at the end is
    // passed over, so the previous whole frame is used; for example, STX A ETX STX B gives "A".
    for (qsizetype i = dados.size() - 1; i >= 0; --i) {
        if (!fins.contains(dados[i]))
            continue;
        const qsizetype inicio = dados.lastIndexOf(STX, i);
        if (inicio < 0)
            continue;
        QByteArray corpo = dados.mid(inicio + 1, i - inicio - 1);
        // The body is cut at the first closing mark after the STX. For STX '1' '2' ETX CR, the CR
        // picks this STX, the raw body is "12" ETX, and "12" is returned.
        for (qsizetype j = 0; j < corpo.size(); ++j)
            if (fins.contains(corpo[j]))
                return corpo.left(j);
        return corpo;
    }
    return std::nullopt;
}

// The last non-empty line ended by CR or LF (an STX opening it is dropped).
std::optional<QByteArray> UltimaLinha(const QByteArray& dados) {
    qsizetype fim = dados.size();
    while (fim > 0) {
        qsizetype i = fim - 1;
        // Bytes after the last CR or LF are an unfinished line and are ignored. With no terminator
        // at all, there is no line.
        while (i >= 0 && dados[i] != CR && dados[i] != LF)
            --i;
        if (i < 0)
            return std::nullopt;
        qsizetype inicio = i - 1;
        while (inicio >= 0 && dados[inicio] != CR && dados[inicio] != LF && dados[inicio] != STX)
            --inicio;
        const QByteArray linha = dados.mid(inicio + 1, i - inicio - 1);
        // Blank lines are skipped by moving fim back and searching again. For "12\r\n", the LF
        // first yields an empty line, then the CR yields "12".
        if (!linha.trimmed().isEmpty())
            return linha;
        fim = i;
    }
    return std::nullopt;
}

std::optional<double> StatusDaLetra(char letra) {
    switch (letra) {
    case 'I':
        return StatusPeso::Instavel;
    case 'N':
        return StatusPeso::Negativo;
    case 'S':
        return StatusPeso::Sobrepeso;
    }
    return std::nullopt;
}

std::optional<double> Filizola(const QByteArray& dados, bool) {
    // A frame may close with either ETX or CR.
    const auto corpo = UltimoQuadroStx(dados, QByteArray{} + ETX + CR);
    if (!corpo || corpo->trimmed().isEmpty())
        return std::nullopt;
    // A status letter is recognised only as the first non-blank character of the body.
    if (const auto status = StatusDaLetra(corpo->trimmed()[0]))
        return status;
    // Long frames carry price fields after a 6-digit weight.
    return ValorDoCampo(corpo->size() > 10 ? corpo->left(6) : *corpo);
}

// Standard continuous output: SWA SWB SWC, 6 weight digits, optionally 6 tare digits.
std::optional<double> ToledoContinuo(const QByteArray& c) {
    if (c.size() != 9 && c.size() != 15)
        return std::nullopt;
    for (int i = 0; i < 3; ++i)
        if (!(c[i] & 0x20))
            return std::nullopt;
    if (!SoDigitos(c.mid(3)))
        return std::nullopt;
    const char swa = c[0], swb = c[1], swc = c[2];
    // Overload is tested before negative, and negative before motion, so a frame with several bits
    // set reports the first of these.
    if (swb & 0x04)
        return StatusPeso::Sobrepeso;
    if (swb & 0x02)
        return StatusPeso::Negativo;
    if (swb & 0x08)
        return StatusPeso::Instavel;
    // The low three bits of SWA pick the factor. For example, low bits 5 with digits "012500" give
    // 12500 × 0.001 = 12.5. SWC bit 0 makes this grams, which outweighs SWB 0x10; SWB 0x10 alone
    // keeps 12.5 kg as it is.
    static constexpr std::array<double, 8> fatores{100, 10, 1, 0.1, 0.01, 0.001, 0.0001, 0.00001};
    double valor = c.mid(3, 6).toLongLong() * fatores[swa & 0x07];
    if (swc & 0x01)
        valor /= 1000; // grams
    else if (!(swb & 0x10))
        valor *= 0.45359237; // pounds
    return valor;
}

std::optional<double> Toledo(const QByteArray& dados, bool) {
    const auto corpo = UltimoQuadroStx(dados, QByteArray{} + ETX + CR);
    if (!corpo)
        return std::nullopt;
    const QByteArray& c = *corpo;
    // The fixed-size frames below are told apart only by body length. A 9- or 15-byte body that
    // fails the continuous checks goes on to the text forms.
    if (const auto continuo = ToledoContinuo(c))
        return continuo;
    if (c.size() == 23 && SoDigitos(c)) // print button: item, weight, price/kg, total
        return ValorDoCampo(c.mid(6, 5));
    if (c.size() == 20) // "A" frame
        return ValorDoCampo(c.mid(1, 6));
    if (c.size() == 59 && c.startsWith("02")) // network models
        return ValorDoCampo(c.mid(5, 6));
    const QByteArray texto = c.trimmed();
    if (texto.startsWith("S+"))
        return LeCampo(texto.mid(2));
    if (texto.startsWith("S-"))
        return StatusPeso::Negativo;
    if (texto.startsWith("D+") || texto.startsWith("D-"))
        return StatusPeso::Instavel;
    return LeCampo(texto);
}

std::optional<double> Toledo2180(const QByteArray& dados, bool) {
    const auto linha = UltimaLinha(dados);
    if (!linha)
        return std::nullopt;
    const qsizetype crase = linha->indexOf('`');
    // A complete line without a backquote is still an answer: it gives SemLeitura instead of
    // nothing.
    if (crase < 0)
        return StatusPeso::SemLeitura;
    return LeCampo(linha->mid(crase + 1, 6));
}

std::optional<double> Urano(const QByteArray& dados, bool) {
    // Each "kg" is tried from the last one backwards. Lines holding TARA are skipped, so the
    // nearest earlier non-tare weight is used.
    for (qsizetype k = dados.lastIndexOf("kg"); k > 0; k = dados.lastIndexOf("kg", k - 1)) {
        qsizetype inicio = k - 1;
        while (inicio >= 0 && dados[inicio] != CR && dados[inicio] != LF && dados[inicio] != STX)
            --inicio;
        const QByteArray linha = dados.mid(inicio + 1, k - inicio - 1);
        if (linha.contains("TARA"))
            continue;
        // The first of these labels found wins, in this order. Without any label, the six
        // characters before kg are the field.
        for (const char* marca : {"PESO L:", "PESO:", "N0"}) {
            const qsizetype p = linha.indexOf(marca);
            if (p >= 0)
                return LeCampo(linha.mid(p + qstrlen(marca)));
        }
        return LeCampo(linha.right(6));
    }
    return std::nullopt;
}

std::optional<double> LucasTec(const QByteArray& dados, bool linhaQuieta) {
    // Each match is a number followed by kg and a type letter B, T or L. A later match of the same
    // type replaces an earlier one.
    static const QRegularExpression valor(R"(([-+]?\s*[0-9.,]+)\s*kg\s*([BTL]))");
    const QString texto = QString::fromLatin1(dados);
    std::optional<double> bruto, tara, liquido;
    for (auto it = valor.globalMatch(texto); it.hasNext();) {
        const auto encontro = it.next();
        const auto lido = ValorDoCampo(encontro.captured(1).remove(' ').toLatin1());
        const QChar tipo = encontro.captured(2)[0];
        (tipo == 'B' ? bruto : tipo == 'T' ? tara : liquido) = lido;
    }
    // The answer is complete once a net value has come and the buffer ends in CR or LF. When the
    // line is quiet, a gross or net value is enough.
    const bool completa =
        (liquido && (texto.endsWith('\r') || texto.endsWith('\n'))) || (linhaQuieta && (bruto || liquido));
    if (!completa)
        return std::nullopt;
    for (const auto& v : {bruto, tara, liquido})
        if (v && *v == StatusPeso::Negativo)
            return StatusPeso::Negativo;
    // Tare above gross gives Negativo even if the net value is positive. For example, B 1.000 with
    // T 1.200 gives Negativo.
    if (bruto && tara && *tara > *bruto)
        return StatusPeso::Negativo;
    if (liquido && *liquido > 0)
        return liquido;
    // A net value of 0, or an unreadable one, falls back to the gross value when there is one.
    return bruto ? bruto : liquido;
}

std::optional<double> Magna(const QByteArray& dados, bool) {
    // Only the last "kg" counts. The field runs back to a TAB, CR, LF or STX.
    const qsizetype k = dados.lastIndexOf("kg");
    if (k < 0)
        return std::nullopt;
    qsizetype inicio = k - 1;
    while (inicio >= 0 && dados[inicio] != TAB && dados[inicio] != CR && dados[inicio] != LF &&
           dados[inicio] != STX)
        --inicio;
    const QByteArray campo = dados.mid(inicio + 1, k - inicio - 1).trimmed();
    if (campo.isEmpty())
        return std::nullopt;
    if (const auto status = StatusDaLetra(campo[0]))
        return status;
    // Only the last space-separated word is read, so a label before the number is dropped: "PL
    // 1.250" gives 1.250.
    return LeCampo(campo.split(' ').last());
}

std::optional<double> Magellan(const QByteArray& dados, bool) {
    const qsizetype stx = dados.lastIndexOf(STX);
    // Only the last STX is looked at. When a '?' follows it, the next letter A to D gives the
    // status, and any other letter is unreadable.
    if (stx >= 0 && stx + 2 < dados.size() && dados[stx + 1] == '?') {
        switch (dados[stx + 2]) {
        case 'A':
            return StatusPeso::Instavel;
        case 'B':
            return StatusPeso::Sobrepeso;
        case 'C':
            return StatusPeso::Negativo;
        case 'D':
            return StatusPeso::ErroZero;
        }
        return std::nullopt;
    }
    const auto linha = UltimaLinha(dados);
    if (!linha)
        return std::nullopt;
    const QByteArray l = linha->trimmed();
    // In S14 answers the fourth character is a status digit, and '4' means the weight follows it.
    // S11 answers carry the weight right after the prefix.
    if (l.startsWith("S14") && l.size() > 3) {
        switch (l[3]) {
        case '0':
            return StatusPeso::ErroZero;
        case '1':
            return StatusPeso::Instavel;
        case '2':
            return StatusPeso::Sobrepeso;
        case '3':
            return StatusPeso::SemLeitura;
        case '4':
            return ValorDoCampo(l.mid(4));
        case '5':
            return StatusPeso::Negativo;
        }
        return std::nullopt;
    }
    if (l.startsWith("S11"))
        return ValorDoCampo(l.mid(3));
    return LeCampo(l);
}

} // namespace

const QStringList& NomesModelosBalanca() {
    static const QStringList nomes{"Nenhuma", "Filizola", "Toledo", "Toledo2180",
                                   "Urano",   "LucasTec", "Magna",  "Magellan"};
    return nomes;
}

ModeloBalanca ModeloDoIndice(int indice) {
    // The bounds come from the name list, so its size sets how many stored indexes are valid.
    if (indice < 0 || indice >= NomesModelosBalanca().size())
        return ModeloBalanca::balNenhum;
    return static_cast<ModeloBalanca>(indice);
}

const ProtocoloBalanca& ProtocoloDoModelo(ModeloBalanca modelo) {
    static const QByteArray enq(1, ENQ), eot(1, EOT);
    // Each row holds the request, the alternative request, the samples per weight and the wait per
    // request in ms. balNenhum has no request at all, so nothing is ever asked of it.
    static const std::array<ProtocoloBalanca, 8> protocolos{{
        {{}, {}, 1, 500},   // balNenhum
        {enq, {}, 1, 500},  // balFilizola
        {enq, {}, 1, 500},  // balToledo
        {enq, {}, 5, 500},  // balToledo2180
        {enq, eot, 1, 700}, // balUrano: POP/standard ask with ENQ, UDC models with EOT
        {enq, {}, 4, 500},  // balLucasTec
        {"P", {}, 1, 500},  // balMagna
        {"W", {}, 1, 500},  // balMagellan
    }};
    return protocolos[static_cast<int>(modelo)];
}

std::optional<double> InterpretaResposta(ModeloBalanca modelo, const QByteArray& dados, bool linhaQuieta) {
    using Interprete = std::optional<double> (*)(const QByteArray&, bool);
    // balNenhum has no parser, so InterpretaResposta returns nothing for it.
    static constexpr std::array<Interprete, 8> interpretes{nullptr, Filizola, Toledo, Toledo2180,
                                                           Urano,   LucasTec, Magna,  Magellan};
    const Interprete interprete = interpretes[static_cast<int>(modelo)];
    return interprete ? interprete(dados, linhaQuieta) : std::nullopt;
}
