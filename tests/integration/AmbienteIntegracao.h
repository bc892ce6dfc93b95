#pragma once

#include "AmbienteTeste.h"
#include "integration/Integrador.h"

#include <QList>
#include <QMap>
#include <QString>

// A demo installation whose checkout integrates as CAIXA1, with helpers that store issued
// sales in the local database and run the integration thread's steps.
class AmbienteIntegracao {
public:
    struct Item {
        QString codigo;
        double quantidade;
        double unitario;
    };
    struct Pagamento {
        int tipo;
        double valor;
    };
    struct Venda {
        int numero;
        QList<Item> itens;
        QList<Pagamento> pagamentos;
        double troco = 0;
        double desconto = 0;
        QString contingencia = "NAO";
    };

    explicit AmbienteIntegracao(AmbienteTeste& ambiente);

    // Writes "PARAM.ini" of the installation.
    void Parametros(const QString& coluna = "CAIXA1", const QString& lancaCaixa = "1",
                    const QString& contasReceber = "1");
    // Stores an issued sale (STATUS_NOTA 3, INTEGRA 0) with its items and payments; its ID.
    int NovaVenda(const Venda& venda) { return NovaVenda(ambiente.Local(), venda); }
    int NovaVenda(QSqlDatabase local, const Venda& venda);
    // The program's settings, with two product pages per local transaction so that the
    // tests' 1 200 products take two lots.
    static ConfiguracaoIntegrador Configuracao();

    // A whole run on this thread; the state it leaves for the label.
    QString Roda(const ConfiguracaoIntegrador& configuracao);
    QString Roda() { return Roda(Configuracao()); }

    // Back-office and local reads.
    double Estoque(const QString& codigo);
    int Conta(QSqlDatabase banco, const QString& sql, const QVariantList& valores = {});

    // The checks that a run cut anywhere and run again leaves the back office whole: each
    // sale present once with its items and payments and marked sent, every stock counter
    // equal to its start plus the movements audited, and every changed product imported whole.
    struct Esperado {
        QList<QPair<int, QString>> vendas; // coupon number, series
        int itensPorVenda = 0;
        QMap<QString, double> estoqueInicial;
        QMap<QString, double> vendido; // by product code
        int produtosNovos = 0;         // products "9..." of PreparaProdutos
    };
    void ConfereRetaguarda(QSqlDatabase local, QSqlDatabase balcao, const Esperado& esperado);
    // `quantos` changed products "9" + 12 digits with known values.
    void PreparaProdutos(QSqlDatabase balcao, int quantos);

    AmbienteTeste& ambiente;
};
