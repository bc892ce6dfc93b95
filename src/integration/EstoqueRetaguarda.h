#pragma once

#include "config/ComandoFirebird.h"

#include <QHash>
#include <QList>
#include <QPair>
#include <QSqlDatabase>
#include <QString>
#include <optional>

// The back office's stock movement: a product's counter moves by a quantity, with its
// recipe's ingredients and its returnable container, and every change is written to
// TBAUDITORIA. Direction "0" is an entry and "1" an exit; the counter selector is "1"
// (MEDIO), "2" (ESTOQUE) or "3" (both). Nothing moves unless MOVESTCP is "SIM" (no row or
// an empty value counts as "SIM").
struct MovimentoEstoque {
    QString direcao;
    QString codigo;
    QString seletor = QStringLiteral("2");
    QString descricao;
    QString idGrade; // TBGRADE row, as text; empty when none
    double quantidade = 0;
};

// Movements on one back-office connection, inside the caller's transaction. The counters
// change by increments, so two checkouts moving the same product never lose one another's
// change. The statements stay prepared and what a product's movement needs (its recipe, its
// container) is read once for the object's life: one object serves a whole integration run.
// Errors are thrown (ErroBanco).
class EstoqueRetaguarda {
public:
    explicit EstoqueRetaguarda(QSqlDatabase balcao);

    // MOVESTCP, read once.
    bool SegueCaixas(TransacaoFirebird& transacao);
    void Movimenta(TransacaoFirebird& transacao, const MovimentoEstoque& movimento);

private:
    struct Produto {
        bool producao = false;
        int receita = 0;
        QString retornavel; // the container's code, when it is returnable and exists
        QList<QPair<QString, double>> ingredientes;
    };
    const Produto& DadosProduto(TransacaoFirebird& transacao, const QString& codigo);
    void MoveContadores(TransacaoFirebird& transacao, const QString& codigo, const QString& seletor,
                        double delta, const QString& descricao);

    QSqlDatabase m_balcao;
    std::optional<bool> m_segueCaixas;
    QHash<QString, Produto> m_produtos;
    ComandoFirebird m_parametros;
    ComandoFirebird m_produto;
    ComandoFirebird m_receita;
    ComandoFirebird m_existe;
    ComandoFirebird m_contadores;
    ComandoFirebird m_grade;
};

// The program's routine on ConexaoBalcao: one transaction, every error swallowed (logged);
// `ok` reads "OK" at the end whatever happened.
void MovimentaEstoque(const QString& direcao, const QString& codigo, const QString& seletor, QString& ok,
                      const QString& descricao, const QString& idGrade, double quantidade);
