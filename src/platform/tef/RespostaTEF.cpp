/*
 * Reads an answer's fields from the ArquivoTEF it wraps, afresh on each call. Amounts, dates and
 * card kind are normalized from the field text. The receipt copies are chosen by 737 or, without
 * it, by which receipt fields are filled.
 */
#include "RespostaTEF.h"

namespace tef {

RespostaTEF::RespostaTEF(ArquivoTEF arquivo) : Arquivo(std::move(arquivo)) {}

qlonglong RespostaTEF::ID() const {
    qlonglong id = -1;
    // -1 when 001-000 is absent or not a number.
    return Arquivo.Inteiro(1, 0, id) ? id : -1;
}

qlonglong RespostaTEF::ValorTotal() const {
    QString texto = Arquivo.Valor(3).trimmed();
    if (texto.isEmpty())
        return -1;
    const int virgula = texto.indexOf(',');
    // A comma splits reais from cents, which are padded or cut to two digits: "260,7" gives 26070
    // and "1,234" gives 123. Without a comma, the text is taken as cents already.
    if (virgula >= 0) {
        texto = texto.left(virgula) + (texto.mid(virgula + 1) + "00").left(2);
    }
    bool ok = false;
    const qlonglong centavos = texto.toLongLong(&ok);
    return ok ? centavos : -1;
}

QString RespostaTEF::DataHora() const {
    const QString data = Arquivo.Valor(22).trimmed(), hora = Arquivo.Valor(23).trimmed();
    // Only the lengths are checked, not that the characters are digits.
    if (data.size() == 8 && hora.size() == 6)
        return data.left(2) + '/' + data.mid(2, 2) + '/' + data.mid(4) + ' ' + hora.left(2) + ':' +
               hora.mid(2, 2) + ':' + hora.mid(4);
    return Arquivo.Valor(15).trimmed();
}

QString RespostaTEF::DebitoOuCredito() const {
    const QString tipo = Arquivo.Valor(11).trimmed();
    // 011 decides whenever it is filled, even with a type outside both ranges; 731 is read only
    // when 011 is empty.
    if (!tipo.isEmpty()) {
        const int t = tipo.toInt();
        if (t >= 10 && t <= 12)
            return QStringLiteral("C");
        if (t >= 20 && t <= 25)
            return QStringLiteral("D");
        return {};
    }
    const QString cartao = Arquivo.Valor(731).trimmed();
    if (cartao == QLatin1String("1"))
        return QStringLiteral("C");
    if (cartao == QLatin1String("2"))
        return QStringLiteral("D");
    return {};
}

bool RespostaTEF::PrecisaConfirmacao() const {
    if (!Aprovada())
        return false;
    const QString confirmacao = Arquivo.Valor(729).trimmed();
    // A filled 729 decides alone.
    if (!confirmacao.isEmpty())
        return confirmacao == QLatin1String("2");
    // Without 729, any of these receipt fields whose 000 entry is a positive number means the
    // client waits.
    for (int campo : {28, 710, 712, 714}) {
        qlonglong n = 0;
        if (Arquivo.Inteiro(campo, 0, n) && n > 0)
            return true;
    }
    return false;
}

namespace {
// 737 is read as bits: 1 is the customer copy, 2 the merchant's, and 3 both. Without 737, a filled
// 028, 712 or 714 prints both copies, and otherwise none is printed.
int ViasAImprimir(const ArquivoTEF& a) {
    qlonglong vias = 0;
    if (a.Inteiro(737, 0, vias))
        return int(vias);
    for (int campo : {28, 712, 714}) {
        qlonglong n = 0;
        if (a.Inteiro(campo, 0, n) && n > 0)
            return 3;
    }
    return 0;
}
} // namespace

QStringList RespostaTEF::ViaCliente() const {
    if (!(ViasAImprimir(Arquivo) & 1))
        return {};
    const QStringList cliente = Arquivo.Linhas(712);
    // The full receipt 028 stands in when no customer copy came.
    return cliente.isEmpty() ? Arquivo.Linhas(28) : cliente;
}

QStringList RespostaTEF::ViaEstabelecimento() const {
    if (!(ViasAImprimir(Arquivo) & 2))
        return {};
    const QStringList estabelecimento = Arquivo.Linhas(714);
    return estabelecimento.isEmpty() ? Arquivo.Linhas(28) : estabelecimento;
}

} // namespace tef
