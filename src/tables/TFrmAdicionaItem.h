#pragma once

#include "Util/Tela.h"
#include "config/TabelaMemoria.h"
#include "tables/ImpressaoMesa.h"

#include <QList>
#include <QString>
#include <functional>

// The order screen of one table: the keyboard screen "Adiciona Item - Mesa 99" and,
// with `touch`, the touch screen "Mesa 99" (TFrmTouch adds its tiles). Both write the
// same order lines and host the table's operations: cancel, join, transfer, close.
class TFrmAdicionaItem : public Tela {
    Q_OBJECT
    Q_PROPERTY(QString Caption MEMBER Caption NOTIFY Alterada)
    Q_PROPERTY(QString editCodigo MEMBER editCodigo NOTIFY Alterada)
    Q_PROPERTY(QString editDescricao MEMBER editDescricao NOTIFY Alterada)
    Q_PROPERTY(QString EditQuantidade MEMBER EditQuantidade NOTIFY Alterada)
    Q_PROPERTY(QString EditValor MEMBER EditValor NOTIFY Alterada)
    Q_PROPERTY(QString EditTotal MEMBER EditTotal NOTIFY Alterada)
    Q_PROPERTY(QString EditComanda MEMBER EditComanda NOTIFY Alterada)
public:
    TFrmAdicionaItem(int mesa, bool touch = false, QObject* pai = nullptr);

    // Reads the table's state, the waiters and the lines; focuses the code field.
    virtual void FormShow();
    void CarregaLinhas();

    // Enter in the code field: "3*101" takes 3 as the quantity; the product is looked up
    // by code, short code or supplier reference.
    bool EntraCodigo();
    // Leaving the quantity or price field: the line total is recomputed.
    void SaiQuantidade();
    // The add button: checks, options or flavours, then the line is written.
    bool AdicionaItem();
    // Delete in the grid (with CK173 or a supervisor).
    void ExcluiItem(int linha);
    // Double click: toggles the line's SEL; the check box sets every line.
    void AlternaSelecao(int linha);
    void SelecionaTodos(bool marcados);
    // Waiter of a line (TFrmGarcon).
    void EscolheGarcom(int linha);
    // Half-and-half pizza: the product of `codigo` becomes the second half of the line
    // (both halves 0.5; with PIZZAMAIOR "SIM" both take the higher price). The first
    // half's change and the second half's line are written together or not at all.
    bool MeiaPizza(int linha, const QString& codigo);
    // The half-pizza column clicked: asks the code of the other half.
    void PerguntaMeiaPizza(int linha);

    // "Detalhes do Item": F8 shows the note editor of the current line, "Adicionar"
    // stores it, Escape hides it.
    void InserirDetalhes();
    bool AdicionarDetalhes();
    bool PainelDetalhes = false;
    QString MemoDetalhes;

    // "Comandas da Mesa": the comanda numbers of the open lines and the lines of the chosen one.
    void CarregaComandas();
    void EscolheComanda(int indice);

    // Additions of the current line: those offered for its product, and those chosen
    // ("+" added, "-" removed ingredient). Choosing one stores its price × the line's
    // quantity and the line's ACRESCIMO becomes the sum of the "+" values.
    struct Adicional {
        int id = 0;
        QString codigo, descricao, tipo;
        double valor = 0;
    };
    QList<Adicional> AdicionaisOferecidos, AdicionaisDoItem;
    void CarregaAdicionais(int linha);
    void EscolheAdicional(int indice);
    void ExcluiAdicional(int indice);

    // F1..F7 and Escape.
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;
    void CancelarMesa();   // F2
    void JuntarMesas();    // F3
    void Transferir();     // F4
    void FecharMesa();     // F5
    void Antecipado();     // F1: TFrmAdiantamento
    void ImprimeResumo();  // F6: "CONFERENCIA DA MESA"
    void ImprimeCozinha(); // F7: "ORDEM PARA COZINHA"
    void CarregaAntecipado();

    const int Mesa;
    const bool Touch;
    bool Bloqueada = false;
    QString Caption;
    QString editCodigo, editDescricao, EditQuantidade = "1,000", EditValor = "0,00", EditTotal = "0,00";
    QString EditComanda = "0";
    int IdGarcom = -1;                  // waiter of the next line; −1 none chosen
    QList<QPair<int, QString>> Garcons; // ID, VULGO
    TabelaMemoria Linhas;
    QList<int> Comandas;
    TabelaMemoria LinhasComanda;
    QString labelConsumoComanda;
    QString labelConsumo;
    QString labelAntecipado = "Antecipado 0,00";
    ImpressaoMesa::Impresso UltimaConferencia; // the last table check built
    double Consumo = 0;
    int LinhaAtual = -1;
    int IdMeiaPizza = 0;         // pending half-pizza link: ID of the first half
    QString MarcaPromocao = "N"; // hidden promotion marker of the product being typed

    // Results for the map.
    int PreVenda = 0;
    QString MensagemFechamento;
    bool MesaLiberada = false;

protected:
    struct Produto {
        QString codigo, descricao, unidade, gtin, tecf, promo, meiaPizza;
        int grupo = 0, nSabores = 0;
        double venda = 0;
        bool balanca = false, inativo = false, temOpcoes = false;
    };
    Produto m_produto;
    bool m_temProduto = false;
    bool LeProduto(const QString& codigo);
    // The price of the product being typed for the quantity in the field (quantity promotion).
    void AplicaPromocao();
    // Writes the line; a pending half-pizza link changes the first half in the same transaction.
    void LimpaEntrada();
    int InsereLinha(double quantidade, double valor, const QString& descricao);
    void MudaAdicionais(const std::function<void(int id, double quantidade)>& muda);
};
