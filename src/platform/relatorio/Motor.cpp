/*
 * Lays a report's bands out into a paged Documento. Motor::Prepara runs a Preparacao, which first
 * parses every element's text and pairs group header and footer bands by their order. It then
 * walks the data rows, closing and opening groups when a condition's value changes. For each row
 * it adds to the sums for the whole report, each open group and the current page, and prints every
 * data band. ImprimeBanda fills a band through Preenche, moves to a new page when it does not fit,
 * cuts over-tall stretched texts across pages with Divide, and places the result with Coloca. When
 * any text uses the total page count, a second run is made with the count taken from the first.
 */
#include "Motor.h"

#include "Desenho.h"
#include "Expressao.h"
#include "Formatacao.h"

#include <QHash>
#include <QSet>
#include <algorithm>

namespace Relatorio {

void Motor::SetVariavel(const QString& nome, const QVariant& valor) {
    // Names are stored upper-cased, and Avalia looks them up the same way, so variable names
    // ignore case.
    m_variaveis.insert(nome.toUpper(), valor);
}

// This changes the Motor's own layout, so the picture persists for later runs; it returns false,
// changing nothing, when the element is missing, is not a picture, or the file fails to load.
bool Motor::CarregaImagem(const QString& nomeElemento, const QString& arquivo) {
    Elemento* e = m_layout.BuscaElemento(nomeElemento);
    QImage imagem;
    if (!e || e->tipo != Elemento::Tipo::Imagem || !imagem.load(arquivo))
        return false;
    e->imagem = imagem;
    return true;
}

// One run of the band layout over the rows.
class Preparacao {
public:
    Preparacao(const Motor& motor, int totalPaginas);
    Documento Executa();
    bool UsaTotalPaginas() const { return m_usaTotalPaginas; }

private:
    using Somas = QHash<QString, double>; // by field, in upper case
    // chave holds the formatted value of the condition for the current group, and somas are
    // cleared each time the group opens.
    struct Grupo {
        const Banda* cabecalho = nullptr;
        const Banda* rodape = nullptr;
        Expressao condicao;
        QString chave;
        Somas somas;
    };

    void Analisa();
    QList<const Banda*> Bandas(Banda::Tipo tipo) const;
    // A page height of zero or less makes one continuous page that grows with its contents.
    bool Continua() const { return m_layout.alturaPagina <= 0; }

    void NovaPagina();
    void FechaPagina();
    int PrimeiroGrupoAlterado() const;
    void AbreGrupos(int nivel);
    void FechaGrupos(int nivel);
    void Acumula(Somas& somas) const;

    void ImprimeBanda(const Banda& banda, const Somas& somas, bool semQuebra = false);
    QList<Elemento> Preenche(const Banda& banda, const Somas& somas, double& altura) const;
    QList<Elemento> Divide(QList<Elemento>& itens, double disponivel, double& altura) const;
    void Coloca(const QList<Elemento>& itens, double y);

    QVariant Avalia(const Expressao& x, const Somas& somas) const;

    const Motor& m_motor;
    const Layout& m_layout;
    const FonteDados* m_fonte;
    const int m_totalPaginas;
    QDateTime m_momento;

    // Keys are element addresses inside the layout, which stay valid because the layout is not
    // changed during a run.
    QHash<const Elemento*, QList<Expressao>> m_expressoes;
    // These are the upper-cased fields named in any SUM; Acumula reads only these.
    QSet<QString> m_camposSomados;
    bool m_usaTotalPaginas = false;
    QList<Grupo> m_grupos;
    // Groups 0 to m_gruposAbertos-1 are open; a higher index is an inner group.
    int m_gruposAbertos = 0;

    Documento m_doc;
    double m_y = 0;
    double m_topoLivre = 0; // where the page's own contents start, below its headers
    double m_limite = 0;    // lowest point a band may reach, above the page footer
    // -1 means there is no current row, so field expressions evaluate to nothing.
    int m_linha = -1;
    Somas m_somaPagina;
    Somas m_somaTotal;
};

Preparacao::Preparacao(const Motor& motor, int totalPaginas)
    : m_motor(motor), m_layout(motor.m_layout), m_fonte(motor.m_fonte), m_totalPaginas(totalPaginas),
      m_momento(motor.m_momento.isValid() ? motor.m_momento : QDateTime::currentDateTime()) {
    Analisa();
}

void Preparacao::Analisa() {
    for (const auto& banda : m_layout.bandas)
        for (const auto& e : banda.elementos) {
            // Only text and picture elements have expressions; lines and frames get no entry, and
            // Preenche then sees an empty list for them.
            if (e.tipo != Elemento::Tipo::Texto && e.tipo != Elemento::Tipo::Imagem)
                continue;
            // A bad expression throws here, before anything is laid out.
            const auto partes = Expressao::AnalisaTexto(e.texto);
            for (const auto& x : partes) {
                if (x.tipo == Expressao::Tipo::Soma)
                    m_camposSomados.insert(x.valor.toUpper());
                m_usaTotalPaginas |= x.tipo == Expressao::Tipo::TotalPaginas;
            }
            m_expressoes.insert(&e, partes);
        }
    const auto cabecalhos = Bandas(Banda::Tipo::CabecalhoGrupo);
    const auto rodapes = Bandas(Banda::Tipo::RodapeGrupo);
    // Header i pairs with footer i in layout order; headers beyond the last footer get a null
    // footer from value(i).
    if (rodapes.size() > cabecalhos.size())
        throw Erro("O layout do relatório tem mais rodapés de grupo que cabeçalhos de grupo.");
    for (int i = 0; i < cabecalhos.size(); ++i) {
        if (cabecalhos[i]->condicao.trimmed().isEmpty())
            throw Erro(QString("O grupo \"%1\" do relatório não tem condição.").arg(cabecalhos[i]->nome));
        m_grupos.append(
            {cabecalhos[i], rodapes.value(i), Expressao::Analisa(cabecalhos[i]->condicao), {}, {}});
    }
}

QList<const Banda*> Preparacao::Bandas(Banda::Tipo tipo) const {
    QList<const Banda*> bandas;
    for (const auto& b : m_layout.bandas)
        if (b.tipo == tipo)
            bandas.append(&b);
    return bandas;
}

// Row by row, groups are closed and reopened, sums are added, and the data bands are printed; then
// the remaining groups are closed, summaries are printed and the last page is closed.
Documento Preparacao::Executa() {
    m_doc.titulo = m_layout.nome;
    m_doc.tamanhoPagina = QSizeF(m_layout.larguraPagina, m_layout.alturaPagina);
    m_doc.continuo = Continua();
    const int linhas = m_fonte ? m_fonte->Quantidade() : 0;
    // With rows, the first page's headers already see row 0; without them, fields are empty.
    m_linha = linhas > 0 ? 0 : -1;
    NovaPagina();
    const auto dados = Bandas(Banda::Tipo::Dados);
    for (int linha = 0; linha < linhas; ++linha) {
        m_linha = linha;
        if (const int nivel = PrimeiroGrupoAlterado(); nivel >= 0) {
            if (linha > 0) {
                m_linha = linha - 1; // a group footer shows the last row of its group
                FechaGrupos(nivel);
                m_linha = linha;
            }
            AbreGrupos(nivel);
        }
        // Sums are added before the data bands print, so a SUM in a data band is a running total
        // that includes this row.
        Acumula(m_somaTotal);
        for (int i = 0; i < m_gruposAbertos; ++i)
            Acumula(m_grupos[i].somas);
        for (const Banda* b : dados)
            ImprimeBanda(*b, m_somaTotal);
        Acumula(m_somaPagina); // after the band: a row moved to the next page counts there
    }
    // All groups close after the last row, with m_linha still on that row.
    FechaGrupos(0);
    for (const Banda* b : Bandas(Banda::Tipo::Sumario))
        ImprimeBanda(*b, m_somaTotal);
    FechaPagina();
    if (Continua())
        m_doc.tamanhoPagina.setHeight(m_y / UnidadesPorMm + m_layout.margemBase);
    return m_doc;
}

void Preparacao::NovaPagina() {
    // Closing the previous page is what prints its page footers.
    if (!m_doc.paginas.isEmpty())
        FechaPagina();
    m_doc.paginas.append(Pagina());
    m_somaPagina.clear();
    m_y = m_layout.margemTopo * UnidadesPorMm;
    // For example, A4 with default margins gives (297 − 10) × 96 / 25.4 ≈ 1084.7 units, before the
    // footer bands' heights are subtracted.
    m_limite = m_layout.alturaPagina * UnidadesPorMm - m_layout.margemBase * UnidadesPorMm;
    for (const Banda* b : Bandas(Banda::Tipo::RodapePagina))
        m_limite -= b->altura;
    // The title prints only on the first page and ahead of the page header.
    const bool primeira = m_doc.paginas.size() == 1;
    if (primeira)
        for (const Banda* b : Bandas(Banda::Tipo::Titulo))
            ImprimeBanda(*b, m_somaTotal, true);
    for (const Banda* b : Bandas(Banda::Tipo::CabecalhoPagina))
        ImprimeBanda(*b, m_somaTotal, true);
    // Reprinted group headers show their group's sums so far.
    if (!primeira)
        for (int i = 0; i < m_gruposAbertos; ++i)
            if (m_grupos[i].cabecalho->reimprimeNaNovaPagina)
                ImprimeBanda(*m_grupos[i].cabecalho, m_grupos[i].somas, true);
    m_topoLivre = m_y;
}

void Preparacao::FechaPagina() {
    // On a fixed page, footers sit just above the bottom margin; on a continuous one they follow
    // the contents. Either way they print page sums.
    double y = Continua() ? m_y : m_limite;
    for (const Banda* b : Bandas(Banda::Tipo::RodapePagina)) {
        double altura = 0;
        const auto itens = Preenche(*b, m_somaPagina, altura);
        Coloca(itens, y);
        y += altura;
    }
    if (Continua())
        m_y = y;
}

int Preparacao::PrimeiroGrupoAlterado() const {
    for (int i = 0; i < m_grupos.size(); ++i)
        if (i >= m_gruposAbertos || FormataValor(Avalia(m_grupos[i].condicao, {}), {}) != m_grupos[i].chave)
            return i;
    return -1;
}

void Preparacao::AbreGrupos(int nivel) {
    // Every group from nivel inward reopens, so a change in an outer group restarts all inner
    // ones.
    for (int i = nivel; i < m_grupos.size(); ++i) {
        Grupo& g = m_grupos[i];
        g.chave = FormataValor(Avalia(g.condicao, {}), {});
        g.somas.clear();
        ImprimeBanda(*g.cabecalho, g.somas); // not yet open: a page break here must not print it twice
        m_gruposAbertos = i + 1;
    }
}

void Preparacao::FechaGrupos(int nivel) {
    // Groups close innermost first, each footer printing its own sums; the counter drops per
    // group, so a page break inside a footer does not reprint that group's header.
    for (int i = m_gruposAbertos - 1; i >= nivel; --i) {
        if (m_grupos[i].rodape)
            ImprimeBanda(*m_grupos[i].rodape, m_grupos[i].somas);
        m_gruposAbertos = i;
    }
}

// Called only inside the row loop, where rows exist and so a data source is set; values that do
// not convert to a number, such as nulls, are skipped.
void Preparacao::Acumula(Somas& somas) const {
    for (const auto& campo : m_camposSomados) {
        const QVariant valor = m_fonte->Valor(m_linha, campo);
        bool ok = false;
        const double numero = valor.toDouble(&ok);
        if (ok)
            somas[campo] += numero;
    }
}

void Preparacao::ImprimeBanda(const Banda& banda, const Somas& somas, bool semQuebra) {
    double altura = 0;
    auto itens = Preenche(banda, somas, altura);
    // The 0.01 tolerance keeps rounding noise from forcing a page break.
    const bool naoCabe = !Continua() && m_y + altura > m_limite + 0.01;
    // A break happens only when something already sits below the headers; otherwise a band taller
    // than a fresh page would start empty page after empty page.
    if (naoCabe && !semQuebra && m_y > m_topoLivre + 0.01) {
        NovaPagina();
        // The band is filled again because values such as the page number change on the new page.
        itens = Preenche(banda, somas, altura);
    }
    // Taller than a whole page: its wrapped texts go on over the next pages.
    while (!semQuebra && !Continua() && m_y + altura > m_limite + 0.01) {
        QList<Elemento> resto = Divide(itens, m_limite - m_y, altura);
        // When nothing can be cut, the band is placed anyway, running past the limit.
        if (resto.isEmpty())
            break;
        Coloca(itens, m_y);
        NovaPagina();
        itens = resto;
    }
    Coloca(itens, m_y);
    m_y += altura;
}

// Cuts the band's stretched texts at the last line that fits in `disponivel`: `itens`
// keeps what fits, and the answer is the rest moved to the top, with the frames of the
// band's tallest elements carried on, its height in `altura`. Empty when nothing can be cut.
QList<Elemento> Preparacao::Divide(QList<Elemento>& itens, double disponivel, double& altura) const {
    QList<Elemento> cabe, resto;
    for (Elemento e : itens) {
        // Elements wholly below the cut move up by the part used: with 100 available, one at top
        // 120 lands at 20 on the next page.
        if (e.geometria.top() >= disponivel) {
            e.geometria.translate(0, -disponivel);
            resto.append(e);
            continue;
        }
        Elemento continuacao = e;
        // A continuation starts at the top of the next page with zero height.
        continuacao.geometria = QRectF(e.geometria.left(), 0, e.geometria.width(), 0);
        continuacao.texto.clear();
        if (e.tipo == Elemento::Tipo::Texto && e.estica != Estica::Nao && e.geometria.bottom() > disponivel) {
            const int corte = Desenho::CorteTexto(e, disponivel - e.geometria.top());
            // Only a cut strictly inside the text counts; otherwise the element keeps all its text
            // on this page.
            if (corte > 0 && corte < e.texto.size()) {
                continuacao.texto = e.texto.mid(corte);
                continuacao.geometria.setHeight(qMax(1.0, Desenho::AlturaTexto(continuacao)));
                e.texto.truncate(corte);
            }
        }
        // Elements stretched to the band's bottom carry on with empty text, so their frames
        // continue on the next page.
        if (!continuacao.texto.isEmpty() ||
            (e.estica == Estica::MaiorDaBanda && e.geometria.bottom() > disponivel))
            resto.append(continuacao);
        e.geometria.setBottom(qMin(e.geometria.bottom(), disponivel));
        cabe.append(e);
    }
    const bool cortou =
        std::any_of(resto.cbegin(), resto.cend(), [](const Elemento& e) { return !e.texto.isEmpty(); });
    // When no text was cut, itens is left untouched and the empty result ends the caller's loop.
    if (!cortou)
        return {};
    itens = cabe;
    altura = 0;
    for (const auto& e : resto)
        altura = qMax(altura, e.geometria.bottom());
    for (auto& e : resto)
        if (e.estica == Estica::MaiorDaBanda)
            e.geometria.setBottom(altura);
    return resto;
}

// The band's elements with their values, stretched; `altura` receives the band's height.
QList<Elemento> Preparacao::Preenche(const Banda& banda, const Somas& somas, double& altura) const {
    QList<Elemento> itens;
    altura = banda.altura;
    for (const auto& modelo : banda.elementos) {
        Elemento e = modelo;
        // Gives an empty list for lines and frames, which have no entry.
        const auto partes = m_expressoes.value(&modelo);
        if (e.tipo == Elemento::Tipo::Texto) {
            e.texto.clear();
            for (const auto& x : partes)
                e.texto +=
                    x.tipo == Expressao::Tipo::Literal ? x.valor : FormataValor(Avalia(x, somas), e.mascara);
            if (e.estica != Estica::Nao)
                e.geometria.setHeight(qMax(e.geometria.height(), Desenho::AlturaTexto(e)));
        } else if (e.tipo == Elemento::Tipo::Imagem && partes.size() == 1) {
            const QVariant valor = Avalia(partes.first(), somas);
            if (valor.typeId() == QMetaType::QImage)
                e.imagem = valor.value<QImage>();
            else if (valor.typeId() == QMetaType::QByteArray)
                e.imagem = QImage::fromData(valor.toByteArray());
        }
        // Only stretching elements can make the band taller than its designed height.
        if (e.estica != Estica::Nao)
            altura = qMax(altura, e.geometria.bottom());
        itens.append(e);
    }
    for (auto& e : itens)
        if (e.estica == Estica::MaiorDaBanda)
            e.geometria.setBottom(qMax(e.geometria.bottom(), altura));
    return itens;
}

void Preparacao::Coloca(const QList<Elemento>& itens, double y) {
    // Converts band-relative boxes to page positions by adding the left margin and the band's top.
    const QPointF origem(m_layout.margemEsquerda * UnidadesPorMm, y);
    for (Elemento e : itens) {
        e.geometria.translate(origem);
        m_doc.paginas.last().itens.append(e);
    }
}

QVariant Preparacao::Avalia(const Expressao& x, const Somas& somas) const {
    const bool temLinha = m_fonte && m_linha >= 0;
    switch (x.tipo) {
    case Expressao::Tipo::Literal:
        return x.valor;
    case Expressao::Tipo::Campo:
        return temLinha ? m_fonte->Valor(m_linha, x.valor) : QVariant();
    case Expressao::Tipo::Soma:
        // A field summed in no row so far gives 0.
        return somas.value(x.valor.toUpper(), 0.0);
    case Expressao::Tipo::Pagina:
        // The page number is the count of pages so far, starting at 1.
        return int(m_doc.paginas.size());
    case Expressao::Tipo::TotalPaginas:
        // Zero in the first run, and the first run's page count in the second.
        return m_totalPaginas;
    case Expressao::Tipo::Linha:
        // Rows count from 1; with no row this gives 0.
        return m_linha + 1;
    case Expressao::Tipo::DataHoje:
        return m_momento.date();
    case Expressao::Tipo::HoraAgora:
        return m_momento.time();
    case Expressao::Tipo::Nome:
        break;
    }
    // A bare name is resolved as a variable first, then as a data-source field, then through the
    // Motor's callback; with none of these it is empty.
    const auto variavel = m_motor.m_variaveis.constFind(x.valor.toUpper());
    if (variavel != m_motor.m_variaveis.constEnd())
        return variavel.value();
    if (temLinha && m_fonte->TemCampo(x.valor))
        return m_fonte->Valor(m_linha, x.valor);
    return m_motor.m_funcaoValor ? m_motor.m_funcaoValor(x.valor) : QVariant();
}

Documento Motor::Prepara() const {
    Preparacao primeira(*this, 0);
    Documento documento = primeira.Executa();
    // The second run is made only when some text shows the total page count, and its document is
    // the one returned.
    if (primeira.UsaTotalPaginas())
        return Preparacao(*this, documento.QuantidadePaginas()).Executa();
    return documento;
}

} // namespace Relatorio
