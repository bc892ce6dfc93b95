// The program in its real window, end to end: a demo installation in a temporary
// folder selling through the SAT emulator, the program's own start-up, and a person at
// the keyboard stepping through the screens of a day at the checkout until the program
// ends. Afterwards the stored rows, the CF-e files and the printed bytes are checked.

#include "FimAFim.h"

using namespace fimafim;

namespace {

// ------------------------------------------------------------------ the scenario

TEST_F(FimAFim, UmDiaNoCaixaDaAberturaAoFechamento) {
    QString avisoAbertura, caixaAberto, statusSAT, totalVenda1, trocoVenda1, trocoNaGaveta, totalVenda2,
        pedidoContagem, avisoFechamento, pergunta;
    QStringList valoresCobertos;
    QRect janelaVenda;
    int itensVenda1 = 0, achadosNaPesquisa = 0;

    Roteiro roteiro({
        // The checkout is closed, so the sale screen starts with the opening: the manager
        // opens the session with 100,00 in the drawer.
        {"TFIniciaMovimento", AbreCaixa()},
        {"TFrmPergunta", Responde(avisoAbertura)},
        // F4: the SAT answers its operational status.
        {"TFCaixa",
         [&](QWidget& caixa) {
             caixaAberto = Texto(caixa, "labelMensagens") + " - " + Texto(caixa, "labelOperador");
             Tecla(caixa, Qt::Key_F4);
         }},
        {"TFStatusOperacional",
         [&](QWidget& status) {
             statusSAT = Texto(status, "MemoStatus");
             Tecla(status, Qt::Key_Escape);
         }},

        // Sale 1: by code, by quantity, through the search and by a weighed label.
        {"TFCaixa",
         [&](QWidget& caixa) {
             Codigo(caixa, "7899912340013"); // REFRIGERANTE COLA LATA 6,50
             Codigo(caixa, "2*204");         // MISTO QUENTE 2 x 14,90
             Codigo(caixa, "PUDIM");         // opens the search
         }},
        {"TFImportaProduto",
         [&](QWidget& pesquisa) {
             achadosNaPesquisa = Linhas(pesquisa, "Grade");
             Tecla(pesquisa, Qt::Key_F12); // PUDIM DE LEITE 12,90
         }},
        {"TFCaixa",
         [&](QWidget& caixa) {
             Codigo(caixa, EtiquetaDePeso("123", 500)); // COMIDA POR QUILO 0,500 x 69,90
             itensVenda1 = Linhas(caixa, "gridItens");
             QApplication::processEvents();
             janelaVenda = caixa.frameGeometry();
             Tecla(caixa, Qt::Key_F10);
         }},
        {"TFDescontoAcrescimo",
         [&](QWidget& desconto) {
             Preenche(desconto, "EditEntrada", "5,00");
             Tecla(desconto, Qt::Key_Return);
         }},
        {"TFCaixa",
         [&](QWidget& caixa) {
             totalVenda1 = Texto(caixa, "labelTotalGeral");
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "DINHEIRO", "100,00"); }},
        {"TFFechaEfetuaPagamento",
         [&](QWidget& gaveta) {
             if (QWidget* pagamento = JanelaAberta("TFEfetuaPagamento")) {
                 trocoVenda1 = Texto(*pagamento, "labelTroco");
                 // the notice leaves the amounts of the payment screen in view
                 for (const char* valor : {"labelTotalRecebido", "labelAindaFalta", "labelTroco"}) {
                     QWidget& rotulo = Controle(*pagamento, valor);
                     if (gaveta.frameGeometry().intersects(
                             QRect(rotulo.mapToGlobal(QPoint(0, 0)), rotulo.size())))
                         valoresCobertos << valor;
                 }
             }
             trocoNaGaveta = Texto(gaveta, "labelValoresGaveta");
             Tecla(gaveta, Qt::Key_Return);
         }},

        // Sale 2: paid part in cash and part by PIX.
        {"TFCaixa",
         [&](QWidget& caixa) {
             Codigo(caixa, "2*201"); // X-BURGUER 2 x 24,90
             Codigo(caixa, "401");   // SUCO NATURAL DE LARANJA 9,90
             totalVenda2 = Texto(caixa, "labelTotalGeral");
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento",
         [&](QWidget& pagamento) {
             Paga(pagamento, "DINHEIRO", "20,00");
             Paga(pagamento, "PIX", "39,70");
         }},
        {"TFFechaEfetuaPagamento", [&](QWidget& gaveta) { Tecla(gaveta, Qt::Key_Escape); }},

        // Closing: the counted amounts by form, the manager's confirmation, the cash in the drawer.
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F2); }},
        {"TFLoginGerenteSupervisor", EntraComoGerente},
        {"TFrmFuncoes", [&](QWidget& menu) { Tecla(menu, Qt::Key_F2); }},
        {"TFEncerraMovimento",
         [&](QWidget& fechamento) {
             Escolhe(fechamento, "TipoPagamento", "DINHEIRO");
             Preenche(fechamento, "Valor", "199,15");
             Clica(fechamento, "btnAdicionar");
             Escolhe(fechamento, "TipoPagamento", "PIX");
             Preenche(fechamento, "Valor", "39,70");
             Clica(fechamento, "btnAdicionar");
             EXPECT_EQ(Linhas(fechamento, "Entradas"), 2);
             Escolhe(fechamento, "LoginGerente", "gerente");
             Preenche(fechamento, "Senha", "1234");
             Tecla(fechamento, Qt::Key_F12);
         }},
        {"QInputDialog",
         [&](QWidget& contagem) {
             pedidoContagem = contagem.windowTitle();
             auto* valor = contagem.findChild<QLineEdit*>();
             ASSERT_NE(valor, nullptr);
             valor->setFocus();
             valor->selectAll();
             Digita(contagem, "199,15");
             Tecla(contagem, Qt::Key_Return);
         }},
        {"TFrmPergunta", Responde(avisoFechamento)},
        // With the checkout closed again the opening comes back; it is left for tomorrow.
        {"TFIniciaMovimento", [&](QWidget& abertura) { Tecla(abertura, Qt::Key_Escape); }},
        {"TFrmFuncoes", [&](QWidget& menu) { Tecla(menu, Qt::Key_Escape); }},

        // Leaving the program, confirmed.
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F12); }},
        {"TFrmPergunta", Responde(pergunta)},
    });

    EXPECT_EQ(ExecutaPrograma(), Inicializacao::Resultado::Encerrada);

    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Caminho().toStdString();
    EXPECT_EQ(JanelasVisiveis(), QStringList());
    EXPECT_EQ(avisoAbertura, "Movimento aberto com sucesso.");
    EXPECT_EQ(caixaAberto, "CAIXA ABERTO - gerente");
    EXPECT_TRUE(statusSAT.contains("NSERIE.........: 900000001")) << statusSAT.toStdString();
    EXPECT_TRUE(statusSAT.contains("ESTADO_OPERACAO: Desbloqueado")) << statusSAT.toStdString();
    EXPECT_EQ(achadosNaPesquisa, 1);
    EXPECT_EQ(itensVenda1, 4);
    EXPECT_EQ(totalVenda1, "79,15");
    EXPECT_EQ(trocoVenda1, "20,85");
    EXPECT_TRUE(trocoNaGaveta.contains("Troco: 20,85")) << trocoNaGaveta.toStdString();
    EXPECT_EQ(valoresCobertos, QStringList());
    // the program runs on a 1366×768 screen (see tests/CMakeLists.txt): the window of
    // the sale with its items fits the screen's free area
    EXPECT_EQ(QGuiApplication::primaryScreen()->geometry(), QRect(0, 0, 1366, 768));
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(janelaVenda))
        << janelaVenda.width() << "x" << janelaVenda.height();
    EXPECT_EQ(totalVenda2, "59,70");
    EXPECT_EQ(pedidoContagem, "Informe o Valor em caixa");
    EXPECT_EQ(avisoFechamento, "Movimento encerrado com sucesso.");
    EXPECT_EQ(pergunta, "Tem Certeza Que Deseja Sair do Sistema?");

    FDataModuleConexao().Conectar("Firebird");
    EXPECT_EQ(Valor("SELECT SERIE FROM NFCE_CONFIGURACAO").toString().trimmed(), "900000001");
    QSqlQuery vendas(FDataModuleConexao().Conexao());
    ASSERT_TRUE(vendas.exec("SELECT ID, STATUS_NOTA, CHAVECFE, VALOR_TOTAL, TROCO, VALOR_DESCONTO "
                            "FROM NFE_CABECALHO ORDER BY ID"));
    struct Esperada {
        double total, troco, desconto;
        int itens;
        QList<QPair<int, double>> pagamentos; // type, amount
    };
    const QList<Esperada> esperadas{{79.15, 20.85, 5.00, 4, {{1, 100.00}}},
                                    {59.70, 0.00, 0.00, 2, {{1, 20.00}, {17, 39.70}}}};
    QStringList chaves;
    for (const Esperada& e : esperadas) {
        SCOPED_TRACE(chaves.size() + 1);
        ASSERT_TRUE(vendas.next());
        const int id = vendas.value("ID").toInt();
        const QString chave = vendas.value("CHAVECFE").toString().trimmed();
        chaves << chave;
        EXPECT_EQ(vendas.value("STATUS_NOTA").toInt(), 3);
        EXPECT_TRUE(chave.startsWith("CFe") && chave.size() == 47) << chave.toStdString();
        EXPECT_DOUBLE_EQ(vendas.value("VALOR_TOTAL").toDouble(), e.total);
        EXPECT_DOUBLE_EQ(vendas.value("TROCO").toDouble(), e.troco);
        EXPECT_DOUBLE_EQ(vendas.value("VALOR_DESCONTO").toDouble(), e.desconto);
        EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFE_DETALHE WHERE ID_NFE_CABECALHO=?", {id}).toInt(), e.itens);
        QSqlQuery pagamentos(FDataModuleConexao().Conexao());
        pagamentos.prepare("SELECT ID_NFCE_TIPO_PAGAMENTO, VALOR FROM NFE_FORMA_PAGAMENTO "
                           "WHERE ID_NFE_CABECALHO=? ORDER BY ID");
        pagamentos.addBindValue(id);
        ASSERT_TRUE(pagamentos.exec());
        QList<QPair<int, double>> pagos;
        while (pagamentos.next())
            pagos << qMakePair(pagamentos.value(0).toInt(), pagamentos.value(1).toDouble());
        EXPECT_EQ(pagos, e.pagamentos);

        const ArquivoCFe cfe = LeCFe(Conteudo(m_programa + "Vendas/AD" + chave + ".xml"));
        EXPECT_TRUE(cfe.valido) << "Vendas/AD" << chave.toStdString() << ".xml";
        EXPECT_EQ(cfe.chave, chave);
        EXPECT_EQ(cfe.total, QString::number(e.total, 'f', 2));
        // the device issues in the store's name, Simples Nacional
        EXPECT_EQ(cfe.emitente, "CANTINA BELLA MASSA LTDA");
        EXPECT_EQ(cfe.regime, "1");
    }
    EXPECT_FALSE(vendas.next());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFE_DETALHE WHERE QUANTIDADE_COMERCIAL=0.5 AND GTIN='123'").toInt(),
              1);

    QSqlQuery movimento(FDataModuleConexao().Conexao());
    ASSERT_TRUE(movimento.exec("SELECT STATUS_MOVIMENTO, TOTAL_SUPRIMENTO, VALORINFORMADO, DIFERENCA "
                               "FROM NFCE_MOVIMENTO"));
    ASSERT_TRUE(movimento.next());
    EXPECT_EQ(movimento.value(0).toString(), "F");
    EXPECT_DOUBLE_EQ(movimento.value(1).toDouble(), 100.00);
    EXPECT_DOUBLE_EQ(movimento.value(2).toDouble(), 199.15);
    EXPECT_DOUBLE_EQ(movimento.value(3).toDouble(), 0.00);
    EXPECT_FALSE(movimento.next());
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFCE_FECHAMENTO").toInt(), 2);

    // One file port takes every slip of the day: opening, the two receipts, closing.
    const QString impresso = Impresso();
    EXPECT_TRUE(impresso.contains("CANTINA BELLA MASSA LTDA"));
    EXPECT_FALSE(impresso.contains("EMPRESA DE DEMONSTRACAO"));
    for (const QString& chave : chaves) {
        QStringList grupos; // the key is printed in groups of four digits
        for (int i = 3; i < chave.size(); i += 4)
            grupos << chave.mid(i, 4);
        EXPECT_TRUE(impresso.contains(grupos.join(' '))) << chave.toStdString();
    }
    for (const char* linha :
         {"ABERTURA DE CAIXA", "SUPRIMENTO\\.+: 100,00",
          // sale 1
          "Desconto sobre subtotal +-5,00", "TOTAL R\\$ +79,15", "^Dinheiro +100,00$", "^Troco R\\$ +20,85$",
          // sale 2
          "TOTAL R\\$ +59,70", "^Dinheiro +20,00$", "^PIX +39,70$",
          // closing
          "FECHAMENTO DE CAIXA", "^1 +DINHEIRO +99,15$", "^17 +PIX +39,70$", "^TOTAL INFORMADO\\.: 199,15$",
          "^DIFERENCA\\.+: 0,00$"})
        EXPECT_TRUE(impresso.contains(QRegularExpression(linha, QRegularExpression::MultilineOption)))
            << linha;
}

// ------------------------------------------------------------------ NFC-e

TEST_F(FimAFimNFCe, AutorizadaOnlineContingenciaEEnvioPosterior) {
    QString avisoAbertura, status, pergunta;
    Roteiro roteiro({
        {"TFIniciaMovimento", AbreCaixa()},
        {"TFrmPergunta", Responde(avisoAbertura)},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F4); }},
        {"TFrmPergunta", Responde(status)},
        // Sale 1, authorised online.
        {"TFCaixa",
         [&](QWidget& caixa) {
             Codigo(caixa, "401"); // SUCO NATURAL DE LARANJA 9,90
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "DINHEIRO", "10,00"); }},
        {"TFFechaEfetuaPagamento", [&](QWidget& gaveta) { Tecla(gaveta, Qt::Key_Return); }},
        // Sale 2: SEFAZ answers 503, the sale is issued offline.
        {"TFCaixa",
         [&](QWidget& caixa) {
             Falhas("NFeAutorizacao4 http 503");
             Codigo(caixa, "401");
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "DINHEIRO", "10,00"); }},
        {"TFFechaEfetuaPagamento", [&](QWidget& gaveta) { Tecla(gaveta, Qt::Key_Return); }},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F12); }},
        {"TFrmPergunta", Responde(pergunta)},
    });

    EXPECT_EQ(ExecutaPrograma(), Inicializacao::Resultado::Encerrada);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Caminho().toStdString();
    EXPECT_EQ(avisoAbertura, "Movimento aberto com sucesso.");
    EXPECT_TRUE(status.startsWith("Status Serviço")) << status.toStdString();
    EXPECT_TRUE(status.contains("Serviço em Operação")) << status.toStdString();

    FDataModuleConexao().Conectar("Firebird");
    FDataModuleConexao().ConectarBalcao("Firebird");
    QSqlQuery vendas(FDataModuleConexao().Conexao());
    ASSERT_TRUE(vendas.exec("SELECT ID, STATUS_NOTA, CHAVECFE, CONTINGENCIA, COMPRA_PEDIDO, CFE "
                            "FROM NFE_CABECALHO ORDER BY ID"));
    ASSERT_TRUE(vendas.next());
    const QString chave1 = vendas.value("CHAVECFE").toString().trimmed();
    const QString protocolo1 = vendas.value("COMPRA_PEDIDO").toString().trimmed();
    EXPECT_EQ(vendas.value("STATUS_NOTA").toInt(), 3);
    EXPECT_EQ(vendas.value("CONTINGENCIA").toString(), "NAO");
    EXPECT_EQ(protocolo1.size(), 15);
    EXPECT_EQ(
        LeituraNFe::LeNfeProc(Conteudo(m_programa + "Vendas/" + chave1 + "-procNfe.xml")).Protocolo.nProt,
        protocolo1);
    EXPECT_FALSE(XMLBanco::LeXMLBanco(chave1, XMLBanco::Tipo::tpNfce).isEmpty());
    ASSERT_TRUE(vendas.next());
    const int id2 = vendas.value("ID").toInt();
    const QString chave2 = vendas.value("CHAVECFE").toString().trimmed();
    EXPECT_EQ(vendas.value("STATUS_NOTA").toInt(), 3);
    EXPECT_EQ(vendas.value("CONTINGENCIA").toString(), "SIM");
    EXPECT_EQ(chave2.mid(34, 1), "9");
    const int numero2 = vendas.value("CFE").toInt();
    EXPECT_FALSE(vendas.next());

    const QString impresso = Impresso();
    EXPECT_TRUE(impresso.contains(protocolo1)) << impresso.toStdString();
    EXPECT_TRUE(impresso.contains("EMITIDA EM CONTING")) << impresso.toStdString();

    // SEFAZ back: the offline note is pending and its send is authorised under its own key.
    EXPECT_TRUE(SefazNFCe::ExisteContingenciaPendente());
    auto pendente = VendaFiscal::CarregaVenda(id2);
    ASSERT_NE(pendente, nullptr);
    EmissorFiscal& emissor = GetEmissorFiscal();
    emissor.VendaRecuperada = true;
    emissor.ConcluiEncerramentoVenda(*pendente, false);
    EXPECT_TRUE(emissor.UltimoDocumentoOk);
    EXPECT_EQ(Valor("SELECT CONTINGENCIA FROM NFE_CABECALHO WHERE ID=?", {id2}).toString(), "NAO");
    EXPECT_EQ(Valor("SELECT CHAVECFE FROM NFE_CABECALHO WHERE ID=?", {id2}).toString().trimmed(), chave2);
    EXPECT_FALSE(SefazNFCe::ExisteContingenciaPendente());

    // A skipped number is voided.
    const InutilizacaoNFCe::Resultado inutilizado =
        InutilizacaoNFCe::InutilizaFaixa(1, numero2 + 5, numero2 + 5, "NUMERACAO NAO FOI UTILIZADA");
    EXPECT_EQ(inutilizado.cStat, 102) << inutilizado.xMotivo.toStdString();
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBINUTILIZADOS WHERE NINICIAL=?", {numero2 + 5}).toInt(), 1);
}

} // namespace

namespace {

// A sale issued, its CF-e cancelled with F9, found in the sales list under "Canceladas" and
// reprinted from there with its cancellation receipt.
TEST_F(FimAFim, CupomCanceladoComF9EReimpressoPelaLista) {
    QString perguntaCancelamento, respostaSAT, pergunta;
    int emitidas = -1, canceladas = -1;

    Roteiro roteiro({
        {"TFIniciaMovimento", AbreCaixa("50,00")},
        {"TFrmPergunta", [&](QWidget& aviso) { Tecla(aviso, Qt::Key_Return); }},
        {"TFCaixa",
         [&](QWidget& caixa) {
             Codigo(caixa, "401"); // SUCO NATURAL DE LARANJA 9,90
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "DINHEIRO", "9,90"); }},
        {"TFFechaEfetuaPagamento", [&](QWidget& gaveta) { Tecla(gaveta, Qt::Key_Escape); }},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F9); }},
        {"TFrmPergunta", Responde(perguntaCancelamento)},
        {"TFrmPergunta", Responde(respostaSAT)},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F8); }},
        {"TFListaVendas",
         [&](QWidget& lista) {
             emitidas = Linhas(lista, "Grade");
             Clica(lista, "rbCanceladas");
             canceladas = Linhas(lista, "Grade");
             auto* reimprimir = lista.findChild<QAction*>("menuVendas0");
             if (!reimprimir)
                 throw std::runtime_error("Sem a entrada Reimprimir");
             reimprimir->trigger();
             Tecla(lista, Qt::Key_Escape);
         }},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F12); }},
        {"TFrmPergunta", Responde(pergunta)},
    });

    EXPECT_EQ(ExecutaPrograma(), Inicializacao::Resultado::Encerrada);

    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Caminho().toStdString();
    EXPECT_EQ(perguntaCancelamento, "Deseja cancelar o cupom anterior?");
    EXPECT_TRUE(respostaSAT.startsWith("7000 - ")) << respostaSAT.toStdString();
    EXPECT_EQ(emitidas, 0);
    EXPECT_EQ(canceladas, 1);
    EXPECT_EQ(pergunta, "Tem Certeza Que Deseja Sair do Sistema?");

    FDataModuleConexao().Conectar("Firebird");
    EXPECT_EQ(Valor("SELECT STATUS_NOTA FROM NFE_CABECALHO").toInt(), 1);
    const QString cancelamento = Valor("SELECT CHAVECFECANC FROM NFE_CABECALHO").toString().trimmed();
    EXPECT_TRUE(QFileInfo::exists(m_programa + "Vendas/Cancelamento/ADC" + cancelamento + ".xml"));
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM CANCELADOS WHERE ENVIADO='N'").toInt(), 1);
    // the cancellation receipt at the cancellation and again from the list
    EXPECT_EQ(Impresso().count("DE CANCELAMENTO"), 2) << Impresso().right(3000).toStdString();
}

} // namespace

namespace {

// ------------------------------------------------------------------ the restaurant

// A click on a cell of a grid, as a finger or the mouse gives it.
void ClicaCelula(QWidget& janela, const char* grade, int linha, const QString& coluna) {
    auto& tabela = static_cast<QTableView&>(Controle(janela, grade));
    for (int c = 0; c < tabela.model()->columnCount(); ++c)
        if (tabela.model()->headerData(c, Qt::Horizontal).toString() == coluna) {
            const QModelIndex indice = tabela.model()->index(linha, c);
            if (!indice.isValid())
                throw std::runtime_error("Sem a linha " + std::to_string(linha) + " na grade");
            tabela.scrollTo(indice);
            const QRect celula = tabela.visualRect(indice);
            QTest::mouseClick(tabela.viewport(), Qt::LeftButton, {}, celula.center());
            return;
        }
    throw std::runtime_error(("Sem a coluna " + coluna).toStdString());
}

// A touch on a table of the map, where the map draws it on this screen.
void TocaMesa(QWidget& mapa, int numero) {
    const QRect tela = QGuiApplication::primaryScreen()->geometry();
    for (const LayoutMapa::Posicao& p : LayoutMapa::Calcula(tela.width(), tela.height()).posicoes)
        if (p.numero == numero) {
            QTest::mouseClick(&Controle(mapa, "PainelMesas"), Qt::LeftButton, {},
                              QPoint(p.x + 45, (p.faixa - 1) * 88 + 40));
            return;
        }
    throw std::runtime_error("Mesa fora do mapa");
}

// Types the answer of an input box over its default.
std::function<void(QWidget&)> Informa(const QString& texto) {
    return [texto](QWidget& caixa) {
        auto* campo = caixa.findChild<QLineEdit*>();
        if (!campo)
            throw std::runtime_error("Caixa de entrada sem campo");
        campo->setFocus();
        campo->selectAll();
        Digita(caixa, texto);
        Tecla(caixa, Qt::Key_Return);
    };
}

void Item(QWidget& pedido, const QString& codigo) {
    Preenche(pedido, "editCodigo", codigo);
    Tecla(pedido, Qt::Key_Return); // the product: focus to the quantity
    Tecla(pedido, Qt::Key_Return); // the price
    Tecla(pedido, Qt::Key_Return); // added
}

// A night at the restaurant: table 20 by the keyboard with a half-and-half pizza, a
// burger with an addition and beers, its kitchen tickets on the kitchen's and the bar's
// printers, an advance, its check with fee, cover charge and split; table 21 by touch;
// then table 20 is closed and paid at the checkout to a CF-e.
TEST_F(FimAFim, UmaNoiteNoRestaurante) {
    QString aberto, encerrada, pergunta, antecipado, catracaAberta, consumoPedido;
    QStringList mensagens;
    int linhasTouch = 0;
    QString totalVenda;
    const QString impressoes = m_programa + "Impressoes/";
    QString conferencia;

    Roteiro roteiro({
        {"TFIniciaMovimento", AbreCaixa()},
        {"TFrmPergunta", Responde(aberto)},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F11); }},
        // the map: F11 asks the table
        {"TFrmMesas", [&](QWidget& mapa) { Tecla(mapa, Qt::Key_F11); }},
        {"QInputDialog", Informa("20")},
        {"TFrmAdicionaItem",
         [&](QWidget& pedido) {
             Escolhe(pedido, "ComboGarcom", "JOAO");
             Item(pedido, "104"); // PIZZA CALABRESA
             ClicaCelula(pedido, "GradeItens", 0, "Meia Pizza");
         }},
        {"QInputDialog", Informa("106")}, // the other half: PIZZA PORTUGUESA
        {"TFrmAdicionaItem",
         [&](QWidget& pedido) {
             Item(pedido, "201"); // X-BURGUER, the current line
             auto& adicionais = static_cast<QListWidget&>(Controle(pedido, "ListaAdicionais"));
             if (adicionais.count() == 0)
                 throw std::runtime_error("Sem adicionais para o X-BURGUER");
             QTest::mouseClick(adicionais.viewport(), Qt::LeftButton, {},
                               adicionais.visualItemRect(adicionais.item(0)).center());
             Item(pedido, "2*7899912340051"); // two beers
             catracaAberta = QString::fromUtf8(Conteudo(m_programa + "Catraca/0000000020.xml"));
             Tecla(pedido, Qt::Key_F7); // to the kitchen and the bar
             Tecla(pedido, Qt::Key_F1);
         }},
        {"TFrmAdiantamento",
         [&](QWidget& adiantamento) {
             Preenche(adiantamento, "EditNome", "ANA");
             Escolhe(adiantamento, "FormaPagamento", "DINHEIRO");
             Preenche(adiantamento, "EditValor", "20,00");
             Tecla(adiantamento, Qt::Key_Return);
             Clica(adiantamento, "botaoFechar");
         }},
        {"TFrmAdicionaItem",
         [&](QWidget& pedido) {
             antecipado = Texto(pedido, "labelAntecipado");
             ParametrosSistema().PERGCOUVER = "SIM";
             Tecla(pedido, Qt::Key_F6);
         }},
        {"QInputDialog", Informa("2")},       // persons
        {"QInputDialog", Informa("0")},       // discount
        {"TFrmPergunta", Responde(pergunta)}, // service fee: yes
        {"TFrmPergunta", Responde(pergunta)}, // cover charge: yes
        {"QInputDialog", Informa("2")},       // cover for 2
        {"TFrmAdicionaItem",
         [&](QWidget& pedido) {
             conferencia = QString::fromLatin1(Conteudo(impressoes + "caixa.txt"));
             consumoPedido = Texto(pedido, "labelConsumo");
             Tecla(pedido, Qt::Key_Escape);
         }},
        // table 21 by touch: a touch on the map, a group, a product
        {"TFrmMesas",
         [&](QWidget& mapa) {
             ParametrosSistema().TOUCH = "SIM";
             TocaMesa(mapa, 21);
         }},
        {"TFrmTouch",
         [&](QWidget& touch) {
             Clica(touch, "Grupo_BEBIDAS");
             Clica(touch, "Produto_7899912340013");
             Clica(touch, "Produto_7899912340013");
             linhasTouch = Linhas(touch, "GradeItens");
             Clica(touch, "botaoF12");
         }},
        // table 20 again, closed into a pre-sale
        {"TFrmMesas",
         [&](QWidget& mapa) {
             ParametrosSistema().TOUCH = "NAO";
             TocaMesa(mapa, 20);
         }},
        {"TFrmAdicionaItem", [&](QWidget& pedido) { Tecla(pedido, Qt::Key_F5); }},
        {"QInputDialog", Informa("2")},
        {"QInputDialog", Informa("0")},
        {"TFrmPergunta", Responde(pergunta)},
        {"TFrmPergunta", Responde(pergunta)},
        {"QInputDialog", Informa("2")},
        {"TFrmPergunta", Responde(encerrada)},
        // the checkout has the pre-sale: paid in cash
        {"TFCaixa",
         [&](QWidget& caixa) {
             totalVenda = Texto(caixa, "labelTotalGeral");
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "DINHEIRO", totalVenda); }},
        {"TFFechaEfetuaPagamento", [&](QWidget& gaveta) { Tecla(gaveta, Qt::Key_Escape); }},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F12); }},
        {"TFrmPergunta", Responde(pergunta)},
    });

    EXPECT_EQ(ExecutaPrograma(), Inicializacao::Resultado::Encerrada);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Caminho().toStdString();
    EXPECT_EQ(JanelasVisiveis(), QStringList());
    EXPECT_EQ(aberto, "Movimento aberto com sucesso.");
    EXPECT_EQ(encerrada, "Mesa encerrada com sucesso");
    EXPECT_EQ(antecipado, "Antecipado 20,00");
    EXPECT_EQ(linhasTouch, 2);

    // the turnstile: table 20 locked while open, free after the close
    EXPECT_TRUE(catracaAberta.contains("ID_COMANDA=\"0000000020\" EVENTO=\"C\""))
        << catracaAberta.toStdString();
    EXPECT_TRUE(QString::fromUtf8(Conteudo(m_programa + "Catraca/0000000020.xml")).contains("EVENTO=\"L\""));

    // the kitchen has the pizza halves and the burger with its addition; the bar the beers
    const QString cozinha = QString::fromLatin1(Conteudo(impressoes + "COZINHA.txt"));
    const QString bar = QString::fromLatin1(Conteudo(impressoes + "BAR.txt"));
    // (expanded lines are wrapped by the printer's width: words are checked)
    for (const char* texto : {"ORDEM PARA COZINHA", "MESA: 20", "GRUPO: PIZZAS", "MEIA PIZZA", "CALABRESA",
                              "PORTUGUESA", "GRUPO: LANCHES", "X-BURGUER", "*** ADICIONAR ***"})
        EXPECT_TRUE(cozinha.contains(texto)) << texto << "\n" << cozinha.toStdString();
    EXPECT_FALSE(cozinha.contains("CERVEJA"));
    EXPECT_TRUE(bar.contains("GRUPO: BEBIDAS"));
    EXPECT_TRUE(bar.contains("2,000 CERVEJA")) << bar.toStdString();
    EXPECT_FALSE(bar.contains("PIZZA"));

    // the check: the advance subtracted, the fee on what is left, cover for two, split by two
    for (const char* linha : {"CONFERENCIA DA MESA", "0020", "Total do Couvert Artistico\\.+30,00",
                              "Pagamento Antecipado\\.+20,00", "Numero de Pessoas para Dividir\\.+2",
                              "Taxa de Servico\\.+\\d+,\\d\\d", "Total por Pessoa\\.+\\d+,\\d\\d"})
        EXPECT_TRUE(conferencia.contains(QRegularExpression(linha, QRegularExpression::MultilineOption)))
            << linha << "\n"
            << conferencia.toStdString();

    FDataModuleConexao().Conectar("Firebird");
    QSqlQuery b(FDataModuleConexao().ConexaoBalcao());
    ASSERT_TRUE(b.exec("SELECT COUNT(*), SUM(TOTAL+ACRESCIMO), MIN(STATUS), MAX(SEL) FROM TBCOMANDA_DETALHE "
                       "WHERE MESA=20"));
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).toInt(), 4);
    const double consumo = b.value(1).toDouble();
    EXPECT_EQ(b.value(2).toString(), "F");
    EXPECT_EQ(b.value(3).toString(), "N");
    EXPECT_EQ(consumoPedido, "Consumo da Mesa:  " + QString::number(consumo, 'f', 2).replace('.', ','));
    ASSERT_TRUE(b.exec("SELECT ID, SUBTOTAL, SITUACAO FROM PRE_VENDA_CABECALHO WHERE MESA='20'"));
    ASSERT_TRUE(b.next());
    // fee on the consumption (10 %) and cover 2 × 15,00; the advance stays with the check
    const double subtotal = b.value(1).toDouble();
    EXPECT_NEAR(subtotal, consumo + std::trunc(consumo * 10 + 1e-9) / 100 + 30, 0.011);
    EXPECT_EQ(totalVenda, QString::number(subtotal, 'f', 2).replace('.', ','));
    ASSERT_TRUE(b.exec("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=21 AND STATUS='A'"));
    ASSERT_TRUE(b.next());
    EXPECT_EQ(b.value(0).toInt(), 2);

    QSqlQuery venda(FDataModuleConexao().Conexao());
    ASSERT_TRUE(venda.exec("SELECT STATUS_NOTA, CHAVECFE, VALOR_TOTAL FROM NFE_CABECALHO"));
    ASSERT_TRUE(venda.next());
    EXPECT_EQ(venda.value(0).toInt(), 3);
    EXPECT_TRUE(venda.value(1).toString().trimmed().startsWith("CFe"));
    EXPECT_NEAR(venda.value(2).toDouble(), subtotal, 0.001);
    EXPECT_FALSE(venda.next());
}

} // namespace

namespace {

// ------------------------------------------------------------------ card payments

// The TEF client simulator, started by the program itself as in the demo (credit, debit
// and PIX through it), plays this script.
void RoteiroTEF(const QString& programa, const QStringList& linhas) {
    QFile roteiro(programa + "tef-roteiro.txt");
    ASSERT_TRUE(roteiro.open(QIODevice::WriteOnly | QIODevice::Truncate));
    roteiro.write(linhas.join('\n').toUtf8() + '\n');
    roteiro.close();
    ArquivoIni ini(programa + "TEF.ini");
    ini.EscreveTexto("TEF", "Simulador", SimuladorTEF::Programa());
    ini.EscreveTexto("TEF", "Roteiro", "tef-roteiro.txt");
    ini.Salva();
    FDataModuleConexao().Conectar("Firebird");
    QSqlQuery q(FDataModuleConexao().Conexao());
    EXPECT_TRUE(q.exec("UPDATE NFCE_TIPO_PAGAMENTO SET TEF='S' WHERE DESCRICAO='PIX'"));
    q.finish();
    FDataModuleConexao().Desconectar();
}

// The simulator's transactions in order: "AMOUNT STATE" (NSU left out).
QStringList TransacoesTEF(const QString& programa) {
    QStringList linhas;
    for (const QString& linha : QString::fromUtf8(Conteudo(programa + "TEF/simulador.txt")).split('\n')) {
        const QStringList p = linha.split(' ');
        if (p.size() >= 3)
            linhas << p[1] + " " + p[2];
    }
    return linhas;
}

// A sale paid by a credit card in two installments chosen on the TEF client's menu and
// field, after a refused card, and the rest by PIX with its QR code on the payment screen.
TEST_F(FimAFim, VendaNoCartaoParceladoEPixPeloClienteTEF) {
    RoteiroTEF(m_programa, {"recusa mensagem=SALDO_INSUFICIENTE",
                            "aprova rede=REDECARD bandeira=MASTERCARD menu=1_-_A_VISTA,2_-_PARCELADO_LOJA "
                            "titulo=TIPO_DE_FINANCIAMENTO campo=QUANTIDADE_DE_PARCELAS minimo=1 maximo=2",
                            "pix espera=1500"});
    QString aviso, recusa, tituloMenu, tituloCampo, campoDigitado, sair;
    int linhasAntesDoPix = -1;
    bool qrCodeVisto = false;
    QTimer vigia; // the QR code picture while the customer pays
    QObject::connect(&vigia, &QTimer::timeout, [&] {
        if (QWidget* pagamento = JanelaAberta("TFEfetuaPagamento"))
            if (auto* qr = pagamento->findChild<QLabel*>("qRCode");
                qr && qr->isVisible() && !qr->pixmap().isNull())
                qrCodeVisto = true;
    });
    vigia.start(50);

    Roteiro roteiro({
        {"TFIniciaMovimento", AbreCaixa()},
        {"TFrmPergunta", Responde(aviso)},
        {"TFCaixa",
         [&](QWidget& caixa) {
             Codigo(caixa, "2*201"); // X-BURGUER 2 x 24,90
             Codigo(caixa, "401");   // SUCO NATURAL DE LARANJA 9,90
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "CARTAO DE CREDITO", "20,00"); }},
        {"TFrmPergunta", Responde(recusa)},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "CARTAO DE CREDITO", "40,00"); }},
        {"TFormMenuTEF",
         [&](QWidget& menu) {
             tituloMenu = menu.windowTitle();
             Digita(menu, "2");
             Tecla(menu, Qt::Key_Return);
         }},
        {"TFormObtemCampo",
         [&](QWidget& campo) {
             tituloCampo = campo.windowTitle();
             Digita(campo, "2");
             campoDigitado = Texto(campo, "Edit");
             Tecla(campo, Qt::Key_Return);
         }},
        {"TFEfetuaPagamento",
         [&](QWidget& pagamento) {
             linhasAntesDoPix = Linhas(pagamento, "GridValores");
             Paga(pagamento, "PIX", "19,70");
         }},
        {"TFFechaEfetuaPagamento", [&](QWidget& gaveta) { Tecla(gaveta, Qt::Key_Escape); }},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F12); }},
        {"TFrmPergunta", Responde(sair)},
    });

    EXPECT_EQ(ExecutaPrograma(), Inicializacao::Resultado::Encerrada);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Caminho().toStdString();
    EXPECT_EQ(recusa, "SALDO INSUFICIENTE");
    EXPECT_EQ(tituloMenu, "TIPO DE FINANCIAMENTO");
    EXPECT_EQ(tituloCampo, "QUANTIDADE DE PARCELAS");
    EXPECT_EQ(campoDigitado, "2");
    EXPECT_EQ(linhasAntesDoPix, 1); // the refused card added no line
    EXPECT_TRUE(qrCodeVisto);
    // Refused, then both confirmed once the CF-e was issued and the receipts printed.
    EXPECT_EQ(TransacoesTEF(m_programa),
              (QStringList{"2000 RECUSADA", "4000 CONFIRMADA", "1970 CONFIRMADA"}));

    FDataModuleConexao().Conectar("Firebird");
    const int venda = Valor("SELECT MAX(ID) FROM NFE_CABECALHO WHERE STATUS_NOTA=3").toInt();
    ASSERT_GT(venda, 0);
    QSqlQuery pagamentos(FDataModuleConexao().Conexao());
    pagamentos.prepare(
        "SELECT ID_NFCE_TIPO_PAGAMENTO, VALOR, NSU, REDE, CARTAODEBITOOUCREDITO, BANDEIRA, "
        "NUMERO_AUTORIZACAO, TEMTEF FROM NFE_FORMA_PAGAMENTO WHERE ID_NFE_CABECALHO=? ORDER BY ID");
    pagamentos.addBindValue(venda);
    ASSERT_TRUE(pagamentos.exec());
    ASSERT_TRUE(pagamentos.next());
    EXPECT_EQ(pagamentos.value(0).toInt(), 3);
    EXPECT_DOUBLE_EQ(pagamentos.value(1).toDouble(), 40.00);
    EXPECT_FALSE(pagamentos.value(2).toString().trimmed().isEmpty());
    EXPECT_EQ(pagamentos.value(3).toString().trimmed(), "REDECARD");
    EXPECT_EQ(pagamentos.value(4).toString().trimmed(), "C");
    EXPECT_EQ(pagamentos.value(5).toString().trimmed(), "MASTERCARD");
    EXPECT_EQ(pagamentos.value(6).toString().trimmed().size(), 6);
    ASSERT_TRUE(pagamentos.next());
    EXPECT_EQ(pagamentos.value(0).toInt(), 17);
    EXPECT_DOUBLE_EQ(pagamentos.value(1).toDouble(), 19.70);
    EXPECT_FALSE(pagamentos.value(2).toString().trimmed().isEmpty());
    EXPECT_FALSE(pagamentos.next());

    const QString chave =
        Valor("SELECT CHAVECFE FROM NFE_CABECALHO WHERE ID=?", {venda}).toString().trimmed();
    const QString xml = QString::fromUtf8(Conteudo(m_programa + "Vendas/AD" + chave + ".xml"));
    EXPECT_TRUE(xml.contains("<MP><cMP>03</cMP><vMP>40.00</vMP>")) << xml.toStdString();
    EXPECT_TRUE(xml.contains("<MP><cMP>17</cMP><vMP>19.70</vMP>"));

    // The receipts of both come after the sale's own, the credit one with its installments.
    const QString impresso = Impresso();
    const qsizetype extrato = impresso.indexOf(QRegularExpression("TOTAL R\\$ +59,70"));
    const qsizetype cartao = impresso.indexOf("VIA CLIENTE - REDECARD");
    ASSERT_GE(extrato, 0);
    EXPECT_GT(cartao, extrato);
    EXPECT_TRUE(impresso.contains("MASTERCARD CREDITO PARCELADO 2X"));
    EXPECT_EQ(impresso.count("VIA CLIENTE"), 2);
    EXPECT_EQ(impresso.count("VIA ESTABELECIMENTO"), 2);
    EXPECT_TRUE(impresso.contains("PIX PIX"));
}

// The child of the crash test: opens the checkout of the parent's installation, starts a
// sale and pays part of it by card; the parent kills it once the card is approved.
TEST(FimAFimFilho, CartaoAprovadoAteSerMorto) {
    const QString programa = qEnvironmentVariable("PDV_FILHO_PASTA");
    if (programa.isEmpty())
        GTEST_SKIP() << "executado só pelo teste da queda durante o cartão";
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
             Codigo(caixa, "2*201");
             Codigo(caixa, "401");
             Tecla(caixa, Qt::Key_F5);
         }},
        {"TFEfetuaPagamento", [&](QWidget& pagamento) { Paga(pagamento, "CARTAO DE CREDITO", "30,00"); }},
    });
    InstanciaUnica instancia(programa);
    Inicializacao inicio;
    inicio.SemPausas = true;
    LigaJanelaSplash(inicio, interacao);
    inicio.Executa(instancia);
    ADD_FAILURE() << "o programa terminou antes de ser morto: " << roteiro.Caminho().toStdString();
}

// SIGKILL after the card's approval and before its confirmation: at the next start the
// card is undone (the sale was not issued) and the operator is told so.
TEST_F(FimAFim, QuedaDuranteOCartaoDesfazNoReinicio) {
    RoteiroTEF(m_programa, {"aprova rede=REDECARD"});
    {
        // killed once the approval has reached the payment screen
        ASSERT_TRUE(MataFilhoQuando(
            m_programa, "FimAFimFilho.*", [&] { return TransacoesTEF(m_programa).contains("3000 PENDENTE"); },
            1500))
            << "o filho terminou antes de o cartão ser aprovado";
        ASSERT_EQ(TransacoesTEF(m_programa), QStringList{"3000 PENDENTE"});
    }

    QString avisoTEF, sair;
    QStringList caminho;
    Roteiro roteiro({
        {"TFrmPergunta", Responde(avisoTEF)},
        {"TFCaixa", [&](QWidget& caixa) { Tecla(caixa, Qt::Key_F12); }},
        {"TFrmPergunta", Responde(sair)},
    });
    EXPECT_EQ(ExecutaPrograma(), Inicializacao::Resultado::Encerrada);
    EXPECT_TRUE(roteiro.Concluido()) << roteiro.Caminho().toStdString();
    EXPECT_TRUE(avisoTEF.startsWith("Transação TEF cancelada")) << avisoTEF.toStdString();
    EXPECT_TRUE(avisoTEF.contains("REDECARD"));
    EXPECT_TRUE(avisoTEF.contains("30,00"));
    EXPECT_EQ(TransacoesTEF(m_programa), QStringList{"3000 DESFEITA"});
    FDataModuleConexao().Conectar("Firebird");
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM NFE_CABECALHO WHERE STATUS_NOTA=3").toInt(), 0);
}

} // namespace
