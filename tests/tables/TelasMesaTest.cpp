/*
 * Tests the table map and its helper screens. LayoutMapa's geometry is checked without a database,
 * while the MapaMesas fixture runs TFrmMesas, TFrmConsMesa and TFrmSabores against a database
 * seeded line by line with InsereLinha. Usuario stores a back-office user with a CK123 right, and
 * Autoriza scripts the TFrmOperador login. Together they let the tests drive supervisor
 * authorisation, including the password upgrade to a hash.
 */
#include "AmbienteTeste.h"
#include "LinhasMesa.h"
#include "config/TParametrosSistema.h"
#include "persistence/SenhaOperador.h"
#include "tables/TFrmAdicionaItem.h"
#include "tables/TFrmConsMesa.h"
#include "tables/TFrmMesas.h"
#include "tables/TFrmOpcoes.h"
#include "tables/TFrmOperador.h"

namespace {

// colunas is the width over the 90-pixel tile, so 1024 / 90 = 11,3777. numeroMesas is the whole
// part of colunas × linhas: 11,3777 × 6 = 68,27 gives 68. Visible tiles are whole columns × rows,
// 11 × 6 = 66. At a height of 200 no row fits, so there are no tables.
TEST(LayoutMapa, MesasSaemDoTamanhoDaTela) {
    struct Caso {
        int largura, altura, linhas;
        double colunas;
        int mesas, porFaixa, visiveis;
    } casos[] = {{1920, 1080, 10, 21.3333, 213, 21, 210},
                 {1024, 768, 6, 11.3777, 68, 11, 66},
                 {800, 200, 0, 8.8888, 0, 0, 0}};
    for (const Caso& c : casos) {
        const LayoutMapa l = LayoutMapa::Calcula(c.largura, c.altura);
        EXPECT_EQ(l.linhas, c.linhas) << c.largura;
        EXPECT_DOUBLE_EQ(l.colunas, c.colunas) << c.largura;
        EXPECT_EQ(l.numeroMesas, c.mesas) << c.largura;
        int visiveis = 0, primeiraFaixa = 0;
        for (const auto& p : l.posicoes) {
            visiveis += p.visivel;
            primeiraFaixa += p.faixa == 1;
            // Every tile, visible or not, must end within the screen width.
            EXPECT_LE(p.x + 90, c.largura);
        }
        EXPECT_EQ(primeiraFaixa, c.porFaixa) << c.largura;
        EXPECT_EQ(visiveis, c.visiveis) << c.largura;
    }
}

// Unlike the demo fixture, this database starts empty, and each test inserts only the lines it
// needs.
class MapaMesas : public TesteComBanco {
protected:
    QSqlDatabase b() const { return ambiente.Balcao(); }
    QVariant Valor(const QString& sql, const QVariantList& v = {}) { return ambiente.Valor(b(), sql, v); }
    // A user of the back office with the given stored password and right CK123.
    void Usuario(const QString& nome, const QString& senha, const QString& ck123) {
        // The password is stored exactly as given, so a test can store either plain text or a
        // value from SenhaOperador::Hash.
        ambiente.Executa(b(), "INSERT INTO TBUSUARIOS (USUARIO, SENHA, ATIVO) VALUES (?, ?, 'S')",
                         {nome, senha});
        const int id = Valor("SELECT ID FROM TBUSUARIOS WHERE USUARIO=?", {nome}).toInt();
        ambiente.Executa(b(), "INSERT INTO TBPERMISSOES (IDUSUARIO, CK123) VALUES (?, ?)", {id, ck123});
    }
    void Autoriza(const QString& usuario, const QString& senha) {
        // usuario and senha are captured by value, because the script runs later, when a screen
        // opens the login.
        ambiente.interacao.telas["TFrmOperador"] = [usuario, senha](QObject& t) {
            auto& tela = static_cast<TFrmOperador&>(t);
            EXPECT_TRUE(tela.Usuarios.contains(usuario));
            tela.Usuario = usuario;
            tela.Senha = senha;
            tela.Acessar();
            return tela.ModalResult();
        };
    }
};

TEST_F(MapaMesas, AtualizacaoMostraTodasAsMesasDoMapaEContaOcupadasEBloqueadas) {
    InsereLinha(b(), {.mesa = 3, .valor = 12.5});
    InsereLinha(b(), {.mesa = 5, .valor = 8, .bloqueado = "SIM"});
    // A line of zero value leaves table 6 free, and a closed and cancelled line leaves table 7
    // free.
    InsereLinha(b(), {.mesa = 6, .valor = 0});                                  // zero-valued: free
    InsereLinha(b(), {.mesa = 7, .valor = 9, .status = "F", .cancelado = "S"}); // cancelled: free
    // The shown value is qtde × valor: 2 × 1500 = 3.000,00.
    InsereLinha(b(), {.mesa = 200, .qtde = 2, .valor = 1500});                  // past 136

    TFrmMesas mapa;
    mapa.Constroi(1920, 1080);
    ASSERT_EQ(mapa.Mesas.size(), 213);
    struct Caso {
        int mesa;
        TFrmMesas::Figura figura;
        QString valor;
    } casos[] = {{3, TFrmMesas::Figura::Ocupada, "12,50"},
                 {5, TFrmMesas::Figura::Bloqueada, "8,00"},
                 {6, TFrmMesas::Figura::Livre, "0,00"},
                 {7, TFrmMesas::Figura::Livre, "0,00"},
                 {200, TFrmMesas::Figura::Ocupada, "3.000,00"}};
    for (const Caso& c : casos) {
        EXPECT_EQ(mapa.Procura(c.mesa)->figura, c.figura) << c.mesa;
        EXPECT_EQ(mapa.Procura(c.mesa)->valor, c.valor) << c.mesa;
    }
    // Blocked table 5 is counted apart from the occupied tables 3 and 200.
    EXPECT_EQ(mapa.Paineis[4], "Mesas Ocupadas: 2");
    EXPECT_EQ(mapa.Paineis[5], "Mesas Bloqueadas: 1");
    EXPECT_TRUE(mapa.labelMensagens.isEmpty());
    EXPECT_TRUE(mapa.Temporizador.isActive());

    // another station closes table 200: the next refresh frees it
    ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET STATUS='F' WHERE MESA=200");
    // A refresh rereads the lines, so the status change made elsewhere frees the tile.
    mapa.Atualiza();
    EXPECT_EQ(mapa.Procura(200)->figura, TFrmMesas::Figura::Livre);
    EXPECT_EQ(mapa.Paineis[4], "Mesas Ocupadas: 1");
}

TEST_F(MapaMesas, BloqueioEDesbloqueioComAutorizacaoDoSupervisor) {
    InsereLinha(b(), {.mesa = 4, .valor = 10});
    TFrmMesas mapa;
    mapa.Constroi(1024, 768);
    // The queued answer confirms "Deseja Bloquear a Mesa: 4 ?".
    ambiente.interacao.respostas = {true};
    mapa.BloquearMesa(4);
    EXPECT_EQ(mapa.Procura(4)->figura, TFrmMesas::Figura::Bloqueada);
    EXPECT_EQ(ambiente.interacao.janelas.back().mensagem, "Deseja Bloquear a Mesa: 4 ?");

    // the operator lacks CK123: a supervisor whose password the back office stored in
    // its own form is accepted once, and the stored value becomes a hash
    PermissoesUsuario().CK123 = "NAO";
    Usuario("ANA", "segredo", "S");
    Usuario("BETO", SenhaOperador::Hash("outra"), "N");
    Autoriza("ANA", "segredo");
    ambiente.interacao.respostas = {true};
    // The operator's own refusal is shown first, and then ANA's login authorises the unblock.
    mapa.DesbloquearMesa(4);
    EXPECT_EQ(mapa.Procura(4)->figura, TFrmMesas::Figura::Ocupada);
    EXPECT_TRUE(
        ambiente.interacao.Mensagens().contains("Você Não Tem Privilégios Para Efetuar esta operação..."));
    const QString gravada = Valor("SELECT SENHA FROM TBUSUARIOS WHERE USUARIO='ANA'").toString();
    // A plain stored password that matched is replaced by its hash, which still checks against
    // "segredo".
    EXPECT_TRUE(SenhaOperador::EhHash(gravada));
    EXPECT_TRUE(SenhaOperador::Confere("segredo", gravada));

    struct Caso {
        QString usuario, senha, mensagem;
    } recusas[] = {{"ANA", "errada", "Operador / Senha Inválidos"},
                   {"BETO", "outra", "Você não tem os privilégios necessários para executar esta operação"}};
    for (const Caso& c : recusas) {
        // The table is blocked again before each attempt. Both a wrong password and a user without
        // CK123 must leave it blocked after a refresh.
        ambiente.Executa(b(), "UPDATE TBCOMANDA_DETALHE SET BLOQUEADO='SIM' WHERE MESA=4");
        Autoriza(c.usuario, c.senha);
        mapa.DesbloquearMesa(4);
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), c.mensagem);
        mapa.Atualiza();
        EXPECT_EQ(mapa.Procura(4)->figura, TFrmMesas::Figura::Bloqueada) << c.usuario.toStdString();
    }
}

TEST_F(MapaMesas, NumeroDeMesaInvalidoNaoAbreNada) {
    TFrmMesas mapa;
    mapa.Constroi(1920, 1080);
    // Non-numbers, zero, negative numbers and 214, which is past the 213 tables of a 1920×1080
    // map, each give a message and open no screen.
    for (const char* texto : {"abc", "0", "-5", "214"}) {
        ambiente.interacao.textos = {QString(texto)};
        mapa.PerguntaMesa();
        EXPECT_TRUE(ambiente.interacao.telasAbertas.isEmpty()) << texto;
        EXPECT_FALSE(ambiente.interacao.UltimaMensagem().isEmpty()) << texto;
    }
    ambiente.interacao.textos = {QString()};
    const auto mostradas = ambiente.interacao.janelas.size();
    mapa.PerguntaMesa();
    EXPECT_EQ(ambiente.interacao.janelas.size(), mostradas); // an empty answer does nothing
}

TEST_F(MapaMesas, MapaGeralListaMesasComandasEPendentesDoCardapio) {
    // Table 2's total leaves out the acrescimo of 3, giving 10,00.
    InsereLinha(b(), {.mesa = 2, .valor = 10, .acrescimo = 3});
    InsereLinha(b(), {.mesa = 2, .valor = 0});
    // STATUS "C" lines appear under the digital menu tab, grouped per table: 4 + 6 = 10,00.
    InsereLinha(b(), {.mesa = 9, .valor = 4, .status = "C"});
    InsereLinha(b(), {.mesa = 9, .valor = 6, .status = "C"});
    TFrmConsMesa mapa;
    mapa.FormShow();
    ASSERT_EQ(mapa.Mesa.rowCount(), 1);
    EXPECT_EQ(mapa.Mesa.Valor(0, "TOTAL").toString(), "10,00"); // without additions
    EXPECT_EQ(mapa.Comanda.rowCount(), 1);
    ASSERT_EQ(mapa.Cardapio.rowCount(), 1);
    EXPECT_EQ(mapa.Cardapio.Valor(0, "VALOR").toString(), "10,00");
    EXPECT_EQ(TFrmConsMesa::Rodape(1), "1 - Registros Encontrados...");

    ambiente.interacao.respostas = {true};
    mapa.Aba = TFrmConsMesa::AbaCardapio;
    mapa.LinhaAtual = 0;
    // Delete on the menu tab asks for confirmation, then removes that table's lines from the
    // database and the row from the grid.
    mapa.TeclaPressionada(Qt::Key_Delete, {});
    EXPECT_EQ(ambiente.interacao.janelas.back().mensagem,
              "Deseja realmente Excluir esta comanda do Cardapio Digital ?");
    EXPECT_EQ(mapa.Cardapio.rowCount(), 0);
    EXPECT_EQ(Valor("SELECT COUNT(*) FROM TBCOMANDA_DETALHE WHERE MESA=9").toInt(), 0);

    // Choosing a row on the table tab records its table number and closes the screen with mrOk.
    mapa.Escolhe(TFrmConsMesa::AbaMesa, 0);
    EXPECT_EQ(mapa.MesaEscolhida, 2);
    EXPECT_EQ(mapa.ModalResult(), Tela::mrOk);
}

TEST_F(MapaMesas, SaboresMontamTextoEPreco) {
    ambiente.Executa(
        b(), "INSERT INTO TBOPCOES (CODPRODUTO, DESCRICAO, VALOR, MPIZZA) VALUES ('P', 'A', 30, 'SIM')");
    ambiente.Executa(
        b(), "INSERT INTO TBOPCOES (CODPRODUTO, DESCRICAO, VALOR, MPIZZA) VALUES ('P', 'B', 40, 'SIM')");
    ambiente.Executa(
        b(), "INSERT INTO TBOPCOES (CODPRODUTO, DESCRICAO, VALOR, MPIZZA) VALUES ('P', 'C', 35, 'SIM')");
    // BORDA has MPIZZA "NAO", so only A, B and C are offered as flavours.
    ambiente.Executa(
        b(), "INSERT INTO TBOPCOES (CODPRODUTO, DESCRICAO, VALOR, MPIZZA) VALUES ('P', 'BORDA', 5, 'NAO')");
    struct Caso {
        int n;
        bool maior;
        QList<int> marcados;
        bool ok;
        QString texto;
        double preco;
    } casos[] = {{2, true, {0, 1}, true, "Meia A / Meia B", 40},
                 {2, false, {0, 1}, true, "Meia A / Meia B", 35},
                 {3, true, {0, 1, 2}, true, "Meia Meia A / Meia B / Meia C", 40},
                 {2, true, {0, 1, 2}, false, "", 0},
                 {2, true, {1}, false, "", 0}};
    for (const Caso& c : casos) {
        TFrmSabores sabores("P", c.n, c.maior);
        sabores.FormShow();
        ASSERT_EQ(sabores.Sabores.size(), 3);
        for (int i : c.marcados)
            sabores.Alterna(i);
        sabores.Novo();
        EXPECT_EQ(sabores.ModalResult() == Tela::mrOk, c.ok) << c.texto.toStdString();
        EXPECT_EQ(sabores.Texto, c.texto);
        EXPECT_DOUBLE_EQ(sabores.Preco, c.preco);
    }
    // The last two messages come from the two refused cases, in order: too many flavours, then too
    // few.
    EXPECT_EQ(ambiente.interacao.Mensagens().mid(ambiente.interacao.Mensagens().size() - 2),
              (QStringList{"É permitido apenas 2 sabores, ajuste para poder continuar",
                           "É necessário ter 2 sabores selecionados"}));
}

} // namespace
