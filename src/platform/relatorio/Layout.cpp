/*
 * Reads a report layout from JSON into the plain Layout, Banda and Elemento structures, and finds
 * bands and elements by name ignoring case. DeJson parses the document and reads page size and
 * margins, falling back to the struct defaults. It checks that the page has room between its side
 * margins, then reads each band and each band's elements through the helpers here. Enumeration
 * names, colours and border sides must be known and pictures must load, or Erro is thrown; other
 * missing keys fall back to defaults, false or zero. CarregaArquivo reads the file from disk,
 * resolves pictures beside it and names the layout after it when the JSON gives no name.
 */
#include "Layout.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <utility>

namespace Relatorio {

// The first match in list order wins; the pointer refers into elementos and stays valid only while
// that list is not resized.
Elemento* Banda::BuscaElemento(const QString& nome) {
    for (auto& e : elementos)
        if (e.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &e;
    return nullptr;
}

double Layout::LarguraUtil() const {
    // Converts the printable width from mm to report units: the defaults give 190 mm × 96 / 25.4 ≈
    // 718 units.
    return (larguraPagina - margemEsquerda - margemDireita) * UnidadesPorMm;
}

Banda* Layout::BuscaBanda(const QString& nome) {
    for (auto& b : bandas)
        if (b.nome.compare(nome, Qt::CaseInsensitive) == 0)
            return &b;
    return nullptr;
}

// Bands are searched in order, so a name repeated across bands resolves to the element in the
// earliest band.
Elemento* Layout::BuscaElemento(const QString& nome) {
    for (auto& b : bandas)
        if (auto* e = b.BuscaElemento(nome))
            return e;
    return nullptr;
}

namespace {

// A missing key gives padrao, and a present key must match one of the names ignoring case. A
// non-string value reads as empty text, which matches no name and so throws.
template <typename E>
E LeEnum(const QJsonObject& o, const char* chave, std::initializer_list<std::pair<const char*, E>> nomes,
         E padrao) {
    if (!o.contains(chave))
        return padrao;
    const QString valor = o.value(chave).toString();
    for (const auto& [nome, e] : nomes)
        if (valor.compare(nome, Qt::CaseInsensitive) == 0)
            return e;
    throw Erro(QString("Layout de relatório: valor \"%1\" inválido para \"%2\".").arg(valor, chave));
}

// Accepts what QColor::fromString understands, such as "#rrggbb" or a colour name; a present but
// unreadable value throws instead of falling back.
QColor LeCor(const QJsonObject& o, const char* chave, QColor padrao) {
    if (!o.contains(chave))
        return padrao;
    QColor cor = QColor::fromString(o.value(chave).toString());
    if (!cor.isValid())
        throw Erro(QString("Layout de relatório: cor \"%1\" inválida.").arg(o.value(chave).toString()));
    return cor;
}

// The string "Total" means all four sides; otherwise each list item must name a side, lower-cased
// before comparing. A missing value or another scalar reads as an empty array, giving no border.
int LeBordas(const QJsonValue& valor) {
    if (valor.isString() && valor.toString().compare("Total", Qt::CaseInsensitive) == 0)
        return BordaTotal;
    int bordas = SemBorda;
    for (const auto& item : valor.toArray()) {
        const QString lado = item.toString().toLower();
        if (lado == "esquerda")
            bordas |= BordaEsquerda;
        else if (lado == "direita")
            bordas |= BordaDireita;
        else if (lado == "topo")
            bordas |= BordaTopo;
        else if (lado == "base")
            bordas |= BordaBase;
        else
            throw Erro(QString("Layout de relatório: borda \"%1\" inválida.").arg(item.toString()));
    }
    return bordas;
}

// A missing "fonte" object, or keys of the wrong type, keep the Fonte defaults for family and
// size; style flags default to false.
Fonte LeFonte(const QJsonObject& o) {
    Fonte f;
    f.familia = o.value("familia").toString(f.familia);
    f.tamanho = o.value("tamanho").toDouble(f.tamanho);
    f.negrito = o.value("negrito").toBool();
    f.italico = o.value("italico").toBool();
    f.sublinhado = o.value("sublinhado").toBool();
    return f;
}

Elemento LeElemento(const QJsonObject& o, const QString& pasta) {
    Elemento e;
    // An element without "tipo" is text.
    e.tipo = LeEnum<Elemento::Tipo>(o, "tipo",
                                    {{"Texto", Elemento::Tipo::Texto},
                                     {"Linha", Elemento::Tipo::Linha},
                                     {"Moldura", Elemento::Tipo::Moldura},
                                     {"Imagem", Elemento::Tipo::Imagem}},
                                    Elemento::Tipo::Texto);
    e.nome = o.value("nome").toString();
    // Missing coordinates or sizes read as zero, in report units relative to the band.
    e.geometria = QRectF(o.value("x").toDouble(), o.value("y").toDouble(), o.value("largura").toDouble(),
                         o.value("altura").toDouble());
    e.texto = o.value("texto").toString();
    e.mascara = o.value("mascara").toString();
    e.fonte = LeFonte(o.value("fonte").toObject());
    e.alinhamento = LeEnum<Alinhamento>(o, "alinhamento",
                                        {{"Esquerda", Alinhamento::Esquerda},
                                         {"Centro", Alinhamento::Centro},
                                         {"Direita", Alinhamento::Direita},
                                         {"Justificado", Alinhamento::Justificado}},
                                        Alinhamento::Esquerda);
    e.alinhamentoVertical = LeEnum<AlinhamentoVertical>(o, "alinhamentoVertical",
                                                        {{"Topo", AlinhamentoVertical::Topo},
                                                         {"Meio", AlinhamentoVertical::Meio},
                                                         {"Base", AlinhamentoVertical::Base}},
                                                        AlinhamentoVertical::Topo);
    e.quebraLinha = o.value("quebraLinha").toBool();
    e.estica = LeEnum<Estica>(
        o, "estica", {{"Nao", Estica::Nao}, {"Texto", Estica::Texto}, {"MaiorDaBanda", Estica::MaiorDaBanda}},
        Estica::Nao);
    e.bordas = LeBordas(o.value("bordas"));
    e.larguraBorda = o.value("larguraBorda").toDouble(e.larguraBorda);
    e.corTexto = LeCor(o, "corTexto", e.corTexto);
    e.corBorda = LeCor(o, "corBorda", e.corBorda);
    // The default here is an invalid colour, meaning no background fill.
    e.corFundo = LeCor(o, "corFundo", QColor());
    e.arquivoImagem = o.value("arquivoImagem").toString();
    // The picture is read now, relative to pasta; an absolute name is used as is, and an empty
    // pasta means the current directory.
    if (!e.arquivoImagem.isEmpty()) {
        const QString caminho = QDir(pasta).absoluteFilePath(e.arquivoImagem);
        if (!e.imagem.load(caminho))
            throw Erro(QString("Layout de relatório: imagem \"%1\" não pôde ser lida.").arg(caminho));
    }
    return e;
}

Banda LeBanda(const QJsonObject& o, const QString& pasta) {
    Banda b;
    // A band without "tipo" is a data band.
    b.tipo = LeEnum<Banda::Tipo>(o, "tipo",
                                 {{"Titulo", Banda::Tipo::Titulo},
                                  {"CabecalhoPagina", Banda::Tipo::CabecalhoPagina},
                                  {"CabecalhoGrupo", Banda::Tipo::CabecalhoGrupo},
                                  {"Dados", Banda::Tipo::Dados},
                                  {"RodapeGrupo", Banda::Tipo::RodapeGrupo},
                                  {"Sumario", Banda::Tipo::Sumario},
                                  {"RodapePagina", Banda::Tipo::RodapePagina}},
                                 Banda::Tipo::Dados);
    b.nome = o.value("nome").toString();
    b.altura = o.value("altura").toDouble();
    b.condicao = o.value("condicao").toString();
    b.reimprimeNaNovaPagina = o.value("reimprimeNaNovaPagina").toBool();
    // Elements keep the order they have in the file.
    for (const auto& e : o.value("elementos").toArray())
        b.elementos.append(LeElemento(e.toObject(), pasta));
    return b;
}

} // namespace

Layout Layout::DeJson(const QByteArray& json, const QString& pasta) {
    QJsonParseError erro;
    const QJsonDocument doc = QJsonDocument::fromJson(json, &erro);
    // This catches both parse errors and valid JSON that is not an object, such as a top-level
    // array; the message says which, with the parser's offset.
    if (!doc.isObject())
        throw Erro(
            QString("Layout de relatório inválido: %1 (posição %2).")
                .arg(erro.error == QJsonParseError::NoError ? "não é um objeto JSON" : erro.errorString())
                .arg(erro.offset));
    const QJsonObject o = doc.object();
    Layout l;
    l.nome = o.value("nome").toString();
    // Each size keeps its struct default when the key is missing or not a number.
    l.larguraPagina = o.value("larguraPagina").toDouble(l.larguraPagina);
    l.alturaPagina = o.value("alturaPagina").toDouble(l.alturaPagina);
    l.margemEsquerda = o.value("margemEsquerda").toDouble(l.margemEsquerda);
    l.margemDireita = o.value("margemDireita").toDouble(l.margemDireita);
    l.margemTopo = o.value("margemTopo").toDouble(l.margemTopo);
    l.margemBase = o.value("margemBase").toDouble(l.margemBase);
    // The width must exceed both side margins together; a height of zero is allowed for a
    // continuous page, while a negative one is rejected.
    if (l.larguraPagina <= l.margemEsquerda + l.margemDireita || l.alturaPagina < 0)
        throw Erro("Layout de relatório inválido: a página não tem largura útil.");
    // Bands keep file order, which the layout engine relies on to pair group headers with group
    // footers.
    for (const auto& b : o.value("bandas").toArray())
        l.bandas.append(LeBanda(b.toObject(), pasta));
    return l;
}

Layout Layout::CarregaArquivo(const QString& caminho) {
    QFile arquivo(caminho);
    if (!arquivo.open(QIODevice::ReadOnly))
        throw Erro(QString("Arquivo de relatório \"%1\" não encontrado.").arg(caminho));
    // Pictures are resolved against the layout file's own folder.
    Layout l = DeJson(arquivo.readAll(), QFileInfo(caminho).absolutePath());
    if (l.nome.isEmpty())
        l.nome = QFileInfo(caminho).completeBaseName();
    return l;
}

} // namespace Relatorio
