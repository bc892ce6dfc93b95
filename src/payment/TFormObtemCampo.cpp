/*
 * Field prompt for the TEF client: TipoDaDefinicao picks the kind from the client's field
 * definition, every typed or preset character passes Digita's filters (kind, length, mask
 * positions) into m_valor, and Texto and OK format that value, money as cents and other kinds
 * through the '@' mask.
 */
#include "payment/TFormObtemCampo.h"

#include "Util/Biblioteca.h"

#include <QLocale>

TFormObtemCampo::TFormObtemCampo(QObject* pai) : DialogoTEF(pai) {
    setObjectName("TFormObtemCampo");
    DefineFoco("Edit");
}

TFormObtemCampo::TipoCampo TFormObtemCampo::TipoDaDefinicao(int tipo, const QString& mascara) {
    // A money mask is checked before the kind number, so a kind-1 field whose mask has "R$" is
    // Dinheiro, not Numerico or Decimal.
    if (mascara.contains("R$") || mascara.contains("@.@@@,@@") || mascara.contains("@@@@@@,@@"))
        return TipoCampo::Dinheiro;
    switch (tipo) {
    case 0:
        return TipoCampo::SomenteLeitura;
    case 1:
        return mascara.contains("@,@@") ? TipoCampo::Decimal : TipoCampo::Numerico;
    case 2:
        return TipoCampo::Maiusculas;
    case 3:
        return TipoCampo::AlfaNumerico;
    default:
        return TipoCampo::Texto;
    }
}

bool TFormObtemCampo::Aceita(QChar c) const {
    switch (Tipo) {
    case TipoCampo::SomenteLeitura:
        return false;
    case TipoCampo::Numerico:
    case TipoCampo::Dinheiro:
        return c.isDigit();
    case TipoCampo::Decimal:
        // Only one comma is taken: with m_valor "12," a second ',' is refused.
        return c.isDigit() || (c == ',' && !m_valor.contains(','));
    case TipoCampo::Maiusculas:
        return c.isLetter() || c == ' ';
    case TipoCampo::AlfaNumerico:
        return c.isLetterOrNumber();
    case TipoCampo::Texto:
        return c.isPrint();
    }
    return false;
}

void TFormObtemCampo::DefineValor(const QString& valor) {
    m_valor.clear();
    // A read-only field keeps the value as given; otherwise each character goes through Digita, so
    // a preset value loses whatever the field would refuse from the keyboard.
    if (SomenteLeitura())
        m_valor = valor;
    else
        for (const QChar c : valor)
            Digita(c);
    emit Alterada();
}

void TFormObtemCampo::Digita(QChar c) {
    if (Tipo == TipoCampo::Maiusculas)
        c = c.toUpper();
    if (!Aceita(c))
        return;
    if (TamanhoMaximo > 0 && m_valor.size() >= TamanhoMaximo)
        return;
    // Each '@' is one typed position: with mask "@@/@@" at most four characters are kept, on top
    // of TamanhoMaximo.
    const int posicoes = UsaMascara() ? int(Mascara.count('@')) : 0;
    if (posicoes > 0 && m_valor.size() >= posicoes)
        return;
    if (Tipo == TipoCampo::Dinheiro && m_valor.isEmpty() && c == '0')
        return; // leading zeros do not change the amount
    m_valor += c;
    emit Alterada();
}

void TFormObtemCampo::Apaga() {
    if (m_valor.isEmpty() || SomenteLeitura())
        return;
    m_valor.chop(1);
    emit Alterada();
}

QString TFormObtemCampo::ComMascara(const QString& valor) const {
    if (!UsaMascara())
        return valor;
    QString texto;
    int i = 0;
    // Literal mask characters are copied and each '@' takes the next value character, stopping
    // once the value runs out: "123" with "@@/@@" gives "12/3", and "12" gives "12" without the
    // slash.
    for (const QChar m : Mascara) {
        if (i >= valor.size())
            break;
        texto += m == '@' ? valor[i++] : m;
    }
    return texto;
}

QString TFormObtemCampo::Texto() const {
    if (Tipo == TipoCampo::Dinheiro)
        return "R$ " +
               QLocale(QLocale::Portuguese, QLocale::Brazil).toString(m_valor.toLongLong() / 100.0, 'f', 2);
    if (Oculto)
        return QString(m_valor.size(), '*');
    return ComMascara(m_valor);
}

void TFormObtemCampo::OK() {
    if (m_valor.size() < TamanhoMinimo) {
        MensagemAviso("O Tamanho Mínimo para este campo e: " + QString::number(TamanhoMinimo),
                      "Aviso do sistema", true);
        DefineFoco("Edit");
        return;
    }
    if (TamanhoMaximo > 0 && m_valor.size() > TamanhoMaximo) {
        MensagemAviso("O Tamanho Maximo para este campo e: " + QString::number(TamanhoMaximo),
                      "Aviso do sistema", true);
        DefineFoco("Edit");
        return;
    }
    // Money answers its raw digits; other kinds answer the masked value, even a hidden field whose
    // box showed only '*'.
    Resposta = Tipo == TipoCampo::Dinheiro ? m_valor : ComMascara(m_valor);
    Fecha(mrOk);
}

bool TFormObtemCampo::TeclaDoDialogo(int tecla) {
    // Only Backspace is handled here; any other key returns false.
    if (tecla != Qt::Key_Backspace)
        return false;
    Apaga();
    return true;
}
