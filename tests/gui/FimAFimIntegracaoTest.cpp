// The integration thread in the real window: a sale made at the keyboard reaches the back
// office through the run the sale screen's countdown starts, while the screen stays in use.
// The demo's back office is an embedded database in the installation; the window's
// connections and the run's own connections share it inside the one process.

#include "FimAFim.h"
#include "integration/Integrador.h"

using namespace fimafim;

namespace {

QVariant ValorBalcao(const QString& sql, const QVariantList& valores = {}) {
    QSqlQuery q(FDataModuleConexao().ConexaoBalcao());
    q.prepare(sql);
    for (const QVariant& v : valores)
        q.addBindValue(v);
    if (!q.exec() || !q.next()) {
        ADD_FAILURE() << sql.toStdString();
        return {};
    }
    return q.value(0);
}

// Lets the program run (its timers, the run's queued signals) until `pronto` holds or
// `ms` pass, keeping every text the integration label showed.
bool Espera(QWidget& caixa, const std::function<bool()>& pronto, int ms, QStringList& rotulos) {
    QElapsedTimer tempo;
    tempo.start();
    for (;;) {
        const QString texto = Texto(caixa, "labelIntegracao");
        if (rotulos.isEmpty() || rotulos.last() != texto)
            rotulos << texto;
        if (pronto())
            return true;
        if (tempo.elapsed() > ms)
            return false;
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(10);
    }
}

TEST_F(FimAFim, VendaChegaARetaguardaPelaContagemDaIntegracao) {
    FDataModuleConexao().ConectarBalcao("Firebird");
    const double colaAntes =
        ValorBalcao("SELECT ESTOQUE FROM TBPRODUTO WHERE CODIGO='7899912340013'").toDouble();
    const double guaranaAntes =
        ValorBalcao("SELECT ESTOQUE FROM TBPRODUTO WHERE CODIGO='7899912340020'").toDouble();
    FDataModuleConexao().Desconectar();

    QString avisoAbertura, pergunta, totalVenda;
    QStringList rotulos;
    bool enviada = false;
    // the sale is marked sent in the checkout and the run that sent it is over
    const auto vendaEnviada = [&](QWidget& caixa) {
        const auto pronto = [&] {
            if (!enviada) {
                QSqlQuery q(FDataModuleConexao().Conexao());
                enviada = q.exec("SELECT COUNT(*) FROM NFE_CABECALHO WHERE CFE<>0 AND INTEGRA=1") &&
                          q.next() && q.value(0).toInt() == 1;
            }
            return enviada && Texto(caixa, "labelIntegracao") == Integrador::EstadoOnline;
        };
        // a step stays under the script's wait for a window
        Espera(caixa, pronto, EsperaJanelaMs / 2, rotulos);
    };

    Roteiro roteiro({
        {"TFIniciaMovimento", AbreCaixa("50,00")},
        {"TFrmPergunta", Responde(avisoAbertura)},
        {"TFCaixa",
         [&](QWidget& caixa) {
             Codigo(caixa, "2*7899912340013"); // REFRIGERANTE COLA LATA 2 x 6,50
             Codigo(caixa, "7899912340020");   // REFRIGERANTE GUARANA LATA 6,50
             totalVenda = Texto(caixa, "labelTotalGeral");
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "DINHEIRO", "20,00"); }},
        {"TFFechaEfetuaPagamento", [&](QWidget& gaveta) { Tecla(gaveta, Qt::Key_Return); }},
        // the countdown starts its first run 25 s after the screen is shown; the next ones 10 s apart
        {"TFCaixa", vendaEnviada},
        {"TFCaixa", vendaEnviada},
        {"TFCaixa", vendaEnviada},
        {"TFCaixa", vendaEnviada},
        {"TFCaixa", vendaEnviada},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F12); }},
        {"TFrmPergunta", Responde(pergunta)},
    });

    EXPECT_EQ(ExecutaPrograma(), Inicializacao::Resultado::Encerrada);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Caminho().toStdString();
    EXPECT_EQ(avisoAbertura, "Movimento aberto com sucesso.");
    EXPECT_EQ(totalVenda, "19,50");
    EXPECT_EQ(pergunta, "Tem Certeza Que Deseja Sair do Sistema?");
    // the label followed the run: its progress, then the state it ended in
    EXPECT_TRUE(enviada);
    EXPECT_TRUE(rotulos.filter("Integrando").size() + rotulos.filter("Vendas").size() > 0)
        << rotulos.join(" | ").toStdString();
    ASSERT_FALSE(rotulos.isEmpty());
    EXPECT_EQ(rotulos.last(), Integrador::EstadoOnline) << rotulos.join(" | ").toStdString();

    FDataModuleConexao().Conectar("Firebird");
    FDataModuleConexao().ConectarBalcao("Firebird");
    QSqlQuery venda(FDataModuleConexao().Conexao());
    ASSERT_TRUE(venda.exec("SELECT CODIGO_NUMERICO, CHAVECFE, INTEGRA FROM NFE_CABECALHO WHERE CFE<>0"));
    ASSERT_TRUE(venda.next());
    const int numero = venda.value(0).toString().toInt();
    const QString chave = venda.value(1).toString().trimmed();
    EXPECT_EQ(venda.value(2).toInt(), 1);
    EXPECT_FALSE(venda.next());

    QSqlQuery itens(FDataModuleConexao().ConexaoBalcao());
    itens.prepare(
        "SELECT CODIGO, QUANTIDADE, VALORTOTAL, CHCFE FROM TBITENSVENDA WHERE NUMEROCUPOM=? ORDER BY ID");
    itens.addBindValue(numero);
    ASSERT_TRUE(itens.exec());
    QStringList linhas;
    while (itens.next()) {
        linhas << QString("%1 %2 %3")
                      .arg(itens.value(0).toString().trimmed(), QString::number(itens.value(1).toDouble()),
                           QString::number(itens.value(2).toDouble(), 'f', 2));
        EXPECT_EQ(itens.value(3).toString().trimmed(), chave);
    }
    EXPECT_EQ(linhas, QStringList({"7899912340013 2 13.00", "7899912340020 1 6.50"}));
    // the cash payment without its change
    EXPECT_EQ(ValorBalcao("SELECT COUNT(*) FROM TBTIPOPAGTOCP WHERE COO=?", {numero}).toInt(), 1);
    EXPECT_DOUBLE_EQ(ValorBalcao("SELECT VALOR FROM TBTIPOPAGTOCP WHERE COO=?", {numero}).toDouble(), 19.50);
    EXPECT_DOUBLE_EQ(ValorBalcao("SELECT ESTOQUE FROM TBPRODUTO WHERE CODIGO='7899912340013'").toDouble(),
                     colaAntes - 2);
    EXPECT_DOUBLE_EQ(ValorBalcao("SELECT ESTOQUE FROM TBPRODUTO WHERE CODIGO='7899912340020'").toDouble(),
                     guaranaAntes - 1);
    EXPECT_EQ(ValorBalcao("SELECT COUNT(*) FROM TBAUDITORIA WHERE DESCRICAO=? AND TABELAORIGEM='2'",
                          {"Emissao de venda do CFE: " + QString::number(numero)})
                  .toInt(),
              2);
}

} // namespace
