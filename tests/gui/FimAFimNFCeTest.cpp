// The program in its real window when things go wrong: the checkout killed with a sale on
// the screen and taken up again from the sales list, and the NFC-e issued offline while
// SEFAZ fails, sent from the sales list once it is back.

#include "FimAFim.h"

using namespace fimafim;

namespace {

const char* const DoisItens = "dois-itens.txt";

// A double-click on a row of a grid, as the mouse gives it.
void ClicaDuasVezes(QWidget& janela, const char* grade, int linha) {
    auto& tabela = static_cast<QTableView&>(Controle(janela, grade));
    const QModelIndex indice = tabela.model()->index(linha, 0);
    if (!indice.isValid())
        throw std::runtime_error("Sem a linha " + std::to_string(linha) + " na grade");
    const QPoint centro = tabela.visualRect(indice).center();
    QTest::mouseClick(tabela.viewport(), Qt::LeftButton, {}, centro);
    QTest::mouseDClick(tabela.viewport(), Qt::LeftButton, {}, centro);
}

double Estoque(const QString& gtin) {
    return Valor("SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE GTIN=?", {gtin}).toDouble();
}

// The child of the crash test: opens the checkout of the parent's installation and rings up
// two items; the parent kills it with the sale on the screen.
TEST(FimAFimQuedaFilho, DoisItensNaTelaAteSerMorto) {
    const QString programa = qEnvironmentVariable("PDV_FILHO_PASTA");
    if (programa.isEmpty())
        GTEST_SKIP() << "executado só pelo teste da venda interrompida";
    LimiteDeTempo limite;
    RegistraTelas();
    InteracaoQt interacao;
    Relogio relogio;
    Contexto contexto(programa, interacao, relogio);
    QString aviso;
    Roteiro roteiro({
        {"TFIniciaMovimento", AbreCaixa()},
        {"TFrmPergunta", Responde(aviso)},
        {"TFCaixa",
         [&](QWidget& caixa) {
             Codigo(caixa, "2*7899912340037"); // AGUA MINERAL SEM GAS 500ML 2 x 4,00
             Codigo(caixa, "7899912340044");   // AGUA MINERAL COM GAS 500ML 4,50
             QFile marca(programa + DoisItens);
             if (marca.open(QIODevice::WriteOnly))
                 marca.write(QByteArray::number(Linhas(caixa, "gridItens")));
         }},
    });
    InstanciaUnica instancia(programa);
    Inicializacao inicio;
    inicio.SemPausas = true;
    LigaJanelaSplash(inicio, interacao);
    inicio.Executa(instancia);
    ADD_FAILURE() << "o programa terminou antes de ser morto: " << roteiro.Caminho().toStdString();
}

// Runs the child on the installation of `programa` and kills it (SIGKILL) once it has the
// two items on the screen.
void MataComDoisItensNaTela(const QString& programa) {
    ASSERT_TRUE(MataFilhoQuando(
        programa, "FimAFimQuedaFilho.*", [&] { return QFileInfo::exists(programa + DoisItens); }, 300))
        << "o filho terminou antes de registrar os itens";
    ASSERT_EQ(Conteudo(programa + DoisItens), "2");
}

// Killed with two items on the screen: at the next start the sale is under "Rejeitados",
// a double-click brings it back with its items and total, and it is paid and issued; the
// stock is taken once.
void VendaInterrompidaVoltaPelosRejeitados(const QString& programa, const std::function<QString()>& impresso,
                                           const std::function<Inicializacao::Resultado()>& executa,
                                           const std::function<void(int id)>& confereDocumento) {
    FDataModuleConexao().Conectar("Firebird");
    const double semGas = Estoque("7899912340037"), comGas = Estoque("7899912340044");
    FDataModuleConexao().Desconectar();

    MataComDoisItensNaTela(programa);
    if (::testing::Test::HasFatalFailure())
        return;

    int rejeitados = -1, itens = -1;
    QString total, sair;
    Roteiro roteiro({
        // the session the dead checkout opened goes on with its operator's password
        {"TFMovimentoAberto",
         [&](QWidget& movimento) {
             Preenche(movimento, "Senha", "1234");
             Tecla(movimento, Qt::Key_Return);
         }},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F8); }},
        {"TFListaVendas",
         [&](QWidget& lista) {
             Clica(lista, "rbRejeitados");
             rejeitados = Linhas(lista, "Grade");
             ClicaDuasVezes(lista, "Grade", 0);
         }},
        {"TFCaixa",
         [&](QWidget& caixa) {
             itens = Linhas(caixa, "gridItens");
             total = Texto(caixa, "labelTotalGeral");
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "DINHEIRO", "12,50"); }},
        {"TFFechaEfetuaPagamento", [&](QWidget& gaveta) { Tecla(gaveta, Qt::Key_Return); }},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F12); }},
        {"TFrmPergunta", Responde(sair)},
    });
    EXPECT_EQ(executa(), Inicializacao::Resultado::Encerrada);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Caminho().toStdString();
    EXPECT_EQ(rejeitados, 1);
    EXPECT_EQ(itens, 2);
    EXPECT_TRUE(total.contains("12,50")) << total.toStdString();

    FDataModuleConexao().Conectar("Firebird");
    ASSERT_EQ(Valor("SELECT COUNT(*) FROM NFE_CABECALHO").toInt(), 1);
    const int id = Valor("SELECT ID FROM NFE_CABECALHO").toInt();
    EXPECT_EQ(Valor("SELECT STATUS_NOTA FROM NFE_CABECALHO").toInt(), 3);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=?", {id}).toInt(), 2);
    EXPECT_DOUBLE_EQ(Estoque("7899912340037"), semGas - 2);
    EXPECT_DOUBLE_EQ(Estoque("7899912340044"), comGas - 1);
    EXPECT_TRUE(impresso().contains("AGUA MINERAL COM GAS")) << impresso().toStdString();
    confereDocumento(id);
}

TEST_F(FimAFim, VendaInterrompidaVoltaPelosRejeitados) {
    VendaInterrompidaVoltaPelosRejeitados(
        m_programa, [this] { return Impresso(); }, [this] { return ExecutaPrograma(); },
        [this](int) {
            const QString chave = Valor("SELECT CHAVECFE FROM NFE_CABECALHO").toString().trimmed();
            const ArquivoCFe cfe = LeCFe(Conteudo(m_programa + "Vendas/AD" + chave + ".xml"));
            EXPECT_TRUE(cfe.valido) << chave.toStdString();
            EXPECT_EQ(cfe.total, "12.50");
        });
}

TEST_F(FimAFimNFCe, VendaInterrompidaVoltaPelosRejeitados) {
    VendaInterrompidaVoltaPelosRejeitados(
        m_programa, [this] { return Impresso(); }, [this] { return ExecutaPrograma(); },
        [this](int) {
            const QString chave = Valor("SELECT CHAVECFE FROM NFE_CABECALHO").toString().trimmed();
            EXPECT_EQ(Valor("SELECT CONTINGENCIA FROM NFE_CABECALHO").toString(), "NAO");
            const QString protocolo = Valor("SELECT COMPRA_PEDIDO FROM NFE_CABECALHO").toString().trimmed();
            EXPECT_EQ(protocolo.size(), 15);
            EXPECT_EQ(LeituraNFe::LeNfeProc(Conteudo(m_programa + "Vendas/" + chave + "-procNfe.xml"))
                          .Protocolo.nProt,
                      protocolo);
        });
}

// SEFAZ failing: the sale is issued offline and printed as contingency. SEFAZ back: the
// sales list shows it under "Contingência", "Transmitir contingências" sends it and the
// list comes back with it issued, with its protocol.
TEST_F(FimAFimNFCe, ContingenciaEnviadaPelaListaDeVendas) {
    QString aviso, sair;
    int contingencia = -1, contingenciaDepois = -1, emitidasDepois = -1;
    Roteiro roteiro({
        {"TFIniciaMovimento", AbreCaixa()},
        {"TFrmPergunta", Responde(aviso)},
        {"TFCaixa",
         [&](QWidget& caixa) {
             Falhas("NFeAutorizacao4 http 503");
             Codigo(caixa, "401"); // SUCO NATURAL DE LARANJA 9,90
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "DINHEIRO", "10,00"); }},
        {"TFFechaEfetuaPagamento", [&](QWidget& gaveta) { Tecla(gaveta, Qt::Key_Return); }},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F8); }},
        {"TFListaVendas",
         [&](QWidget& lista) {
             Clica(lista, "rbContingencia");
             contingencia = Linhas(lista, "Grade");
             Clica(lista, "btnTransmitir");
         }},
        {"TFListaVendas",
         [&](QWidget& lista) {
             Clica(lista, "rbContingencia");
             contingenciaDepois = Linhas(lista, "Grade");
             Clica(lista, "rbEmitidas");
             emitidasDepois = Linhas(lista, "Grade");
             Tecla(lista, Qt::Key_Escape);
         }},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F12); }},
        {"TFrmPergunta", Responde(sair)},
    });
    EXPECT_EQ(ExecutaPrograma(), Inicializacao::Resultado::Encerrada);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Caminho().toStdString();
    EXPECT_EQ(contingencia, 1);
    EXPECT_EQ(contingenciaDepois, 0);
    EXPECT_EQ(emitidasDepois, 1);
    EXPECT_TRUE(Impresso().contains("EMITIDA EM CONTING")) << Impresso().toStdString();

    FDataModuleConexao().Conectar("Firebird");
    FDataModuleConexao().ConectarBalcao("Firebird");
    const QString chave = Valor("SELECT CHAVECFE FROM NFE_CABECALHO").toString().trimmed();
    EXPECT_EQ(chave.mid(34, 1), "9"); // sent under the key it was printed with
    EXPECT_EQ(Valor("SELECT STATUS_NOTA FROM NFE_CABECALHO").toInt(), 3);
    EXPECT_EQ(Valor("SELECT CONTINGENCIA FROM NFE_CABECALHO").toString(), "NAO");
    const QString protocolo = Valor("SELECT COMPRA_PEDIDO FROM NFE_CABECALHO").toString().trimmed();
    EXPECT_EQ(protocolo.size(), 15);
    EXPECT_EQ(
        LeituraNFe::LeNfeProc(Conteudo(m_programa + "Vendas/" + chave + "-procNfe.xml")).Protocolo.nProt,
        protocolo);
    EXPECT_FALSE(XMLBanco::LeXMLBanco(chave, XMLBanco::Tipo::tpNfce).isEmpty());
    EXPECT_FALSE(SefazNFCe::ExisteContingenciaPendente());
}

} // namespace
