/*
 * Runs card and PIX payments through a TEF client simulator that exchanges files in the
 * installation's REQUISICAO and RESPOSTA folders. Each transaction follows a line of the script
 * given to Inicia. States are tracked per NSU as pending, confirmed, undone or cancelled. The
 * tests check when the screen confirms, undoes or cancels a card relative to the fiscal document,
 * what reaches LOG.TXT and the printed receipt, how the client's menus and fields come up in the
 * checkout's dialogs, how transactions left pending by a crash are recovered at start-up, and the
 * administrative function of the functions menu.
 */
#include "VendaTeste.h"

#include "SimuladorTEF.h"
#include "cash/TFrmFuncoes.h"
#include "config/ArquivoIni.h"
#include "payment/TEFPagamento.h"
#include "payment/TFormMenuTEF.h"
#include "payment/TFormObtemCampo.h"
#include "platform/tef/ComponenteTEF.h"

#include <QDir>
#include <QFile>
#include <QTimer>

namespace {

// The demo sale paid through the TEF client simulator on the installation's folders.
class CartaoTEF : public VendaTeste {
protected:
    void SetUp() override {
        VendaTeste::SetUp();
        const QString pasta = ambiente.Pasta();
        QDir().mkpath(pasta + "REQUISICAO");
        QDir().mkpath(pasta + "RESPOSTA");
        ArquivoIni ini(pasta + "TEF.ini");
        // How long to wait for the client's status, read from TEF.ini.
        ini.EscreveInteiro("TEF", "EsperaStatus", 3);
        ini.Salva();
        // Printing goes to cupom.txt in the installation folder, so receipts can be read back.
        ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET IMPRESSORA=?",
                         {"file:" + pasta + "cupom.txt"});
        simulador = std::make_unique<SimuladorTEF>(pasta, pasta + "REQUISICAO", pasta + "RESPOSTA");
    }

    void Inicia(const QStringList& roteiro) {
        QString erro;
        // A script the simulator cannot start fails the test with its reason.
        ASSERT_TRUE(simulador->Inicia(roteiro, &erro)) << erro.toStdString();
    }
    // The per-NSU states, without their NSUs.
    QStringList Estados() const { return simulador->Estados().values(); }
    QString Arquivo(const QString& nome) const {
        QFile f(ambiente.Pasta() + nome);
        // Read as Latin-1, and empty when the file does not exist.
        return f.open(QIODevice::ReadOnly) ? QString::fromLatin1(f.readAll()) : QString();
    }
    // The requests' 7xx fields and 777-777 as written into the TEF log.
    QString Log() const { return Arquivo("LOG.TXT"); }

    std::unique_ptr<SimuladorTEF> simulador;
};

TEST_F(CartaoTEF, CartaoEDinheiroImprimeEConfirmaDepoisDoDocumento) {
    Inicia({"aprova rede=REDECARD bandeira=MASTERCARD"});
    IniciaVenda(50);
    auto tela = AbrePagamento();
    Paga(*tela, "CARTAO DE CREDITO", "30,00");
    // On failure, every message shown is dumped to explain why no line was added.
    ASSERT_EQ(tela->CDSValores().Quantidade(), 1) << ambiente.interacao.Mensagens().join('|').toStdString();
    const TLinhaPagamento linha = tela->CDSValores().Linha(0);
    EXPECT_EQ(linha.TEMTEF, "S");
    EXPECT_EQ(linha.REDE, "REDECARD");
    // INDICETEF numbers the TEF transactions of the sale from 0.
    EXPECT_EQ(linha.INDICETEF, 0);
    EXPECT_FALSE(linha.NSU.isEmpty());
    EXPECT_FALSE(tela->PodeFechar());
    // Approved, not confirmed, nothing printed before the document.
    EXPECT_EQ(Estados(), QStringList{"PENDENTE"});
    EXPECT_FALSE(Arquivo("cupom.txt").contains("VIA CLIENTE"));
    // The demo's client is "PAY&GO": every card request carries the test marker.
    EXPECT_TRUE(Log().contains("777-777 = TESTE REDECARD"));

    // Cash completes the sale. Only after the document is the card confirmed and both receipt
    // copies printed.
    Paga(*tela, "DINHEIRO", "20,00");
    EXPECT_EQ(conclusoes, 1);
    EXPECT_EQ(tela->ModalResult(), Tela::mrOk);
    EXPECT_EQ(Estados(), QStringList{"CONFIRMADA"});
    const QString cupom = Arquivo("cupom.txt");
    EXPECT_TRUE(cupom.contains("VIA CLIENTE - REDECARD"));
    EXPECT_TRUE(cupom.contains("VIA ESTABELECIMENTO - REDECARD"));
    QSqlQuery q(ambiente.Local());
    ASSERT_TRUE(q.exec("SELECT NSU, REDE, CARTAODEBITOOUCREDITO, BANDEIRA, NUMERO_AUTORIZACAO, FINALIZACAO, "
                       "DATA FROM NFE_FORMA_PAGAMENTO WHERE ID_NFCE_TIPO_PAGAMENTO = 3"));
    ASSERT_TRUE(q.next());
    EXPECT_EQ(q.value(0).toString(), linha.NSU);
    EXPECT_EQ(q.value(1).toString(), "REDECARD");
    // "C" is stored for a credit card.
    EXPECT_EQ(q.value(2).toString(), "C");
    EXPECT_EQ(q.value(3).toString(), "MASTERCARD");
    // The authorization number has six characters.
    EXPECT_EQ(q.value(4).toString().size(), 6);
    EXPECT_FALSE(q.value(5).toString().isEmpty());
    EXPECT_TRUE(q.value(6).toString().contains('/'));
}

TEST_F(CartaoTEF, CartaoRecusadoNaoLancaENaoDesfazOsAnteriores) {
    Inicia({"aprova", "recusa mensagem=SALDO_INSUFICIENTE"});
    IniciaVenda(50);
    auto tela = AbrePagamento();
    Paga(*tela, "CARTAO DE CREDITO", "20,00");
    ASSERT_EQ(tela->CDSValores().Quantidade(), 1);
    const QString primeiro = tela->CDSValores().Linha(0).NSU;
    Paga(*tela, "CARTAO DE DEBITO", "30,00");
    // The client's refusal message is shown with its underscores turned into spaces.
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "SALDO INSUFICIENTE");
    EXPECT_EQ(tela->CDSValores().Quantidade(), 1);
    EXPECT_EQ(tela->TotaisPagamento().SaldoRestante, 30.0);
    EXPECT_TRUE(tela->BotoesHabilitados);
    EXPECT_TRUE(tela->ControlesHabilitados);
    EXPECT_TRUE(tela->Habilitada);
    // The first card, still a line of the sale, is not undone by the refusal of the second.
    EXPECT_FALSE(simulador->Estados().values().contains("DESFEITA"));
    EXPECT_FALSE(simulador->Estados().values().contains("CANCELADA"));

    // Its line cannot be removed while its card is charged; cancelling undoes it.
    tela->RemoveLinha(0);
    EXPECT_EQ(tela->CDSValores().Quantidade(), 1);
    tela->Cancela();
    EXPECT_EQ(tela->ModalResult(), Tela::mrCancel);
    // Confirmed when the second card started: undone by a cancellation.
    EXPECT_EQ(simulador->Estados().value(primeiro), "CANCELADA");
    // The cancellation is announced once.
    EXPECT_EQ(ambiente.interacao.Mensagens().filter("Transação TEF cancelada").size(), 1);
    EXPECT_EQ(conclusoes, 0);
}

TEST_F(CartaoTEF, DocumentoNaoEmitidoDesfazOCartao) {
    Inicia({"aprova"});
    IniciaVenda(10);
    // The false argument makes the sale conclude without an issued document, so the card is undone
    // and no receipt printed.
    auto tela = AbrePagamento(false);
    Paga(*tela, "CARTAO DE CREDITO", "10,00");
    EXPECT_EQ(conclusoes, 1);
    EXPECT_EQ(Estados(), QStringList{"DESFEITA"});
    EXPECT_FALSE(Arquivo("cupom.txt").contains("VIA CLIENTE"));
}

// The request fields by the type's name when the client is not "PAY&GO".
TEST_F(CartaoTEF, CamposDaRequisicaoPeloNomeDoTipo) {
    // A client other than "PAY&GO", whose requests have no test marker.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET TPTEF='CAPTTA'");
    struct Caso {
        const char* tipo;
        const char* campos;
    };
    const Caso casos[] = {
        {"CREDITO PARCELADO", "730-000 = 1\r\n731-000 = 1\r\n732-000 = 1\r\n"},
        {"VENDA PARCELADO",
         "010-000 = CERTIF\r\n018-000 = 3\r\n730-000 = 1\r\n731-000 = 2\r\n732-000 = 3\r\n"},
        {"CARTAO DE DEBITO", "730-000 = 1\r\n731-000 = 2\r\n732-000 = 1\r\n"},
        {"VALE REFEICAO", "500-000 = 2\r\n"},
    };
    int id = 40;
    for (const Caso& c : casos)
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, CODIGO, DESCRICAO, TEF, GERA_PARCELAS, PARCELAS) "
            "VALUES (?, '03', ?, 'S', 'N', '1')",
            {id++, QString(c.tipo)});
    // Reloads the session so the new types appear on the screen.
    GetSessao().PopulaObjetosPrincipais();
    Inicia({});
    IniciaVenda(100);
    for (const Caso& c : casos) {
        SCOPED_TRACE(c.tipo);
        // Removing the log first leaves only this type's request in it.
        QFile::remove(ambiente.Pasta() + "LOG.TXT");
        auto tela = AbrePagamento();
        Paga(*tela, c.tipo, "10,00");
        EXPECT_EQ(tela->CDSValores().Quantidade(), 1);
        const QString log = Log();
        EXPECT_TRUE(log.contains(c.campos)) << log.toStdString();
        EXPECT_FALSE(log.contains("777-777"));
        // Cancels each payment, so every case starts without a pending card.
        tela->Cancela();
    }
}

TEST_F(CartaoTEF, SegundoCartaoNaoInicializaDeNovoEMantemParametros) {
    // Reloads after the configuration and type changes, so the first card picks them up.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_CONFIGURACAO SET TPGP='18'"); // PayGo Web
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_TIPO_PAGAMENTO SET PARCELAS='3', AUTORIZADORA='REDE' "
                                       "WHERE ID=3");
    GetSessao().PopulaObjetosPrincipais();
    // PayGo Web's notices close by themselves.
    ambiente.interacao.telas["TFormExibeMensagem"] = [](QObject&) { return 1; };
    Inicia({});
    IniciaVenda(50);
    auto tela = AbrePagamento();
    Paga(*tela, "CARTAO DE CREDITO", "20,00");
    ASSERT_NE(tela->TEF(), nullptr);
    const QMap<int, QString> esperados{{41, "1"}, {53, "REDE"}, {59, "2"}, {60, "3"}};
    // The parameters built for the first card, from the configuration and type 3, must survive the
    // second card unchanged.
    EXPECT_EQ(tela->TEF()->Componente().ParametrosAdicionais, esperados);
    Paga(*tela, "CARTAO DE DEBITO", "10,00");
    EXPECT_EQ(tela->TEF()->Componente().ParametrosAdicionais, esperados);
    EXPECT_EQ(tela->CDSValores().Quantidade(), 2);
    EXPECT_EQ(tela->CDSValores().Linha(1).INDICETEF, 1);
    // The client is initialized once for both cards.
    EXPECT_EQ(Log().count("Inicializar 18"), 1);
    tela->Cancela();
    EXPECT_TRUE(Estados().contains("CANCELADA")); // the first, confirmed for the second
    EXPECT_TRUE(Estados().contains("DESFEITA"));
}

TEST_F(CartaoTEF, EscInterrompeAEsperaDoCliente) {
    Inicia({"aprova status=2500"});
    IniciaVenda(10);
    auto tela = AbrePagamento();
    // The operator presses Esc while the card request waits for the client.
    QTimer::singleShot(900, tela.get(), [&] { tela->TeclaPressionada(Qt::Key_Escape, {}); });
    Paga(*tela, "CARTAO DE CREDITO", "10,00");
    EXPECT_EQ(tela->CDSValores().Quantidade(), 0);
    EXPECT_TRUE(ambiente.interacao.Mensagens().contains("Transação TEF interrompida pelo operador."));
    // The interrupted card adds no line and leaves the screen open.
    EXPECT_EQ(tela->ModalResult(), Tela::mrNone); // the screen stays, the sale unpaid
    EXPECT_EQ(conclusoes, 0);
}

TEST_F(CartaoTEF, PixMostraOQRCodeNaTela) {
    // Makes PIX (type 17) a TEF type, so it goes through the client.
    ambiente.Executa(ambiente.Local(), "UPDATE NFCE_TIPO_PAGAMENTO SET TEF='S' WHERE ID=17");
    GetSessao().PopulaObjetosPrincipais();
    Inicia({"pix espera=1500"});
    IniciaVenda(10);
    auto tela = AbrePagamento();
    QStringList vistos;
    QList<int> larguras;
    QObject::connect(tela.get(), &TFEfetuaPagamento::Alterada, [&] {
        // Records each distinct QR code shown, with the screen width at that moment.
        if (vistos.isEmpty() || vistos.last() != tela->QRCodePagamento) {
            vistos << tela->QRCodePagamento;
            larguras << tela->Largura;
        }
    });
    Paga(*tela, "PIX", "10,00");
    ASSERT_GE(vistos.size(), 2);
    EXPECT_FALSE(vistos.filter("000201").isEmpty());
    // While a code is shown, the screen widens to LarguraQRCode.
    EXPECT_TRUE(larguras.contains(TFEfetuaPagamento::LarguraQRCode));
    // Once paid, the code is cleared.
    EXPECT_TRUE(tela->QRCodePagamento.isEmpty());
    EXPECT_EQ(conclusoes, 1);
}

// The client asks the operator at the checkout: the menu and the field come up in the
// checkout's dialogs and their answers decide the transaction; cancelling refuses it.
TEST_F(CartaoTEF, MenuECampoDoClienteNoCaixa) {
    Inicia(
        {"aprova menu=1_-_A_VISTA,2_-_PARCELADO_LOJA titulo=FORMA__DE_PAGAMENTO campo=QUANTIDADE_DE_PARCELAS "
         "minimo=1 maximo=2",
         "aprova menu=1_-_A_VISTA,2_-_PARCELADO_LOJA", "aprova campo=SENHA tipocampo=1 oculto"});
    QStringList titulos, opcoes;
    QList<bool> voltar;
    ambiente.interacao.telas["TFormMenuTEF"] = [&](QObject& t) {
        auto& menu = static_cast<TFormMenuTEF&>(t);
        titulos << menu.Titulo;
        opcoes = menu.Opcoes;
        voltar << menu.BotaoVoltar;
        // The third dialog is the second card's menu, which the operator cancels.
        if (titulos.size() == 3) { // the second card's menu
            menu.Cancelar();
            return menu.ModalResult();
        }
        // Key 2 picks the second option before OK.
        menu.TeclaPressionada(Qt::Key_2, {});
        menu.OK();
        return menu.ModalResult();
    };
    ambiente.interacao.telas["TFormObtemCampo"] = [&](QObject& t) {
        auto& campo = static_cast<TFormObtemCampo&>(t);
        titulos << campo.Titulo;
        voltar << campo.BotaoVoltar;
        if (campo.Oculto) {
            campo.Cancelar();
            return campo.ModalResult();
        }
        EXPECT_EQ(campo.Tipo, TFormObtemCampo::TipoCampo::Numerico);
        campo.Digita('2');
        campo.OK();
        return campo.ModalResult();
    };
    IniciaVenda(90);
    auto tela = AbrePagamento();
    Paga(*tela, "CARTAO DE CREDITO", "60,00");
    ASSERT_EQ(tela->CDSValores().Quantidade(), 1) << ambiente.interacao.Mensagens().join('|').toStdString();
    EXPECT_EQ(titulos, (QStringList{"FORMA DE PAGAMENTO", "QUANTIDADE DE PARCELAS"}));
    // Underscores in the client's texts reach the dialogs as spaces.
    EXPECT_EQ(opcoes, (QStringList{"1 - A VISTA", "2 - PARCELADO LOJA"}));
    EXPECT_EQ(voltar, (QList<bool>{false, false}));
    // Installments by the merchant, in the two the operator typed.
    EXPECT_TRUE(Log().contains("011-000 = 11\r\n")) << Log().toStdString();
    EXPECT_TRUE(Log().contains("018-000 = 2\r\n"));

    // Cancelled on the menu, then on the hidden field: refused, no line, the answer not logged.
    for (int i = 0; i < 2; ++i) {
        Paga(*tela, "CARTAO DE CREDITO", "10,00");
        EXPECT_EQ(tela->CDSValores().Quantidade(), 1);
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "OPERACAO CANCELADA");
    }
    EXPECT_EQ(titulos.size(), 4);
    EXPECT_EQ(titulos.last(), "SENHA");
    // The log marks the cancelled response, not the typed answer.
    EXPECT_TRUE(Log().contains("IntPos.rsp (cancelada)"));
    tela->Cancela();
}

// A crash between the approval and the confirmation: at the next start the card of an
// issued sale is confirmed, any other undone.
TEST_F(CartaoTEF, RecuperacaoNoInicio) {
    Inicia({"aprova", "aprova"});
    // Runs once with the sale not issued and once issued, each using one "aprova" of the script.
    for (const bool emitida : {false, true}) {
        SCOPED_TRACE(emitida);
        TNfeCabecalhoVO& venda = IniciaVenda(10);
        QString nsu;
        {
            tef::ComponenteTEF antes;
            antes.Config = ConfiguracaoTEFInstalacao();
            antes.Venda = QString::number(venda.Id);
            // A TEF component used directly, outside the screen, approves a card and is destroyed
            // without confirming it, leaving a pending response.
            ASSERT_TRUE(antes.Inicializar(1));
            ASSERT_TRUE(antes.CRT(10, "03"));
            nsu = antes.RespostasPendentes().first().NSU();
        } // the checkout dies here
        if (emitida)
            ambiente.Executa(ambiente.Local(), "UPDATE NFE_CABECALHO SET STATUS_NOTA=3 WHERE ID=?",
                             {venda.Id});
        // Recovery confirms the card of an issued sale and undoes it otherwise, telling the
        // operator which.
        RecuperaTransacoesTEF();
        EXPECT_EQ(simulador->Estados().value(nsu), emitida ? "CONFIRMADA" : "DESFEITA");
        EXPECT_TRUE(ambiente.interacao.UltimaMensagem().contains(emitida ? "confirmada" : "cancelada"))
            << ambiente.interacao.UltimaMensagem().toStdString();
    }
}

// F8 of the functions menu: the client's administrative function, its menu asked of the
// operator and its receipt printed and confirmed; with the client gone, the reason is told.
TEST_F(CartaoTEF, GerenciamentoDoTEFPeloMenuDeFuncoes) {
    Inicia({"aprova menu=1_-_REIMPRESSAO,2_-_RESUMO_DE_VENDAS titulo=ADMINISTRATIVO"});
    // Authenticates as the manager before the functions menu is used.
    ASSERT_TRUE(GetSessao().AutenticaUsuario("gerente", "1234"));
    QStringList titulos;
    ambiente.interacao.telas["TFormMenuTEF"] = [&](QObject& t) {
        auto& menu = static_cast<TFormMenuTEF&>(t);
        titulos << menu.Titulo;
        // Picks the second administrative option.
        menu.TeclaPressionada(Qt::Key_2, {});
        menu.OK();
        return menu.ModalResult();
    };
    TFrmFuncoes funcoes;
    funcoes.Executa(Qt::Key_F8);
    EXPECT_EQ(titulos, QStringList{"ADMINISTRATIVO"});
    EXPECT_EQ(Estados(), QStringList{"CONFIRMADA"});
    EXPECT_TRUE(Arquivo("cupom.txt").contains("VIA ESTABELECIMENTO")) << Arquivo("cupom.txt").toStdString();
    EXPECT_FALSE(ambiente.interacao.Mensagens().join('|').contains("Problemas"))
        << ambiente.interacao.Mensagens().join('|').toStdString();

    // With the simulator stopped, F8 reports the client problem instead of running.
    simulador->Para();
    funcoes.Executa(Qt::Key_F8);
    EXPECT_TRUE(ambiente.interacao.UltimaMensagem().startsWith("Problemas no GP TEFDIAL.\r\n"))
        << ambiente.interacao.UltimaMensagem().toStdString();
}

} // namespace
