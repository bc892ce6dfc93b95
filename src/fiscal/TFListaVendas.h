#pragma once

#include "Util/Tela.h"
#include "checkout/dialogos/GradePesquisa.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariantMap>

class ClienteSefaz;
class TFCaixa;

// "Consulta": the sales of NFE_CABECALHO by fiscal state and the voided numbers, with the
// maintenance actions on them. The chosen sale goes back through the device module
// (ConfirmouOK, idVendax); the offline sender runs on closing when EnviaContingencias is on.
class TFListaVendas : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Caption READ Caption CONSTANT)
    Q_PROPERTY(QDate DataInicial MEMBER DataInicial NOTIFY Alterada)
    Q_PROPERTY(QDate DataFinal MEMBER DataFinal NOTIFY Alterada)
    Q_PROPERTY(QString TextoPesquisa MEMBER TextoPesquisa NOTIFY Alterada)
    Q_PROPERTY(int LinhaSelecionada MEMBER LinhaSelecionada NOTIFY Alterada)
public:
    enum Filtro { Emitidas, Canceladas, Rejeitados, Inutilizadas, Contingencia };
    Q_ENUM(Filtro)
    enum Pesquisa { PesquisaCFe, PesquisaDAV };
    // The main grid's popup menu, in order.
    enum Entrada {
        Reimprimir,
        Cancelar,
        VisualizarEmTela,
        CancelarTodasContingencia,
        CancelarTodasRejeitadas,
        ReimprimirNotaPromissoria,
        ConsultarXML,
        ReintegrarCupom,
        Validar,
        ExportarXML,
        CopiarChave,
        NumeroEntradas
    };

    explicit TFListaVendas(TFCaixa* caixa = nullptr, QObject* pai = nullptr);
    ~TFListaVendas() override;

    // Opens the list modally for the sale screen and runs its closing (the offline sender).
    static void Abre(TFCaixa& caixa);

    QString Caption() const { return QStringLiteral("Consulta"); }
    static QString TextoEntrada(Entrada entrada);

    // Showing: results reset, today in both dates, the list filled.
    void FormShow();
    // Closing: the offline sender when EnviaContingencias is on.
    void FormClose();
    // Fills the list for the filter, the dates and the search text (F2, refresh, each filter).
    void Localiza();
    void DefineFiltro(Filtro filtro);
    void DefinePesquisa(Pesquisa pesquisa);
    Filtro FiltroAtual() const { return m_filtro; }
    Pesquisa PesquisaAtual() const { return m_pesquisa; }
    // The sale of the selected row is chosen; the list closes.
    void Confirma();
    void DuploClique();
    // F2 fills the list again, Esc closes.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;
    // Keys of the search box ("editPesquisa": Enter, Up and Down go to the grid) and of the
    // grid ("Grade": Enter goes back to the search box); true when used.
    bool TeclaNoControle(const QString& controle, int tecla);

    // Which entries of the main popup menu show for the current filter (before it opens).
    QList<bool> MenuVisivel();
    void ExecutaEntrada(Entrada entrada);

    // The buttons.
    void TransmitirContingencias();
    void InutilizarCFe();
    void ReimprimirInutilizacao();
    void ExportarXMLInutilizacao();
    void Relatorio();
    void Cancela() { Fecha(mrCancel); }

    // The two grids and what is shown beside them.
    GradePesquisa Vendas;
    GradePesquisa InutilizadasGrade;
    bool GradeInutilizadasVisivel = false;
    bool TransmitirHabilitado = false;
    QString TransmitirCaption = QStringLiteral("Transmitir Contingências");
    QString labelRegistros;
    QString labelTotal;
    QString Cor; // COR_JANELAS_INTERNAS
    bool Confirmou = false;

    QDate DataInicial, DataFinal;
    QString TextoPesquisa;
    int LinhaSelecionada = -1;

    // The conditions of a filter, with and without search text (the text is the bound :p3).
    static QString Condicao(Filtro filtro, Pesquisa pesquisa, bool comTexto);
    static QString ConsultaBase();

private:
    QVariant Campo(const QString& campo) const;
    bool TemLinha() const;
    QString Aplicacao() const;
    bool EhCFe() const;
    void Imprime(bool naTela, bool soPromissoria);
    void CancelarSelecionada();
    void CancelarTodas();
    void InutilizaNumero(int numero);
    void ConsultarXMLSefaz();
    void Reintegrar();
    void ValidarNFCe();
    // Asks SEFAZ for the note `chave` of the sale `id` (its built file Vendas/<chave>-nfe.xml);
    // when authorised, the authorised file, the protocol on the row (queued again for the back
    // office) and the XML store. With `aceitaProtocoloLocal`, an authorised file already there
    // is enough. True when the note is authorised; throws with the reason (a missing file).
    bool ConfereNaSefaz(int id, const QString& chave, const ClienteSefaz& sefaz, bool aceitaProtocoloLocal);
    void ExportaXMLVendas();
    void CopiaChave();
    void ExportaXML(const QString& tipo, const QStringList& chaves, bool soCancelamento, bool inutilizacao);

    TFCaixa* m_caixa;
    Filtro m_filtro = Emitidas;
    Pesquisa m_pesquisa = PesquisaCFe;
    QList<bool> m_menu;
};
