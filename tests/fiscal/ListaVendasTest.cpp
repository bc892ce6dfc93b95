#include "VendasCaixa.h"

#include "InteracaoRoteirizada.h"
#include "checkout/ComandosCaixa.h"
#include "checkout/TFSenhaDiaria.h"
#include "config/TFDataModule.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/TFListaVendas.h"
#include "persistence/TSessaoUsuario.h"
#include "platform/sat/SAT.h"

#include <QClipboard>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QTemporaryDir>

namespace {

using L = TFListaVendas;

const QDateTime Hoje(QDate(2026, 3, 5), QTime(10, 30));
const QDateTime Ontem(QDate(2026, 3, 4), QTime(18, 0));

class ListaVendas : public VendasCaixa {
protected:
    void SetUp() override {
        VendasCaixa::SetUp();
        lista = std::make_unique<TFListaVendas>(caixa.get());
    }
    // The CFE column of the rows listed for a filter and a search text.
    QList<int> Lista(L::Filtro filtro, const QString& texto = {}, L::Pesquisa pesquisa = L::PesquisaCFe) {
        lista->TextoPesquisa = texto;
        lista->DefinePesquisa(pesquisa);
        lista->DefineFiltro(filtro);
        QList<int> numeros;
        for (int i = 0; i < lista->Vendas.rowCount(); ++i)
            numeros << lista->Vendas.Valor(i, "CFE").toInt();
        return numeros;
    }
    void Seleciona(int cfe) {
        for (int i = 0; i < lista->Vendas.rowCount(); ++i)
            if (lista->Vendas.Valor(i, "CFE").toInt() == cfe)
                lista->LinhaSelecionada = i;
    }

    std::unique_ptr<TFListaVendas> lista;
};

// Filters, dates and search: the issue time lies inside the end day; "Rejeitados" and
// "Contingência" list every such sale whatever the dates; a search text ignores the dates and
// matches anywhere in the 9-digit number.
TEST_F(ListaVendas, FiltrosDatasEPesquisa) {
    Linha("000000011", 3, "NAO", Hoje, 10, 11);
    Linha("000000012", 3, {}, Ontem, 20, 12, "77");
    Linha("000000013", 1, "NAO", Hoje, 30, 13);
    Linha("000000014", 0, {}, Ontem.addDays(-30), 40);
    Linha("000000015", 3, "SIM", Ontem.addDays(-30), 50, 15);
    lista->FormShow();

    EXPECT_EQ(Lista(L::Emitidas), QList<int>({11}));
    EXPECT_EQ(Lista(L::Canceladas), QList<int>({13}));
    EXPECT_EQ(Lista(L::Rejeitados), QList<int>({14})); // CFE 0: the numeric code is shown
    EXPECT_EQ(Lista(L::Contingencia), QList<int>({15}));
    EXPECT_EQ(lista->labelRegistros, "1 - Registros Localizados...");
    EXPECT_EQ(Lista(L::Emitidas, "12"), QList<int>({12}));
    EXPECT_EQ(Lista(L::Emitidas, "0000000"), QList<int>({12, 11}));
    EXPECT_EQ(Lista(L::Emitidas, "77", L::PesquisaDAV), QList<int>({12}));
    lista->DataInicial = Ontem.date();
    EXPECT_EQ(Lista(L::Emitidas), QList<int>({12, 11}));
    EXPECT_EQ(lista->labelTotal, "Total:  30,00");
}

// The search text is a value, never a piece of the statement.
TEST_F(ListaVendas, TextoDePesquisaNaoAlteraAConsulta) {
    Linha("000000011", 3, "NAO", Hoje, 10, 11);
    lista->FormShow();
    for (const QString& texto :
         {QString("1' OR '1'='1"), QString("%'--"), QString("'); DELETE FROM NFE_CABECALHO;--")})
        EXPECT_TRUE(Lista(L::Emitidas, texto).isEmpty()) << texto.toStdString();
    EXPECT_EQ(ambiente.interacao.janelas.size(), 0u) << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM NFE_CABECALHO"), 1);
}

// A header total of 0 shows the sum of the sale's items; a sale without customer is
// "CONSUMIDOR FINAL".
TEST_F(ListaVendas, ValorDaVendaSemTotalEhASomaDosItens) {
    const int id = Linha("000000021", 0, {}, Hoje, 0);
    for (const auto& [gtin, valor] : {qMakePair(QString("101"), 12.5), qMakePair(QString("102"), 7.25)})
        ambiente.Executa(ambiente.Local(),
                         "INSERT INTO NFE_DETALHE (ID_NFE_CABECALHO, GTIN, VALOR_TOTAL) VALUES (?, ?, ?)",
                         {id, gtin, valor});
    lista->FormShow();
    Lista(L::Rejeitados);
    ASSERT_EQ(lista->Vendas.rowCount(), 1);
    EXPECT_DOUBLE_EQ(lista->Vendas.Valor(0, "VALOR").toDouble(), 19.75);
    EXPECT_EQ(lista->Vendas.Valor(0, "RAZAOSOCIAL").toString(), "CONSUMIDOR FINAL");
    EXPECT_EQ(lista->labelTotal, "Total:  19,75");
}

TEST_F(ListaVendas, VisibilidadeDoMenuPorFiltro) {
    lista->FormShow();
    // Reimprimir, Cancelar, Visualizar, Todas contingência, Todas rejeitadas, Promissória,
    // Consultar XML, Reintegrar, Validar, Exportar, Copiar chave
    const QList<QPair<L::Filtro, QList<bool>>> casos = {
        {L::Emitidas, {1, 1, 1, 0, 0, 1, 1, 1, 0, 1, 1}},
        {L::Canceladas, {1, 0, 1, 0, 0, 1, 0, 0, 0, 1, 1}},
        {L::Rejeitados, {0, 0, 0, 0, 1, 0, 0, 0, 0, 0, 1}},
        {L::Contingencia, {0, 0, 0, 1, 0, 0, 0, 0, 0, 0, 1}},
        {L::Inutilizadas, {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1}}, // the rest as the last filter left them
    };
    for (const auto& [filtro, esperado] : casos) {
        lista->DefineFiltro(filtro);
        EXPECT_EQ(lista->MenuVisivel(), esperado) << filtro;
        EXPECT_EQ(lista->TransmitirHabilitado, filtro == L::Contingencia);
    }
    Configura("APLICACAO", "NFCE");
    GetEmissorFiscal().ConfiguraSAT();
    lista->DefineFiltro(L::Emitidas);
    EXPECT_TRUE(lista->MenuVisivel()[L::Validar]);
}

// Double-click: nothing in "Emitidas"; in "Rejeitados" the sale is chosen and the list closes;
// in "Contingência" a notice and the focus back in the search box.
TEST_F(ListaVendas, DuploCliquePorFiltro) {
    Linha("000000031", 3, "NAO", Hoje, 10, 31);
    const int rejeitada = Linha("000000032", 0, {}, Hoje, 10);
    Linha("000000033", 3, "SIM", Hoje, 10, 33);
    lista->FormShow();

    lista->DuploClique();
    EXPECT_EQ(lista->ModalResult(), Tela::mrNone);
    Lista(L::Contingencia);
    lista->DuploClique();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Não existem registros selecionados.");
    EXPECT_EQ(lista->Foco(), "editPesquisa");
    EXPECT_EQ(lista->ModalResult(), Tela::mrNone);
    Lista(L::Rejeitados);
    lista->DuploClique();
    EXPECT_EQ(lista->ModalResult(), Tela::mrOk);
    EXPECT_TRUE(FDataModule().ConfirmouOK);
    EXPECT_EQ(FDataModule().idVendax, rejeitada);
}

// Voiding a number: not a number, or above the current one, is refused before SEFAZ is asked.
TEST_F(ListaVendas, InutilizacaoRecusaNumeroInvalidoOuAcimaDoAtual) {
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_NUMERO SET NUMERO=40");
    lista->FormShow();
    const QList<QPair<QString, QString>> casos = {
        {"41", "Número da Inutilização não pode ser maior que o número de cupom atual."},
        {"12a", "Número da Inutilização inválido: informe apenas os dígitos do número."},
        {"-3", "Número da Inutilização inválido: informe apenas os dígitos do número."},
    };
    for (const auto& [texto, mensagem] : casos) {
        ambiente.interacao.textos = {texto};
        lista->InutilizarCFe();
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), mensagem) << texto.toStdString();
    }
    EXPECT_EQ(Conta("SELECT COUNT(*) FROM TBINUTILIZADOS"), 0);
}

TEST_F(ListaVendas, ConsultarXMLComSenhaErradaNadaMuda) {
    Linha("000000041", 3, "NAO", Hoje, 10, 41);
    lista->FormShow();
    FDataModule().SenhaADM = "ABC123";
    ambiente.interacao.telas["TFSenhaDiaria"] = [](QObject& tela) {
        static_cast<TFSenhaDiaria&>(tela).DefineSenha("abc999");
        return int(Tela::mrOk);
    };
    lista->ExecutaEntrada(L::ConsultarXML);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Senha diária informada errada");
    EXPECT_TRUE(ambiente.interacao.janelas.back().destaque);
}

// Smaller actions on the selected row: queued again for the back office, key on the clipboard.
TEST_F(ListaVendas, ReintegrarECopiarChave) {
    const int id = Linha("000000051", 3, "NAO", Hoje, 10, 51);
    ambiente.Executa(ambiente.Local(), "UPDATE NFE_CABECALHO SET INTEGRA=1 WHERE ID=?", {id});
    lista->FormShow();
    lista->ExecutaEntrada(L::ReintegrarCupom);
    EXPECT_EQ(Conta("SELECT INTEGRA FROM NFE_CABECALHO WHERE ID=?", {id}), 0);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Venda Enviada ao ADM com sucesso");
    lista->ExecutaEntrada(L::CopiarChave);
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QString("CFe%1").arg(51, 44, 10, QChar('0')));
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Chave copiada para area de transferencia");
}

// Issued, cancelled from the list, then found under "Canceladas" and reprinted with the
// cancellation receipt; the files of both documents are exported.
TEST_F(ListaVendas, CancelaReimprimeEExportaCFe) {
    PreparaSAT();
    const int id = VendaEmitida();
    const int nCFe = Sat().CFe.ide.nCFe;
    lista->FormShow();
    ASSERT_EQ(Lista(L::Emitidas), QList<int>({nCFe}));
    lista->ExecutaEntrada(L::Cancelar);
    ASSERT_EQ(Conta("SELECT STATUS_NOTA FROM NFE_CABECALHO WHERE ID=?", {id}), 1)
        << ambiente.interacao.UltimaMensagem().toStdString();
    EXPECT_TRUE(lista->Vendas.rowCount() == 0); // refreshed

    ASSERT_EQ(Lista(L::Canceladas), QList<int>({nCFe}));
    QFile::remove(ArquivoImpressora());
    lista->ExecutaEntrada(L::Reimprimir);
    EXPECT_TRUE(Impresso().contains("CANCELAMENTO")) << ambiente.interacao.UltimaMensagem().toStdString();

    QTemporaryDir destino;
    ambiente.interacao.arquivos = {destino.path()};
    lista->ExecutaEntrada(L::ExportarXML);
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "XML(s) Exportado(s) com Sucesso...");
    const QStringList arquivos = QDir(destino.path()).entryList(QDir::Files);
    EXPECT_EQ(arquivos.size(), 1) << arquivos.join(",").toStdString(); // only the cancellation
    EXPECT_TRUE(arquivos.value(0).startsWith("ADCCFe"));
}

// An MF-e checkout stores CF-e: the list reprints them as CF-e.
TEST_F(ListaVendas, MFeUsaOsRamosDoCFe) {
    PreparaSAT();
    VendaEmitida();
    Configura("APLICACAO", "MFE");
    lista->FormShow();
    QFile::remove(ArquivoImpressora());
    lista->ExecutaEntrada(L::Reimprimir);
    EXPECT_FALSE(ambiente.interacao.Mensagens().join("|").contains("não está instalado"));
    EXPECT_TRUE(Impresso().contains("Extrato")) << ambiente.interacao.Mensagens().join(" | ").toStdString();
}

TEST_F(ListaVendas, RelatorioVazioAvisa) {
    lista->FormShow();
    lista->Relatorio();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(), "Sem Registros para visualização");
}

TEST_F(ListaVendas, RelatorioDaListaAbreAPrevia) {
    Linha("000000061", 3, "NAO", Hoje, 10, 61);
    lista->FormShow();
    bool aberta = false;
    ambiente.interacao.telas["Relatorio::Visualizacao"] = [&](QObject&) {
        aberta = true;
        return int(Tela::mrOk);
    };
    lista->Relatorio();
    EXPECT_TRUE(aberta) << ambiente.interacao.UltimaMensagem().toStdString();
}

} // namespace

namespace {

// "Transmitir contingências" closes the list; the sender runs on closing and opens the list again.
TEST_F(ListaVendas, TransmitirContingenciasEnviaAoFecharEReabre) {
    lista->FormShow();
    lista->TransmitirContingencias(); // disabled outside "Contingência"
    EXPECT_EQ(lista->ModalResult(), Tela::mrNone);
    lista->DefineFiltro(L::Contingencia);
    lista->TransmitirContingencias();
    EXPECT_EQ(lista->ModalResult(), Tela::mrOk);
    EXPECT_TRUE(FDataModule().EnviaContingencias);
    ambiente.interacao.telas["TFListaVendas"] = [](QObject&) { return int(Tela::mrCancel); };

    lista->FormClose();

    EXPECT_EQ(ambiente.interacao.telasAbertas, QStringList({"TFListaVendas"}));
    EXPECT_FALSE(FDataModule().EnviaContingencias);
    EXPECT_FALSE(GetEmissorFiscal().EnviaContingencias);
    EXPECT_TRUE(caixa->Comandos().TimerIntegracaoAtivo());
    EXPECT_EQ(caixa->Comandos().SegundosIntegracao(), 30);
}

} // namespace
