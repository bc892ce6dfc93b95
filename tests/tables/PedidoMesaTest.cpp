#include "AmbienteTeste.h"
#include "config/ConsultaSql.h"
#include "config/TParametrosSistema.h"
#include "persistence/TSessaoUsuario.h"
#include "tables/OperacoesMesa.h"
#include "tables/TFrmAdicionaItem.h"
#include "tables/TFrmMesas.h"
#include "tables/TFrmOpcoes.h"

#include <QSqlQuery>

namespace {

// The demo restaurant: products, pizza flavours, waiters; tables 3 and 7 open.
class PedidoMesa : public TesteComDemo {
protected:
    void SetUp() override {
        TParametrosSistema& p = ParametrosSistema();
        p.PERGPDV = "NAO";
        p.PIZZAMAIOR = "SIM";
        p.CONSUMACAO = Currency(10.0);
        p.CANCOBRIGATORIO = true;
        p.COMANDA = false;
        p.ITEM = false;
        ambiente.Executa(b(), "UPDATE TBPARAMETROS SET PREENCGARCOM='SIM'");
    }
    QSqlDatabase b() const { return ambiente.Balcao(); }
    QVariant Valor(const QString& sql, const QVariantList& v = {}) { return ambiente.Valor(b(), sql, v); }
    // Types the code, then the quantity and price texts, and presses the add button.
    bool Lanca(TFrmAdicionaItem& tela, const QString& codigo, const QString& quantidade = {},
               const QString& preco = {}) {
        tela.editCodigo = codigo;
        if (!tela.EntraCodigo())
            return false;
        if (!quantidade.isEmpty())
            tela.EditQuantidade = quantidade;
        if (!preco.isEmpty())
            tela.EditValor = preco;
        tela.SaiQuantidade();
        return tela.AdicionaItem();
    }
};

TEST_F(PedidoMesa, LancaItensComQuantidadeGarcomESabores) {
    TFrmAdicionaItem tela(20);
    tela.FormShow();
    EXPECT_EQ(tela.Caption, " Adicionar Item - Mesa 20");
    EXPECT_EQ(tela.Foco(), "editCodigo");

    // no waiter chosen while the setting requires one
    EXPECT_FALSE(Lanca(tela, "201"));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "É obrigatório a informação do Garçom");

    tela.IdGarcom = 3;
    ASSERT_TRUE(Lanca(tela, "3*201"));
    QSqlQuery q = ExecutaSql(b(), "SELECT QTDE, VALOR, TOTAL, ID_VENDEDOR, STATUS, SEL, CANCELADO, CODGRUPO, "
                                  "TIPO_COMANDA, PRODUTO FROM TBCOMANDA_DETALHE WHERE MESA=20");
    ASSERT_TRUE(q.next());
    EXPECT_DOUBLE_EQ(q.value("QTDE").toDouble(), 3);
    EXPECT_DOUBLE_EQ(q.value("TOTAL").toDouble(), 3 * q.value("VALOR").toDouble());
    EXPECT_EQ(q.value("ID_VENDEDOR").toInt(), 3);
    EXPECT_EQ(q.value("STATUS").toString() + q.value("SEL").toString() + q.value("CANCELADO").toString(),
              "ASN");
    EXPECT_EQ(q.value("CODGRUPO").toInt(), 2);
    EXPECT_EQ(q.value("PRODUTO").toString(), "X-BURGUER");
    EXPECT_EQ(tela.Linhas.rowCount(), 1);
    EXPECT_EQ(tela.EditQuantidade, "1,000"); // entry reset for the next item

    // a two-flavour pizza: the text of both halves and the higher price
    ambiente.interacao.telas["TFrmSabores"] = [](QObject& t) {
        auto& s = static_cast<TFrmSabores&>(t);
        for (int i = 0; i < s.Sabores.size(); ++i)
            if (s.Sabores[i].descricao == "CALABRESA" || s.Sabores[i].descricao == "PORTUGUESA")
                s.Alterna(i);
        s.Novo();
        return s.ModalResult();
    };
    ASSERT_TRUE(Lanca(tela, "101"));
    EXPECT_EQ(Valor("SELECT PRODUTO FROM TBCOMANDA_DETALHE WHERE MESA=20 ORDER BY ID DESC").toString(),
              "PIZZA GRANDE 2 SABORES (Meia CALABRESA / Meia PORTUGUESA)");
    EXPECT_DOUBLE_EQ(Valor("SELECT VALOR FROM TBCOMANDA_DETALHE WHERE MESA=20 ORDER BY ID DESC").toDouble(),
                     69.90);
    EXPECT_EQ(tela.labelConsumo.left(18), "Consumo da Mesa:  ");
}

TEST_F(PedidoMesa, EntradaRuimNaoGravaNada) {
    TFrmAdicionaItem tela(21);
    tela.FormShow();
    tela.IdGarcom = 3;
    EXPECT_FALSE(Lanca(tela, "99999999"));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Este Código não Existe");
    EXPECT_TRUE(tela.editCodigo.isEmpty());
    EXPECT_FALSE(Lanca(tela, "201", "dois"));
    EXPECT_FALSE(Lanca(tela, "201", "1", "1O,00"));
    EXPECT_FALSE(Lanca(tela, "201", "0"));
    EXPECT_FALSE(Lanca(tela, "abc*201"));
    tela.IdGarcom = 999; // a waiter deleted since the list was read
    EXPECT_FALSE(Lanca(tela, "201", "1"));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "O garçom escolhido não está mais cadastrado: escolha outro garçom.");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=21").toInt(), 0);

    // too many flavours cancels the item
    tela.IdGarcom = 3;
    ambiente.interacao.telas["TFrmSabores"] = [](QObject& t) {
        auto& s = static_cast<TFrmSabores&>(t);
        for (int i = 0; i < 3; ++i)
            s.Alterna(i);
        s.Novo();
        return s.ModalResult();
    };
    EXPECT_FALSE(Lanca(tela, "101"));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "É permitido apenas 2 sabores, ajuste para poder continuar");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=21").toInt(), 0);
}

TEST_F(PedidoMesa, MesaFechadaEmOutraEstacaoNaoReabreNemFechaDuasVezes) {
    TFrmAdicionaItem tela(3);
    tela.FormShow();
    tela.IdGarcom = 3;
    ASSERT_GT(tela.Linhas.rowCount(), 0);
    OperacoesMesa::FechaMesa(b(), 3, {}, Currency(10.0), QDate(2026, 12, 15), "20:00:00");

    EXPECT_FALSE(Lanca(tela, "201"));
    EXPECT_TRUE(
        ambiente.interacao.UltimaMensagem().startsWith("A Mesa 3 foi fechada ou cancelada em outra estação"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=3 AND STATUS='A'").toInt(), 0);

    TFrmAdicionaItem outra(3);
    outra.FormShow();
    outra.Linhas.Adiciona({{"ID", 1}}); // the screen still shows the old lines
    outra.FecharMesa();
    EXPECT_EQ(outra.PreVenda, 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM PRE_VENDA_CABECALHO WHERE MESA='3'").toInt(), 1);
}

TEST_F(PedidoMesa, FecharMesaCobraTaxaSemResumoEEntregaAPreVendaAoMapa) {
    TFrmMesas mapa;
    mapa.Constroi(1024, 768);
    ambiente.interacao.telas["TFrmAdicionaItem"] = [](QObject& t) {
        auto& tela = static_cast<TFrmAdicionaItem&>(t);
        tela.TeclaPressionada(Qt::Key_F5, {});
        return tela.ModalResult();
    };
    bool sinal = false;
    QObject::connect(&mapa, &TFrmMesas::PreVendasProntas, [&] { sinal = true; });
    mapa.AbreMesa(7); // 39,60 + 29,90, TAXA never stored: 10% fee
    EXPECT_TRUE(sinal);
    ASSERT_EQ(mapa.PreVendas, QList<int>{2});
    EXPECT_EQ(mapa.labelMensagens, "Pedido N° 0000000002 Salvo com Sucesso... Valor R$ 76,45");
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Mesa encerrada com sucesso");
    EXPECT_EQ(mapa.ModalResult(), Tela::mrOk);
    EXPECT_DOUBLE_EQ(Valor("SELECT SUBTOTAL FROM PRE_VENDA_CABECALHO WHERE ID=2").toDouble(), 76.45);
    EXPECT_EQ(mapa.Procura(7)->figura, TFrmMesas::Figura::Livre);
}

TEST_F(PedidoMesa, CancelarMesaPedeMotivoEDeixaRegistro) {
    PermissoesUsuario().CK176 = "SIM";
    GetSessao().LoginOperador = "caixa";
    TFrmAdicionaItem tela(7);
    tela.FormShow();
    ambiente.interacao.respostas = {true};
    ambiente.interacao.textos = {QString("cliente desistiu")};
    tela.CancelarMesa();
    EXPECT_TRUE(tela.MesaLiberada);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Mesa Cancelada com Sucesso...");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=7 AND STATUS='F' AND CANCELADO='S' "
                    "AND CANCMOTIVO='CLIENTE DESISTIU' AND CANCUSUARIO='caixa'")
                  .toInt(),
              2);
}

} // namespace
