/*
 * Builds a banded report over a data grid from a JSON layout. AddArquivoFR3 starts a definition
 * and resets its settings, and the Add methods queue columns, groups, pictures and variables.
 * GerarRelatorio checks the inputs, loads the layout, and appends group header, data, group footer
 * and summary bands with one field per column. IniciaRelatorio must have created the engine first.
 * SelecionaColunas sets the grid's visible flags through the column chooser, and LimpaDados
 * unbinds the data and drops the engine.
 */
#include "reports/TQvFast.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "reports/FonteDadosGrade.h"
#include "reports/GradeDados.h"
#include "reports/TFrmColunas.h"

#include <QDir>
#include <QFileInfo>

using Relatorio::Alinhamento;
using Relatorio::Banda;
using Relatorio::Elemento;

namespace {

Alinhamento DoCodigo(int codigo) {
    // Any code other than Centro and Direita, unknown ones included, aligns left.
    switch (codigo) {
    case TQvFast::Centro:
        return Alinhamento::Centro;
    case TQvFast::Direita:
        return Alinhamento::Direita;
    default:
        return Alinhamento::Esquerda;
    }
}

QString NaPastaPrograma(const QString& arquivo) {
    // A relative name is taken from the program's folder; an absolute path is kept as it is.
    return QDir(PastaPrograma()).absoluteFilePath(arquivo);
}

Banda NovaBanda(Banda::Tipo tipo, const QString& nome, double altura) {
    Banda banda;
    banda.tipo = tipo;
    banda.nome = nome;
    banda.altura = altura;
    return banda;
}

} // namespace

TQvFast::TQvFast(QObject* pai) : QObject(pai) {}

TQvFast::~TQvFast() = default;

void TQvFast::IniciaRelatorio() {
    m_motor = std::make_unique<Relatorio::Motor>();
}

void TQvFast::AddArquivoFR3(const QString& arquivo) {
    // Each definition gets a new data source; the engine is detached from the previous one just
    // below.
    m_frxQv = std::make_unique<FonteDadosGrade>();
    m_arquivoFR3 = arquivo;
    if (m_motor) { // the template itself is read when the report is built
        m_motor->SetLayout({});
        m_motor->SetFonteDados(nullptr);
        m_motor->LimpaVariaveis();
    }
    m_variaveis.clear();
    m_agrupadores.clear();
    m_imagens.clear();
    m_colunas.clear();
    m_showTotalGeral = false;
    m_bordas = false;
    m_grade = nullptr;
    m_corFundo = Qt::white;
    m_alturaBanda = AlturaCampo;
}

void TQvFast::AddColunas(const QString& campo, double largura, int alinhamentoValor, int alinhamentoTitulo,
                         const QString& titulo) {
    // The title's alignment is placed before the value's here, the reverse of the arguments'
    // order.
    m_colunas.append({campo, largura, titulo, DoCodigo(alinhamentoTitulo), DoCodigo(alinhamentoValor)});
}

void TQvFast::AddGrupo(const QString& texto, const QString& campo) {
    m_agrupadores.append({texto, campo});
}

void TQvFast::AddImagens(const QString& nome, const QString& arquivo) {
    m_imagens.append({nome, arquivo});
}

void TQvFast::AddVariaveis(const QString& nome, const QString& valor) {
    m_variaveis.append({nome, valor});
}

QString TQvFast::CaminhoLayout(const QString& arquivo) {
    // "Vendas.fr3" looks for "Vendas.json" beside it in the program folder, then for
    // ":/recursos/relatorios/Vendas.json" in the resources; if neither exists, the path is empty.
    // Only the last suffix is replaced, so "a.b.fr3" becomes "a.b.json".
    if (arquivo.trimmed().isEmpty())
        return {};
    const QFileInfo informado(NaPastaPrograma(arquivo));
    const QString nome = informado.completeBaseName() + ".json";
    const QString naPasta = informado.dir().filePath(nome);
    if (QFileInfo(naPasta).isFile())
        return naPasta;
    const QString recurso = ":/recursos/relatorios/" + nome;
    return QFileInfo::exists(recurso) ? recurso : QString();
}

bool TQvFast::ConfereEntradas() const {
    // Collects every problem, so the operator sees them all in one warning, one per line.
    QStringList erros;
    if (!m_grade || !m_grade->modelo)
        erros << "- Grid não informada.";
    if (!m_motor)
        erros << "- Componente FastReport não informado.";
    if (m_arquivoFR3.trimmed().isEmpty())
        erros << "- Arquivo .fr3 não informado.";
    else if (CaminhoLayout(m_arquivoFR3).isEmpty())
        erros << "- Arquivo " + m_arquivoFR3 + " não encontrado.";
    if (erros.isEmpty())
        return true;
    MensagemAviso("Encontrado os seguintes erros: \r" + erros.join('\r'), "Aviso do sistema", true);
    return false;
}

bool TQvFast::GerarRelatorio() {
    if (!ConfereEntradas())
        return false;
    // Only Relatorio::Erro is caught; the layout is then cleared so no half-built report stays in
    // the engine.
    try {
        Monta();
    } catch (const Relatorio::Erro& erro) {
        m_motor->SetLayout({});
        MensagemAviso(erro.Mensagem(), "Aviso do sistema", true);
        return false;
    }
    return true;
}

void TQvFast::Monta() {
    m_alturaBanda = AlturaBandaInicial;
    m_motor->SetLayout(Relatorio::Layout::CarregaArquivo(CaminhoLayout(m_arquivoFR3)));
    m_motor->LimpaVariaveis();
    // Liga fetches every row before the engine reads them.
    m_frxQv->Liga(m_grade);
    m_motor->SetFonteDados(m_frxQv.get());
    m_motor->SetDataHora(GetRelogio().Agora());
    AplicaVariaveis();
    CarregaImagens();

    // Group bands and the summary take the starting height before MontaColunas grows m_alturaBanda
    // for wrapped lines. Only the data band and the page header grow with those lines; totals add
    // AcrescimoTotal.
    QList<Banda> cabecalhosGrupo = CabecalhosGrupo();
    Banda dados = NovaBanda(Banda::Tipo::Dados, "MasterData1", m_alturaBanda);
    QList<Banda> rodapesGrupo = RodapesGrupo();
    Banda sumario = NovaBanda(Banda::Tipo::Sumario, "ReportSummary1", m_alturaBanda);

    // Pointers into the local lists, which stay unchanged until the bands are copied into the
    // layout below.
    QList<Banda*> totais;
    for (auto& rodape : rodapesGrupo)
        totais << &rodape;
    if (m_showTotalGeral)
        totais << &sumario;
    Relatorio::Layout& layout = m_motor->layout();
    // When no "PageHeader1" band is found, no titles are added.
    MontaColunas(dados, layout.BuscaBanda("PageHeader1"), totais);

    // Appended after the bands the template already has: headers first, then the data, then the
    // footers.
    layout.bandas << cabecalhosGrupo << dados << rodapesGrupo;
    if (m_showTotalGeral)
        layout.bandas << sumario;
}

void TQvFast::AplicaVariaveis() {
    // Names are trimmed and blank ones are skipped; values go as given.
    for (const auto& [nome, valor] : m_variaveis)
        if (!nome.trimmed().isEmpty())
            m_motor->SetVariavel(nome.trimmed(), valor);
}

// A picture that cannot be loaded leaves its element as the template has it.
void TQvFast::CarregaImagens() {
    for (const auto& [nome, arquivo] : m_imagens)
        if (!arquivo.isEmpty())
            m_motor->CarregaImagem(nome, NaPastaPrograma(arquivo));
}

QList<Banda> TQvFast::CabecalhosGrupo() const {
    QList<Banda> bandas;
    for (int n = 1; n <= m_agrupadores.size(); ++n) {
        const auto& [texto, campo] = m_agrupadores.at(n - 1);
        Banda banda = NovaBanda(Banda::Tipo::CabecalhoGrupo, QString("GroupHeader%1").arg(n), m_alturaBanda);
        // The condition names the field through NomeLigacao, so a campo of Cliente gives
        // NomeLigacao."Cliente". The legend repeats it in brackets, as the value fields write
        // their expressions.
        banda.condicao = QString("%1.\"%2\"").arg(NomeLigacao, campo);
        banda.reimprimeNaNovaPagina = true;
        Elemento legenda;
        legenda.nome = QString("Grupo%1").arg(n);
        legenda.geometria = QRectF(0, 0, LarguraPagina, m_alturaBanda - 1);
        legenda.texto = texto + " [" + banda.condicao + "]";
        legenda.fonte = {"Tahoma", 8, true};
        legenda.alinhamentoVertical = Relatorio::AlinhamentoVertical::Meio;
        legenda.corFundo = m_corFundo;
        legenda.bordas = Relatorio::BordaTotal;
        banda.elementos << legenda;
        bandas << banda;
    }
    return bandas;
}

QList<Banda> TQvFast::RodapesGrupo() const {
    QList<Banda> bandas;
    for (int n = 1; n <= m_agrupadores.size(); ++n)
        bandas << NovaBanda(Banda::Tipo::RodapeGrupo, QString("GroupFooter%1").arg(n), m_alturaBanda);
    return bandas;
}

// Columns go left to right; one that would end past LimiteLinha starts a new line
// below, making the data band and the page header one field taller.
void TQvFast::MontaColunas(Banda& dados, Banda* cabecalho, QList<Banda*> totais) {
    double x = 0;
    double y = 0;
    for (int i = 0; i < m_colunas.size(); ++i) {
        const Coluna& coluna = m_colunas.at(i);
        // The i > 0 test keeps the first column on the first line even when it is wider than
        // LimiteLinha. If LimiteLinha were 500, two columns of width 300 would make two lines, the
        // second starting at x 0 and y AlturaCampo.
        if (i > 0 && x + coluna.largura > LimiteLinha) {
            m_alturaBanda += AlturaCampo;
            if (cabecalho)
                cabecalho->altura += AlturaCampo;
            dados.altura = m_alturaBanda;
            x = 0;
            y += AlturaCampo;
        }
        dados.elementos << CampoValor(coluna, x, y);
        // Titles sit DistanciaTitulos above the header's bottom, which earlier wraps have lowered,
        // so each line's titles follow its values. When m_header is set, no titles are added.
        if (m_header.isEmpty() && cabecalho)
            cabecalho->elementos << CampoTitulo(coluna, x, cabecalho->altura - DistanciaTitulos);
        // A totalled column adds its sum to every group footer and, when m_showTotalGeral is set,
        // to the summary too.
        if (Totalizado(coluna.campo))
            for (Banda* banda : totais)
                AdicionaTotal(*banda, coluna, x, y);
        x += coluna.largura;
    }
}

Elemento TQvFast::Campo(double x, double y, double largura) const {
    Elemento campo;
    campo.geometria = QRectF(x, y, largura, AlturaCampo);
    campo.fonte = {"Tahoma", 8};
    campo.alinhamentoVertical = Relatorio::AlinhamentoVertical::Meio;
    campo.quebraLinha = true;
    // Fields stretch to the band's tallest one, and they carry side borders only when m_bordas is
    // set.
    campo.estica = Relatorio::Estica::MaiorDaBanda;
    campo.bordas = m_bordas ? Relatorio::BordaEsquerda | Relatorio::BordaDireita : Relatorio::SemBorda;
    return campo;
}

// Bound to the grid column of the field; a field the grid lacks prints nothing.
Elemento TQvFast::CampoValor(const Coluna& coluna, double x, double y) const {
    Elemento campo = Campo(x, y, coluna.largura);
    campo.nome = coluna.campo;
    campo.alinhamento = coluna.alinhamentoValor;
    const ColunaGrade* daGrade = m_grade->BuscaColuna(coluna.campo);
    if (!daGrade)
        return campo;
    // The field is found without case, and the grid's spelling of it is the one referenced.
    campo.texto = "[" + ReferenciaCampo(daGrade->campo) + "]";
    if (daGrade->Fracionaria()) {
        // Fractional fields always print with two decimals and right-aligned, whatever alignment
        // was given.
        campo.mascara = "%2.2n";
        campo.alinhamento = Alinhamento::Direita;
    }
    return campo;
}

Elemento TQvFast::CampoTitulo(const Coluna& coluna, double x, double y) const {
    Elemento campo = Campo(x, y, coluna.largura);
    campo.nome = "Titulo" + coluna.campo;
    campo.texto = coluna.titulo;
    campo.alinhamento = coluna.alinhamentoTitulo;
    campo.corFundo = m_corFundo;
    campo.fonte.negrito = true;
    campo.bordas = Relatorio::BordaTotal;
    return campo;
}

// The sum takes the column's number format, so that it reads like the values above it.
void TQvFast::AdicionaTotal(Banda& banda, const Coluna& coluna, double x, double y) const {
    // Built only to borrow the value field's mask and alignment.
    const Elemento valor = CampoValor(coluna, x, y);
    Elemento soma = Campo(x, y, coluna.largura);
    soma.nome = "Total" + coluna.campo;
    // Unlike CampoValor, the sum names the field as the column gives it.
    soma.texto = QString("[SUM(%1, MasterData1)]").arg(ReferenciaCampo(coluna.campo));
    soma.mascara = valor.mascara;
    soma.alinhamento = valor.alinhamento;
    soma.fonte.negrito = true;
    // Each total makes the band AcrescimoTotal taller, and a line across the page marks the total.
    banda.altura += AcrescimoTotal;

    Elemento linha;
    linha.tipo = Elemento::Tipo::Linha;
    linha.geometria = QRectF(0, y, LarguraPagina, 0);
    banda.elementos << soma << linha;
}

bool TQvFast::Totalizado(const QString& campo) const {
    // A comma-separated list, matched without case or surrounding blanks: "valor, Total" totals
    // VALOR and total.
    for (const QString& totalizado : m_totalizadores.split(','))
        if (totalizado.trimmed().compare(campo, Qt::CaseInsensitive) == 0)
            return true;
    return false;
}

QString TQvFast::ReferenciaCampo(const QString& campo) {
    // A campo of Valor gives <NomeUsuarioLigacao."Valor">, with the constant's value in place of
    // its name.
    return QString("<%1.\"%2\">").arg(NomeUsuarioLigacao, campo);
}

bool TQvFast::SelecionaColunas() {
    if (!m_grade) {
        MensagemAviso("Grid não informada.");
        return false;
    }
    // The chooser starts from the current flags; any result other than OK leaves them unchanged.
    TFrmColunas tela(*m_grade);
    if (GetInteracao().AbreTelaModal(tela) != Tela::mrOk)
        return false;
    for (int i = 0; i < m_grade->colunas.size(); ++i)
        m_grade->colunas[i].visivel = tela.Marcada(i);
    return true;
}

void TQvFast::LimpaDados() {
    // The data source is unbound but kept.
    if (m_frxQv)
        m_frxQv->Liga(nullptr);
    m_grade = nullptr;
    m_variaveis.clear();
    m_agrupadores.clear();
    m_imagens.clear();
    m_colunas.clear();
    // Another IniciaRelatorio is needed before the next report; the template name stays.
    m_motor.reset();
}
