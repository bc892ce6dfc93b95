/*
 * Helpers shared by the checkout dialogs. ExecutaConsulta prepares, binds and runs SQL, and turns
 * two kinds of engine errors caused by typed text into operator messages; CaracteresForaDoBanco
 * supplies the offending characters for one of them. It also escapes LIKE patterns, parses and
 * joins "|"-separated pre-sale numbers, checks CPF/CNPJ texts and reads the pending pre-sales from
 * the back-office connection.
 */
#include "checkout/dialogos/ApoioDialogos.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSqlError>
#include <QStringList>
#include <algorithm>
#include <string>

namespace {

Q_LOGGING_CATEGORY(logDialogos, "pdv.caixa.dialogos")

// The characters of the WIN1252 columns: ASCII, the upper half of Latin-1 and these.
bool NoWin1252(char32_t c) {
    static const std::u32string extras = U"€‚ƒ„…†‡ˆ‰Š‹ŒŽ‘’“”•–—˜™š›œžŸ";
    // Code points below 0x80 or from 0xA0 to 0xFF fit as they are; 0x80–0x9F and anything above
    // 0xFF fit only through the listed extras.
    return c < 0x80 || (c >= 0xA0 && c <= 0xFF) || extras.find(c) != std::u32string::npos;
}

// Only string values can hold the offending characters, so numbers, dates and nulls are skipped;
// the texts are joined and checked as one.
QString ForaDoBancoNosValores(const QVariantList& valores) {
    QString textos;
    for (const QVariant& valor : valores)
        if (valor.typeId() == QMetaType::QString)
            textos += valor.toString();
    return CaracteresForaDoBanco(textos);
}

// The operator's message for an engine error caused by the typed text itself; empty for
// any other error.
QString MensagemDoTextoInformado(const QString& erro, const QVariantList& valores) {
    static const QRegularExpression tamanho("expected length (\\d+), actual (\\d+)");
    // The lengths are trusted only when the message also says "string right truncation". Expected
    // 40 and actual 43 gives "apague 3 caracteres", and a difference of 1 uses the singular.
    if (const QRegularExpressionMatch m = tamanho.match(erro);
        m.hasMatch() && erro.contains("string right truncation")) {
        const int excesso = m.captured(2).toInt() - m.captured(1).toInt();
        return QString("O texto informado é longo demais: apague %1 %2 e tente de novo.")
            .arg(excesso)
            .arg(excesso == 1 ? "caractere" : "caracteres");
    }
    if (erro.contains("Cannot transliterate character", Qt::CaseInsensitive) ||
        erro.contains("Malformed string", Qt::CaseInsensitive)) {
        const QString fora = ForaDoBancoNosValores(valores);
        return "O texto informado tem caracteres que o banco de dados não aceita" +
               (fora.isEmpty() ? QString() : " (" + fora + ")") +
               ", como emojis, letras de outros alfabetos ou símbolos: apague-os e tente de novo.";
    }
    // An empty result tells ExecutaConsulta to pass on the driver's own text.
    return {};
}

} // namespace

QString CaracteresForaDoBanco(const QString& texto) {
    QStringList fora;
    // toUcs4 joins surrogate pairs, so an emoji is tested and listed as one character rather than
    // two halves.
    for (const char32_t c : texto.toUcs4()) {
        const QString caractere = QString::fromUcs4(&c, 1);
        // Each character is listed once, in first-seen order.
        if (!NoWin1252(c) && !fora.contains(caractere))
            fora << caractere;
    }
    return fora.join(u' ');
}

QSqlQuery ExecutaConsulta(QSqlDatabase banco, const QString& sql, const QVariantList& valores) {
    QSqlQuery consulta(banco);
    // Forward-only: callers only walk the rows once with next().
    consulta.setForwardOnly(true);
    if (!consulta.prepare(sql))
        throw ErroBanco(consulta.lastError().text().toStdString());
    for (const QVariant& valor : valores)
        consulta.addBindValue(valor);
    if (!consulta.exec()) {
        const QString erro = consulta.lastError().text();
        const QString mensagem = MensagemDoTextoInformado(erro, valores);
        if (mensagem.isEmpty())
            throw ErroBanco(erro.toStdString());
        // The driver's text is logged at info level because the operator sees only the Portuguese
        // message.
        qCInfo(logDialogos) << "Texto recusado pelo banco:" << erro;
        throw ErroBanco(mensagem.toStdString());
    }
    return consulta;
}

QString PadraoLike(const QString& texto, PosicaoLike posicao) {
    QString padrao = texto;
    // The backslash is doubled first; doing it after the other replacements would double the
    // escapes they add. "50%_x" becomes "50\%\_x%", or "%50\%\_x%" for QualquerParte.
    padrao.replace('\\', "\\\\").replace('%', "\\%").replace('_', "\\_");
    return (posicao == PosicaoLike::QualquerParte ? "%" : "") + padrao + "%";
}

void MostraErro(const std::exception& erro) {
    MensagemAviso(QString::fromUtf8(erro.what()), "Aviso do sistema", true);
}

namespace {

bool SoDigitos(const QString& texto) {
    // An empty text is not "only digits", which is what makes an empty DAV part fail.
    return !texto.isEmpty() &&
           std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<QList<int>> LeNumerosDAV(const QString& texto) {
    QList<int> numeros;
    for (const QString& parte : texto.split('|')) {
        const QString numero = parte.trimmed();
        bool ok = false;
        // SoDigitos rejects signs and blanks inside the part. A part too large for int fails toInt
        // and leaves ok false, so "12| 15" gives {12, 15}, while "12||15", "0" and an empty text
        // give nullopt.
        const int valor = SoDigitos(numero) ? numero.toInt(&ok) : 0;
        if (!ok || valor <= 0)
            return std::nullopt;
        numeros << valor;
    }
    return numeros;
}

QString TextoNumerosDAV(const QList<int>& numeros) {
    QStringList partes;
    for (int numero : numeros)
        partes << QString::number(numero);
    return partes.join('|');
}

bool CpfCnpjValido(const QString& texto) {
    // Exactly 11 characters are tried only as a CPF and must be digits; any other length can only
    // pass as a 14-character CNPJ.
    if (texto.size() == 11)
        return SoDigitos(texto) && ValidaCPF(texto);
    const bool letrasEDigitos = std::all_of(texto.begin(), texto.end(), [](QChar c) {
        return (c >= u'0' && c <= u'9') || (c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z');
    });
    return texto.size() == 14 && letrasEDigitos && ValidaCNPJ(texto);
}

QList<QVariantMap> PreVendasPendentes(const QDate& inicio, const QDate& fim) {
    QSqlQuery consulta = ExecutaConsulta(
        FDataModuleConexao().ConexaoBalcao(),
        "SELECT P.DATA_PV,P.ID,P.NOME_DESTINATARIO,P.VALOR,P.DESCONTO,P.ACRESCIMO,P.FPGTO,F.DESCRICAO "
        "FROM PRE_VENDA_CABECALHO AS P INNER JOIN TBFORMAPGTO AS F ON F.ID=P.FPGTO "
        "WHERE SITUACAO='P' AND P.DATA_PV>=? AND P.DATA_PV<=? ORDER BY P.DATA_PV,P.ID DESC",
        {inicio, fim});
    QList<QVariantMap> linhas;
    while (consulta.next()) {
        // The total is computed in Currency before being turned to double: VALOR 100, DESCONTO 10
        // and ACRESCIMO 5 give 95.
        const Currency valor = Currency(consulta.value("VALOR").toDouble()) -
                               Currency(consulta.value("DESCONTO").toDouble()) +
                               Currency(consulta.value("ACRESCIMO").toDouble());
        linhas << QVariantMap{{"DATA", consulta.value("DATA_PV").toDate()},
                              {"DAV", consulta.value("ID").toInt()},
                              {"CLIENTE", consulta.value("NOME_DESTINATARIO").toString()},
                              {"FPGTO", QVariant()},
                              {"DESCFORMA", consulta.value("DESCRICAO").toString()},
                              {"VALOR", valor.ToDouble()},
                              {"TPFORMA", consulta.value("FPGTO").toString()},
                              {"SEL", "N"}};
    }
    return linhas;
}
