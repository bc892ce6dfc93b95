/*
 * Exercises the persistence controllers and the user session against a test database, with the
 * session's Camadas set to 2. The fixture's IniciaVenda stores a company, a product with 5 in
 * stock and a sale, and makes that sale the session's current one. Item then builds items for that
 * sale, so IniciaVenda must run before Item. The tests cover document numbering, DAV numbering and
 * marks, reading a sale back after storing it, and an item's ICMS row together with its stock
 * change. They also cover item and sale cancellation, product lookup by code type, operator login
 * with password hashing, session loading and calling controller methods by name.
 */
#include "AmbienteTeste.h"
#include "config/BancoFirebird.h"
#include "persistence/SenhaOperador.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/controller/TDAVController.h"
#include "persistence/controller/TNfeNumeroController.h"
#include "persistence/controller/TProdutoController.h"
#include "persistence/controller/TVendaController.h"

#include <QCryptographicHash>

namespace {

// Base fixture; Login extends it with an operator row.
class Controllers : public TesteComBanco {
protected:
    void SetUp() override { GetSessao().Camadas = 2; }

    // Runs a scalar query on the local database and reads it as an int. Used for counts and ids.
    int Inteiro(const QString& sql, const QVariantList& valores = {}) {
        return ambiente.Valor(ambiente.Local(), sql, valores).toInt();
    }

    // A stored sale of the company (stock kept per product), made the session's sale.
    TNfeCabecalhoVO& IniciaVenda() {
        // The 'P' stock control is what makes item inserts lower PRODUTO.QUANTIDADE_ESTOQUE.
        ambiente.Executa(ambiente.Local(), "INSERT INTO EMPRESA (ID, RAZAO_SOCIAL, TIPO_CONTROLE_ESTOQUE) "
                                           "VALUES (1, 'Loja', 'P')");
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO PRODUTO (ID, NOME, QUANTIDADE_ESTOQUE) VALUES (10, 'Café', 5)");
        TNfeCabecalhoVO venda;
        venda.IdEmpresa = 1;
        venda.Serie = "001";
        venda.ValorTotal = Currency(7.5);
        GetSessao().VendaAtual = TVendaController::Insere(venda);
        return *GetSessao().VendaAtual;
    }

    // Each unit costs 2.5, so Item(1, 2) has a total of 5.0. The CST "00" lets the ICMS row be
    // written with the item.
    std::unique_ptr<TNfeDetalheVO> Item(int numero, double quantidade) {
        auto item = std::make_unique<TNfeDetalheVO>();
        item->IdNfeCabecalho = GetSessao().VendaAtual->Id;
        item->IdProduto = 10;
        item->NumeroItem = numero;
        item->QuantidadeComercial = quantidade;
        item->ValorTotal = 2.5 * quantidade;
        item->NfeDetalheImpostoIcmsVO.CstIcms = "00";
        return item;
    }
};

// Each query hands out the next number, 1, 2, 3, for series "001". The counter stays in a single
// NFE_NUMERO row rather than adding a row per number.
TEST_F(Controllers, NumerosDeDocumentoConsecutivos) {
    const auto primeiro = TNfeNumeroController::ConsultaObjeto({});
    ASSERT_NE(primeiro, nullptr);
    EXPECT_EQ(primeiro->Numero, 1);
    EXPECT_EQ(primeiro->Serie, "001");
    const auto segundo = TNfeNumeroController::ConsultaObjeto({});
    const auto terceiro = TNfeNumeroController::ConsultaObjeto({});
    EXPECT_EQ(segundo->Numero, 2);
    EXPECT_EQ(terceiro->Numero - segundo->Numero, 1);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM NFE_NUMERO"), 1);
}

// The marks are the MD5 of each object's JSON as it stood when marked, with LOGSS "0".
TEST_F(Controllers, DAVDeChave42NumeradoEMarcado) {
    // Builds identical DAVs. One is stored, and a fresh copy is set up as the expected state,
    // because storing fills in fields on the stored object.
    const auto novoDav = [] {
        auto dav = std::make_unique<TDavCabecalhoVO>();
        dav->Id = 42;
        dav->Valor = 9.9;
        dav->ListaDavDetalheVO.Adiciona(std::make_unique<TDavDetalheVO>()).NomeProduto = "Pão";
        return dav;
    };
    // Hex MD5 of the object's JSON, the form the LOGSS column is compared against.
    const auto md5 = [](const TVO& objeto) {
        return QString(
            QCryptographicHash::hash(objeto.ToJSONString().toUtf8(), QCryptographicHash::Md5).toHex());
    };
    auto dav = novoDav();
    EXPECT_EQ(TDAVController::Insere(*dav), 42);
    // The DAV number is the id zero-padded to 10 digits, so 42 becomes "0000000042".
    EXPECT_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT NUMERO_DAV FROM DAV_CABECALHO WHERE ID = 42").toString(),
        "0000000042");

    auto esperado = novoDav();
    esperado->NumeroDav = "0000000042";
    esperado->HashRegistro = "0";
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT LOGSS FROM DAV_CABECALHO WHERE ID = 42").toString(),
              md5(*esperado));
    // The detail's mark covers its link to header 42 and the copied DAV number, not just the
    // product name.
    TDavDetalheVO detalhe;
    detalhe.NomeProduto = "Pão";
    detalhe.IdDavCabecalho = 42;
    detalhe.NumeroDav = "0000000042";
    detalhe.HashRegistro = "0";
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT LOGSS FROM DAV_DETALHE WHERE ID_DAV_CABECALHO = 42")
                  .toString(),
              md5(detalhe));
}

// Storing a sale gives it back as a full read of the stored rows would.
TEST_F(Controllers, VendaNovaDevolvidaComoALeituraCompleta) {
    ambiente.Executa(ambiente.Local(), "INSERT INTO EMPRESA (ID, RAZAO_SOCIAL) VALUES (1, 'Loja')");
    TNfeCabecalhoVO venda;
    venda.IdEmpresa = 1;
    venda.Serie = "001";
    venda.NfeDestinatarioVO.Id = 7;
    venda.NfeDestinatarioVO.CpfCnpj = "12345678909";
    venda.NfeDestinatarioVO.Nome = "Maria";
    // The returned sale already carries joined data, such as the company's RazaoSocial read from
    // EMPRESA.
    const auto gravada = TVendaController::Insere(venda);
    ASSERT_NE(gravada, nullptr);
    EXPECT_EQ(gravada->EmpresaVO.RazaoSocial, "Loja");
    EXPECT_EQ(gravada->NfeDestinatarioVO.Nome, "Maria");
    const auto completa = TVendaController::VendaCabecalho(Filtro::Igual("ID", gravada->Id));
    ASSERT_NE(completa, nullptr);
    // Equal JSON means the object returned on insert matches a full read by id, field for field.
    EXPECT_EQ(gravada->ToJSONString(), completa->ToJSONString());
}

// Selling 2 units takes the stock from 5 to 3.
TEST_F(Controllers, ItemGravadoComICMSEEstoque) {
    IniciaVenda();
    const auto gravado = TVendaController::InsereItem(*Item(1, 2));
    ASSERT_NE(gravado, nullptr);
    EXPECT_EQ(gravado->NfeDetalheImpostoIcmsVO.CstIcms, "00");
    EXPECT_EQ(gravado->ProdutoVO.Nome, QString::fromUtf8("Café"));
    EXPECT_DOUBLE_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE ID = 10").toDouble(),
        3.0);
}

// The item, its ICMS row and its stock change are one write: a failing ICMS row
// leaves neither the item nor the stock change behind.
TEST_F(Controllers, ItemComICMSInvalidoNaoDeixaNadaGravado) {
    // A 300-character CST makes the ICMS write fail with ErroBanco. The count of 0 and the stock
    // still at 5 show that the item and the stock change were rolled back with it.
    IniciaVenda();
    auto item = Item(1, 2);
    item->NfeDetalheImpostoIcmsVO.CstIcms = QString(300, 'X');
    EXPECT_THROW(TVendaController::InsereItem(*item), ErroBanco);
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM NFE_DETALHE"), 0);
    EXPECT_DOUBLE_EQ(
        ambiente.Valor(ambiente.Local(), "SELECT QUANTIDADE_ESTOQUE FROM PRODUTO WHERE ID = 10").toDouble(),
        5.0);
}

// Item 3's ICMS row is deleted first, so cancelling it must succeed without that row. Cancelling
// item 2 then leaves only item 1's ICMS row. An item number with no item, such as 9, throws
// std::invalid_argument.
TEST_F(Controllers, CancelaItemSemLinhaDeICMS) {
    IniciaVenda();
    for (int numero = 1; numero <= 3; ++numero)
        TVendaController::InsereItem(*Item(numero, 1));
    const int item3 = Inteiro("SELECT ID FROM NFE_DETALHE WHERE NUMERO_ITEM = 3");
    ambiente.Executa(ambiente.Local(), "DELETE FROM NFE_DETALHE_IMPOSTO_ICMS WHERE ID_NFE_DETALHE = ?",
                     {item3});

    EXPECT_TRUE(TVendaController::CancelaItemVenda(3));
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM NFE_DETALHE"), 2);
    EXPECT_TRUE(TVendaController::CancelaItemVenda(2));
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM NFE_DETALHE_IMPOSTO_ICMS"), 1);
    EXPECT_THROW(TVendaController::CancelaItemVenda(9), std::invalid_argument);
}

// The payment is stored with ESTORNO 'N', and cancelling the sale must turn it to 'S'. StatusNota
// is set to 0 on the read sale before cancelling.
TEST_F(Controllers, CancelaVendaEstornaPagamentos) {
    IniciaVenda();
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFE_FORMA_PAGAMENTO (ID_NFE_CABECALHO, VALOR, ESTORNO) "
                     "VALUES (?, 7.5, 'N')",
                     {GetSessao().VendaAtual->Id});
    const auto venda = TVendaController::VendaCabecalho(Filtro::Igual("ID", GetSessao().VendaAtual->Id));
    ASSERT_EQ(venda->ListaNfeFormaPagamentoVO.size(), 1);
    venda->StatusNota = 0;
    EXPECT_TRUE(TVendaController::CancelaVenda(*venda));
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT ESTORNO FROM NFE_FORMA_PAGAMENTO").toString(), "S");
}

// The recipient's CPF is stored in the sale header's CNPJ column and returned on the stored sale.
TEST_F(Controllers, DestinatarioComCpfGravadoComAVenda) {
    IniciaVenda();
    TNfeCabecalhoVO venda;
    venda.IdEmpresa = 1;
    venda.NfeDestinatarioVO.CpfCnpj = "12345678909";
    const auto gravada = TVendaController::Insere(venda);
    EXPECT_EQ(gravada->NfeDestinatarioVO.CpfCnpj, "12345678909");
    EXPECT_EQ(ambiente.Valor(ambiente.Local(), "SELECT CNPJ FROM NFE_CABECALHO WHERE ID = ?", {gravada->Id})
                  .toString(),
              "12345678909");
}

// Product 7 holds 55 only as CODIGO_BALANCA, 789 only as GTIN and P1 only as CODIGO_INTERNO.
// Product 8 is reached by its ID with type 4. A code holding quotes and SQL text must match no
// product.
TEST_F(Controllers, ProdutoPorTipoDeCodigo) {
    ambiente.Executa(ambiente.Local(), "INSERT INTO PRODUTO (ID, NOME, GTIN, CODIGO_INTERNO, CODIGO_BALANCA) "
                                       "VALUES (7, 'Pão', '789', 'P1', 55)");
    ambiente.Executa(ambiente.Local(), "INSERT INTO PRODUTO (ID, NOME) VALUES (8, 'Leite')");
    struct Caso {
        QString codigo;
        int tipo;
        int esperado; // 0: none
    };
    const Caso casos[] = {{"55", 1, 7}, {"789", 2, 7}, {"P1", 3, 7},         {"8", 4, 8},
                          {"x", 5, 7},  {"abc", 1, 0}, {"' OR 1=1 --", 3, 0}};
    for (const Caso& caso : casos) {
        const auto produto = TProdutoController::ConsultaPorTipo(caso.codigo, caso.tipo);
        EXPECT_EQ(produto ? produto->Id : 0, caso.esperado) << caso.codigo.toStdString() << " " << caso.tipo;
    }
}

class Login : public Controllers {
protected:
    // Operator 4 with login caixa1. The stored password is given as-is, either a hash or plain
    // text.
    void Operador(const QString& senhaGravada) {
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO NFCE_OPERADOR (ID, LOGIN, SENHA, F8, MFF8) "
                         "VALUES (4, 'caixa1', ?, 'SIM', 'NAO')",
                         {senhaGravada});
    }
    QString SenhaGravada() {
        return ambiente.Valor(ambiente.Local(), "SELECT SENHA FROM NFCE_OPERADOR WHERE ID = 4").toString();
    }
};

// A wrong password, or a login made of quoted SQL text, must not authenticate. A correct login
// fills the operator's id, login, F8 and MFF8 in the session. It also clears the password on the
// session's user and sets a 32-character session id.
TEST_F(Login, SenhaCertaEErrada) {
    Operador(SenhaOperador::Hash("s3gredo"));
    TSessaoUsuario& sessao = GetSessao();
    EXPECT_FALSE(sessao.AutenticaUsuario("caixa1", "errada"));
    EXPECT_FALSE(sessao.Autenticado());
    EXPECT_FALSE(sessao.AutenticaUsuario("' OR '1'='1", "s3gredo"));
    EXPECT_TRUE(sessao.AutenticaUsuario("caixa1", "s3gredo"));
    EXPECT_TRUE(sessao.Autenticado());
    EXPECT_EQ(sessao.IdOperador, 4);
    EXPECT_EQ(sessao.LoginOperador, "caixa1");
    EXPECT_EQ(sessao.F8, "SIM");
    EXPECT_EQ(sessao.MFF8, "NAO");
    EXPECT_TRUE(sessao.Usuario->Senha.isEmpty()); // the hash never leaves the controller
    EXPECT_EQ(sessao.IdSessao.size(), 32);
}

// A plain-text stored password stays unchanged after a failed login. After the first successful
// login it is replaced by a hash. Later logins with the same password keep that same hash rather
// than writing a new one.
TEST_F(Login, SenhaAntigaEmTextoClaroViraHash) {
    Operador("1234");
    EXPECT_FALSE(GetSessao().AutenticaUsuario("caixa1", "12345"));
    EXPECT_EQ(SenhaGravada(), "1234");
    EXPECT_TRUE(GetSessao().AutenticaUsuario("caixa1", "1234"));
    const QString gravada = SenhaGravada();
    EXPECT_TRUE(SenhaOperador::EhHash(gravada));
    EXPECT_TRUE(GetSessao().AutenticaUsuario("caixa1", "1234"));
    EXPECT_EQ(SenhaGravada(), gravada);
}

// The open movement 'A' is chosen over the closed one. Payment type 0 is left out of the session
// list, leaving 2, and the first entry is Cartão, not the lowest id.
TEST_F(Controllers, PopulaObjetosPrincipais) {
    ambiente.Executa(ambiente.Local(), "INSERT INTO NFCE_MOVIMENTO (ID, STATUS_MOVIMENTO) VALUES (1, 'F')");
    ambiente.Executa(ambiente.Local(), "INSERT INTO NFCE_MOVIMENTO (ID, STATUS_MOVIMENTO) VALUES (2, 'A')");
    ambiente.Executa(ambiente.Local(), "DELETE FROM NFCE_TIPO_PAGAMENTO");
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, DESCRICAO) VALUES (0, 'Nenhum')");
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, DESCRICAO) VALUES (1, 'Dinheiro')");
    ambiente.Executa(ambiente.Local(),
                     "INSERT INTO NFCE_TIPO_PAGAMENTO (ID, DESCRICAO) VALUES (2, 'Cartão')");
    TSessaoUsuario& sessao = GetSessao();
    sessao.PopulaObjetosPrincipais();
    ASSERT_NE(sessao.Movimento, nullptr);
    EXPECT_EQ(sessao.Movimento->Id, 2);
    ASSERT_EQ(sessao.ListaTipoPagamento.size(), 2);
    EXPECT_EQ(sessao.ListaTipoPagamento[0].Descricao, QString::fromUtf8("Cartão"));
}

// A controller is reached by its registered name. Consulta fills the grid bound with SetDataSet,
// and Exclui sets the boolean result. An unknown method returns nullptr and shows a "Erro do
// sistema" window.
TEST_F(Controllers, DespachoLocalPorNome) {
    ambiente.Executa(ambiente.Local(), "INSERT INTO NFCE_TURNO (ID, DESCRICAO) VALUES (1, 'Manhã')");
    QStandardItemModel grade(0, 2);
    grade.setHorizontalHeaderLabels({"ID", "DESCRICAO"});
    SetDataSet("NfceTurnoController.TNfceTurnoController", &grade);
    TController::ExecutarMetodo("NfceTurnoController.TNfceTurnoController", "Consulta", "Lista", "GET",
                                {"ID > 0", "0", false});
    ASSERT_EQ(grade.rowCount(), 1);
    EXPECT_EQ(grade.index(0, 1).data().toString(), QString::fromUtf8("Manhã"));

    TController::ExecutarMetodo("NfceTurnoController.TNfceTurnoController", "Exclui", "Boolean", "DELETE",
                                {1});
    EXPECT_TRUE(TController::BooleanoRetorno());
    EXPECT_EQ(Inteiro("SELECT COUNT(*) FROM NFCE_TURNO"), 0);

    EXPECT_EQ(TController::BuscarObjeto("NfceTurnoController.TNfceTurnoController", "NaoExiste", "GET", {}),
              nullptr);
    ASSERT_FALSE(ambiente.interacao.janelas.empty());
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Erro do sistema");
    EXPECT_TRUE(
        ambiente.interacao.UltimaMensagem().startsWith("Ocorreu um erro durante a execução do método."));
}

} // namespace
