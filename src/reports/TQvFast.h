#pragma once

#include "relatorio/Layout.h"
#include "relatorio/Motor.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>
#include <memory>
#include <utility>

class FonteDadosGrade;
struct GradeDados;

// Prints the rows of a data grid as a report without a layout made for that grid:
// the caller names a template, the columns with their widths, titles and
// alignments, grouping fields, totalled fields, variables and pictures, and
// GerarRelatorio builds the bands and fields inside the template. The caller then
// prepares the report with MotorRelatorio() and previews or prints it, and ends
// with LimpaDados.
//
// A template "nome.fr3" is the JSON layout "nome.json" in the same folder (relative
// names are relative to PastaPrograma), or else the program's own layout of that
// name. Sizes and positions are in report units of 1/96 inch.
class TQvFast : public QObject {
    Q_OBJECT
public:
    static constexpr const char* NomeLigacao = "frxQv";          // the data link, in group conditions
    static constexpr const char* NomeUsuarioLigacao = "frxDBQv"; // the data link, in field references
    static constexpr double AlturaCampo = 19.9;                  // every field; a wrapped line of columns
    static constexpr double AlturaBandaInicial = 13.9;
    static constexpr double LarguraPagina = 703;   // group captions and total lines
    static constexpr double LimiteLinha = 1046.93; // a column ending past it starts a new line
    static constexpr double DistanciaTitulos = 19; // column titles, above the page header's bottom
    static constexpr double AcrescimoTotal = 10;   // a band grows by this for each total it holds
    enum AlinhamentoCodigo { Esquerda = 0, Centro = 1, Direita = 2 };

    explicit TQvFast(QObject* pai = nullptr);
    ~TQvFast() override;

    // Creates the report engine.
    void IniciaRelatorio();
    // Names the template and starts a new report: a new data link, an empty engine,
    // no columns, groups, pictures or variables, no grid, frames and grand total off,
    // white background.
    void AddArquivoFR3(const QString& arquivo);

    // Alignments are the codes 0 (left), 1 (centred) and 2 (right); others are left.
    void AddColunas(const QString& campo, double largura, int alinhamentoValor, int alinhamentoTitulo,
                    const QString& titulo);
    // A grouping level, outermost first: the caption shows the text and the field.
    void AddGrupo(const QString& texto, const QString& campo);
    // A picture file loaded into the template's picture element of that name.
    void AddImagens(const QString& nome, const QString& arquivo);
    void AddVariaveis(const QString& nome, const QString& valor);

    // The grid is the caller's and must outlive the report.
    void SetGrid(GradeDados* grade) { m_grade = grade; }
    // When empty, the column titles are printed in the page header.
    void SetHeader(const QString& header) { m_header = header; }
    // Comma-separated fields summed in the group footers and the grand total.
    void SetTotalizadores(const QString& campos) { m_totalizadores = campos; }
    void SetBordas(bool bordas) { m_bordas = bordas; }
    void SetShowTotalGeral(bool mostra) { m_showTotalGeral = mostra; }
    void SetBackGroundColor(const QColor& cor) { m_corFundo = cor; }

    // Checks the inputs, showing what is missing, and builds the report in the
    // engine; true when built.
    bool GerarRelatorio();

    // The column chooser over the grid's columns; true when confirmed and applied.
    bool SelecionaColunas();

    // Unbinds the data, forgets the grid and frees the lists and the engine.
    void LimpaDados();

    // The report engine; null before IniciaRelatorio and after LimpaDados.
    Relatorio::Motor* MotorRelatorio() const { return m_motor.get(); }
    double AlturaBanda() const { return m_alturaBanda; }

    // The layout file of a template name; empty when there is none.
    static QString CaminhoLayout(const QString& arquivo);

private:
    struct Coluna {
        QString campo;
        double largura = 0;
        QString titulo;
        Relatorio::Alinhamento alinhamentoTitulo;
        Relatorio::Alinhamento alinhamentoValor;
    };
    using Par = std::pair<QString, QString>;

    bool ConfereEntradas() const;
    void Monta();
    void AplicaVariaveis();
    void CarregaImagens();
    QList<Relatorio::Banda> CabecalhosGrupo() const;
    QList<Relatorio::Banda> RodapesGrupo() const;
    void MontaColunas(Relatorio::Banda& dados, Relatorio::Banda* cabecalho, QList<Relatorio::Banda*> totais);
    Relatorio::Elemento Campo(double x, double y, double largura) const;
    Relatorio::Elemento CampoValor(const Coluna& coluna, double x, double y) const;
    Relatorio::Elemento CampoTitulo(const Coluna& coluna, double x, double y) const;
    void AdicionaTotal(Relatorio::Banda& banda, const Coluna& coluna, double x, double y) const;
    bool Totalizado(const QString& campo) const;
    static QString ReferenciaCampo(const QString& campo);

    std::unique_ptr<Relatorio::Motor> m_motor;
    std::unique_ptr<FonteDadosGrade> m_frxQv;
    QString m_arquivoFR3;
    GradeDados* m_grade = nullptr;
    QList<Par> m_variaveis;
    QList<Par> m_agrupadores; // caption, field
    QList<Par> m_imagens;     // element, file
    QList<Coluna> m_colunas;
    QString m_totalizadores;
    QString m_header;
    bool m_bordas = false;
    bool m_showTotalGeral = false;
    QColor m_corFundo = Qt::white;
    double m_alturaBanda = AlturaCampo;
};
