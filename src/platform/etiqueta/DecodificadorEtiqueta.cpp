/*
 * Decodes 13-digit scale barcode labels by a mask in which each character gives one digit's role.
 * setCodificacao stores a mask only after ValidaCodificacao accepts it, with blanks removed and
 * letters upper-cased. Decodificar then checks a label against the fixed digits and the EAN-13
 * check digit, gathers the code and value digits, and checks the optional value check digit.
 * Finally it fills the code and either the weight or the total. It clears the previous result
 * first, so after any failure the code is empty and both weight and total are 0.
 */
#include "DecodificadorEtiqueta.h"

#include "Gtin.h"

namespace {

constexpr qsizetype TamanhoEtiqueta = 13;

// The letters of the mask; every other character but a digit is refused.
constexpr char16_t LetraCodigo = u'C', LetraPeso = u'P', LetraTotal = u'T', LetraVerificadorValor = u'V',
                   LetraIgnorado = u'X', LetraVerificadorEan = u'D';

bool Digito(QChar c) {
    return c >= u'0' && c <= u'9';
}

// Lower-case letters are not in this set, so callers upper-case the mask first.
bool Conhecido(QChar c) {
    return Digito(c) || c == LetraCodigo || c == LetraPeso || c == LetraTotal || c == LetraVerificadorValor ||
           c == LetraIgnorado || c == LetraVerificadorEan;
}

QString SemBrancos(const QString& texto) {
    QString limpo;
    for (QChar c : texto)
        if (!c.isSpace())
            limpo += c;
    return limpo;
}

// All occurrences of the letter side by side (or none).
bool Juntos(const QString& mascara, QChar letra) {
    const qsizetype primeira = mascara.indexOf(letra);
    // Side by side means the span from the first to the last occurrence holds only that letter. In
    // "2CC0C", C spans 4 positions but occurs 3 times, so it fails.
    return primeira < 0 || mascara.lastIndexOf(letra) - primeira + 1 == mascara.count(letra);
}

} // namespace

const QString DecodificadorEtiqueta::AjudaCodificacao =
    "Máscara da etiqueta da balança: 13 caracteres, um para cada dígito do código de barras.\n"
    "0 a 9 - dígito fixo, que a etiqueta precisa ter nessa posição (normalmente 2 na primeira)\n"
    "C - código do produto na balança\n"
    "P - peso em gramas\n"
    "T - total em centavos\n"
    "V - dígito verificador do peso ou do total (campo de 4 ou 5 dígitos)\n"
    "X - dígito ignorado\n"
    "D - dígito verificador do EAN-13 (sempre o último)\n"
    "Exemplos: 2CCCCCCPPPPPD (código de 6 dígitos e peso), 2CCCCCCTTTTTD (código de 6 dígitos e total), "
    "2CCCC0TTTTTTD (código de 4 dígitos e total).";

QString DecodificadorEtiqueta::ValidaCodificacao(const QString& codificacao) {
    const QString m = SemBrancos(codificacao).toUpper();
    // The checks run in this order and the first failure is returned. An empty string means the
    // mask is accepted.
    if (m.isEmpty())
        return "Configuração da etiqueta da balança não informada.";
    if (m.size() != TamanhoEtiqueta)
        return QString("A configuração da etiqueta deve ter 13 caracteres; tem %1.").arg(m.size());
    for (QChar c : m)
        if (!Conhecido(c))
            return QString("Caractere inválido na configuração da etiqueta: \"%1\".").arg(c);
    if (m.count(LetraVerificadorEan) != 1 || m.back() != LetraVerificadorEan)
        return "A configuração da etiqueta deve ter um só D, na última posição (dígito verificador).";
    if (!m.contains(LetraCodigo))
        return "A configuração da etiqueta precisa de C (código do produto).";
    if (m.contains(LetraPeso) && m.contains(LetraTotal))
        return "A configuração da etiqueta não pode ter P (peso) e T (total) juntos.";
    for (QChar letra : {QChar(LetraCodigo), QChar(LetraPeso), QChar(LetraTotal)})
        if (!Juntos(m, letra))
            return QString("Os caracteres %1 da configuração da etiqueta devem estar lado a lado.")
                .arg(letra);
    if (m.count(LetraVerificadorValor) > 1)
        return "A configuração da etiqueta só pode ter um V.";
    const qsizetype digitosValor = m.count(LetraPeso) + m.count(LetraTotal);
    // A mask with V but no P or T has 0 value digits and is refused here.
    if (m.contains(LetraVerificadorValor) && digitosValor != 4 && digitosValor != 5)
        return "V (dígito verificador do peso ou total) só vale para um campo de 4 ou 5 dígitos.";
    return {};
}

void DecodificadorEtiqueta::setCodificacao(const QString& codificacao) {
    const QString erro = ValidaCodificacao(codificacao);
    if (!erro.isEmpty())
        throw ErroCodificacao(erro.toStdString());
    m_codificacao = SemBrancos(codificacao).toUpper();
}

TipoValorEtiqueta DecodificadorEtiqueta::TipoValor() const {
    if (m_codificacao.contains(LetraPeso))
        return TipoValorEtiqueta::Peso;
    if (m_codificacao.contains(LetraTotal))
        return TipoValorEtiqueta::Total;
    return TipoValorEtiqueta::Nenhum;
}

SituacaoEtiqueta DecodificadorEtiqueta::Decodificar(const QString& etiqueta) {
    ZerarDados();
    if (m_codificacao.isEmpty())
        return SituacaoEtiqueta::SemCodificacao;
    const QString e = SemBrancos(etiqueta);
    // Blanks inside the label are ignored. After that, the label must be exactly 13 ASCII digits.
    if (e.size() != TamanhoEtiqueta || !std::all_of(e.begin(), e.end(), Digito))
        return SituacaoEtiqueta::NaoEhEtiqueta;
    for (qsizetype i = 0; i < TamanhoEtiqueta; ++i)
        if (Digito(m_codificacao[i]) && e[i] != m_codificacao[i])
            return SituacaoEtiqueta::NaoEhEtiqueta;
    if (!GtinValido(e))
        return SituacaoEtiqueta::DigitoInvalido;

    QString codigo, valor;
    qsizetype posicaoVerificador = -1;
    for (qsizetype i = 0; i < TamanhoEtiqueta; ++i) {
        const QChar papel = m_codificacao[i];
        if (papel == LetraCodigo)
            codigo += e[i];
        else if (papel == LetraPeso || papel == LetraTotal)
            valor += e[i];
        else if (papel == LetraVerificadorValor)
            posicaoVerificador = i;
    }
    // V is checked against the P or T digits, gathered in order. Digits under X take no part in
    // it.
    if (posicaoVerificador >= 0 &&
        DigitoVerificadorPrecoPeso(valor) != e[posicaoVerificador].unicode() - u'0')
        return SituacaoEtiqueta::DigitoInvalido;

    m_codigo = codigo;
    // The value digits are grams for P and cents for T: "01250" gives 1.25 kg as a weight, or
    // 12.50 as a total. A mask with neither leaves both at 0.
    const qint64 n = valor.toLongLong();
    if (TipoValor() == TipoValorEtiqueta::Peso)
        m_peso = n / 1000.0;
    else if (TipoValor() == TipoValorEtiqueta::Total)
        m_total = n / 100.0;
    return SituacaoEtiqueta::Decodificada;
}

void DecodificadorEtiqueta::ZerarDados() {
    m_codigo.clear();
    m_peso = 0;
    m_total = 0;
}

QString DecodificadorEtiqueta::CodigoSemZeros() const {
    qsizetype i = 0;
    // Leading zeros are dropped, but the last character is always kept, so "000000" gives "0".
    while (i + 1 < m_codigo.size() && m_codigo[i] == u'0')
        ++i;
    return m_codigo.mid(i);
}
