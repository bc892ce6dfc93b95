/*
 * Formats a date and time through a mask of letter codes, with Portuguese day and month names.
 * FormatDateTime hands the mask to a one-shot Escritor, whose Escreve calls EscreveSimbolo until
 * m_posicao reaches the end of the mask; each call consumes one symbol and appends its text to
 * m_texto. Repeticoes measures runs of the same letter. The codes "ddddd", "dddddd", "t", "tt" and
 * "c" expand by formatting a fixed inner mask with a new Escritor for the same moment. The letter
 * seen last decides whether "m" means month or minutes.
 */
#include "Util/Biblioteca.h"

namespace {

const char* const DiasCurtos[] = {"dom", "seg", "ter", "qua", "qui", "sex", "sáb"};
const char* const DiasLongos[] = {"domingo",      "segunda-feira", "terça-feira", "quarta-feira",
                                  "quinta-feira", "sexta-feira",   "sábado"};
const char* const MesesCurtos[] = {"jan", "fev", "mar", "abr", "mai", "jun",
                                   "jul", "ago", "set", "out", "nov", "dez"};
const char* const MesesLongos[] = {"janeiro", "fevereiro", "março",    "abril",   "maio",     "junho",
                                   "julho",   "agosto",    "setembro", "outubro", "novembro", "dezembro"};

const char* const DataCurta = "dd/mm/yyyy";
const char* const DataLonga = "dddd, d 'de' mmmm 'de' yyyy";
const char* const HoraCurta = "hh:nn";
const char* const HoraLonga = "hh:nn:ss";

QString Numero(int valor, int digitos) {
    return QString::number(valor).rightJustified(digitos, '0');
}

class Escritor {
public:
    Escritor(const QString& mascara, const QDateTime& momento) : m_mascara(mascara), m_momento(momento) {}

    QString Escreve() {
        while (m_posicao < m_mascara.size())
            EscreveSimbolo();
        return m_texto;
    }

private:
    // Called after the first letter of a run was consumed, so counting starts at 1. It moves
    // m_posicao past the rest of the run, ignoring case, and returns the run length: at the start
    // of "Mmm" it returns 3.
    int Repeticoes(QChar letra) {
        int n = 1;
        while (m_posicao < m_mascara.size() && m_mascara[m_posicao].toLower() == letra) {
            ++n;
            ++m_posicao;
        }
        return n;
    }

    bool Comeca(const char* texto) const {
        return m_mascara.mid(m_posicao - 1).startsWith(QLatin1String(texto), Qt::CaseInsensitive);
    }

    void Aninhada(const char* mascara) { m_texto += Escritor(mascara, m_momento).Escreve(); }

    bool Usa12Horas() const {
        const QString resto = m_mascara.mid(m_posicao);
        return resto.contains("am/pm", Qt::CaseInsensitive) || resto.contains("a/p", Qt::CaseInsensitive);
    }

    void EscreveSimbolo() {
        const QChar original = m_mascara[m_posicao++];
        QChar letra = original.toLower();
        const QDate data = m_momento.date();
        const QTime hora = m_momento.time();
        // An "m" after an hour code, with only non-letters between as in "hh:mm", is read as
        // minutes. The switch happens before m_ultimaLetra is stored, so an "m" after the minutes
        // is a month again.
        if (letra == 'm' && m_ultimaLetra == 'h')
            letra = 'n';
        if (letra.isLetter())
            m_ultimaLetra = letra;

        if (letra == '"' || letra == '\'') {
            // Quoted text runs to the next quote of the same kind and is copied without
            // interpretation; an unclosed quote copies to the end of the mask.
            const int fim = m_mascara.indexOf(original, m_posicao);
            const int ate = fim < 0 ? m_mascara.size() : fim;
            m_texto += m_mascara.mid(m_posicao, ate - m_posicao);
            m_posicao = ate + 1;
        } else if (letra == 'd') {
            // One or two letters give the day number. Qt numbers Monday 1 to Sunday 7, so
            // dayOfWeek() % 7 puts Sunday at index 0 of the name tables. Five letters give the
            // short date and six or more the long one.
            const int n = Repeticoes('d');
            if (n <= 2)
                m_texto += Numero(data.day(), n);
            else if (n == 3)
                m_texto += QString::fromUtf8(DiasCurtos[data.dayOfWeek() % 7]);
            else if (n == 4)
                m_texto += QString::fromUtf8(DiasLongos[data.dayOfWeek() % 7]);
            else
                Aninhada(n == 5 ? DataCurta : DataLonga);
        } else if (letra == 'm') {
            const int n = Repeticoes('m');
            if (n <= 2)
                m_texto += Numero(data.month(), n);
            else
                m_texto += QString::fromUtf8((n == 3 ? MesesCurtos : MesesLongos)[data.month() - 1]);
        } else if (letra == 'y') {
            const int n = Repeticoes('y');
            m_texto += n <= 2 ? Numero(data.year() % 100, 2) : Numero(data.year(), 4);
        } else if (letra == 'h') {
            const int n = std::min(Repeticoes('h'), 2);
            int h = hora.hour();
            // With a 12-hour marker later in the mask, hour 0 shows as 12 and hour 13 as 1.
            if (Usa12Horas())
                h = h % 12 == 0 ? 12 : h % 12;
            m_texto += Numero(h, n);
        } else if (letra == 'n') {
            // An "m" read as minutes may be followed by more of itself.
            const int n = std::min(Repeticoes(original.toLower() == 'm' ? 'm' : 'n'), 2);
            m_texto += Numero(hora.minute(), n);
        } else if (letra == 's') {
            m_texto += Numero(hora.second(), std::min(Repeticoes('s'), 2));
        } else if (letra == 'z') {
            m_texto += Numero(hora.msec(), Repeticoes('z') >= 3 ? 3 : 1);
        } else if (letra == 'a' && Comeca("am/pm")) {
            // Copies "am" or "pm" from the mask itself, keeping its case, so "AM/PM" at 14h writes
            // "PM". The leading "a" is already consumed, so four more characters are skipped.
            const bool tarde = hora.hour() >= 12;
            m_texto += m_mascara.mid(m_posicao - 1 + (tarde ? 3 : 0), 2);
            m_posicao += 4;
        } else if (letra == 'a' && Comeca("a/p")) {
            m_texto += m_mascara[m_posicao - 1 + (hora.hour() >= 12 ? 2 : 0)];
            m_posicao += 2;
        } else if (letra == 't') {
            Aninhada(Repeticoes('t') == 1 ? HoraCurta : HoraLonga);
        } else if (letra == 'c') {
            Aninhada(DataCurta);
            // Midnight adds no time, so a bare date given to FormatDateTime prints only its short
            // date.
            if (hora != QTime(0, 0)) {
                m_texto += ' ';
                Aninhada(HoraLonga);
            }
        } else {
            m_texto += original;
        }
    }

    const QString m_mascara;
    const QDateTime m_momento;
    int m_posicao = 0;
    QChar m_ultimaLetra;
    QString m_texto;
};

} // namespace

QString FormatDateTime(const QString& mascara, const QDateTime& momento) {
    if (!momento.isValid())
        return {};
    return Escritor(mascara.isEmpty() ? "c" : mascara, momento).Escreve();
}

QString FormatDateTime(const QString& mascara, const QDate& data) {
    if (!data.isValid())
        return {};
    return FormatDateTime(mascara, QDateTime(data, QTime(0, 0)));
}
