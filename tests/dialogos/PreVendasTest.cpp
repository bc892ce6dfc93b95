/*
 * Exercises the pre-sale dialogs against a demo database seeded with four pre-sale headers.
 * TFrmCarregaVendas lists the day's pending rows and groups the marked ones. TFrmF3Dav lists them
 * and returns a typed or picked number. TFrmOperacoes opens either dialog from F1 or F2 and copies
 * what it returns. Menu tests replace each modal run with a callback stored in
 * ambiente.interacao.telas under the dialog's class name; the callback drives the dialog and
 * returns its modal result. Situacoes reads the statuses back to show that nothing was altered.
 */
#include "AmbienteTeste.h"
#include "checkout/dialogos/ApoioDialogos.h"
#include "checkout/dialogos/TFrmCarregaVendas.h"
#include "checkout/dialogos/TFrmF3Dav.h"
#include "checkout/dialogos/TFrmOperacoes.h"
#include "persistence/TSessaoUsuario.h"

#include <gtest/gtest.h>

namespace {

// Pending pre-sales around the test clock's day (5 March 2026): two today, one
// already issued today, one pending yesterday.
class PreVendas : public TesteComDemo {
protected:
    // Inserts go to the Balcao database with bound parameters; only the status ('P' pending, 'E'
    // issued) and the date decide which rows the dialogs list.
    void SetUp() override {
        const char* insere =
            "INSERT INTO PRE_VENDA_CABECALHO (ID, DATA_PV, SITUACAO, VALOR, DESCONTO, ACRESCIMO, "
            "NOME_DESTINATARIO, FPGTO) VALUES (?, ?, ?, ?, ?, ?, ?, ?)";
        const QDate hoje(2026, 3, 5);
        // 1001 has VALOR 100, DESCONTO 10 and ACRESCIMO 2.5, so its net value in the batch grid is
        // 100 - 10 + 2.5 = 92.50. FPGTO 1 is shown as DINHEIRO, and 1002's FPGTO 17 is what the
        // PIX filter keeps.
        ambiente.Executa(ambiente.Balcao(), insere, {1001, hoje, "P", 100.0, 10.0, 2.5, "ANA", 1});
        ambiente.Executa(ambiente.Balcao(), insere, {1002, hoje, "P", 30.0, 0.0, 0.0, "BRUNO", 17});
        ambiente.Executa(ambiente.Balcao(), insere, {1003, hoje, "E", 50.0, 0.0, 0.0, "CARLA", 1});
        ambiente.Executa(ambiente.Balcao(), insere,
                         {1004, hoje.addDays(-1), "P", 20.0, 0.0, 0.0, "DIEGO", 1});
    }
    // Reads the DAV column in display order, so a comparison checks both which rows are listed and
    // their order.
    static QList<int> Numeros(const GradePesquisa& grade) {
        QList<int> numeros;
        for (int i = 0; i < grade.rowCount(); ++i)
            numeros << grade.Valor(i, "DAV").toInt();
        return numeros;
    }
    // Concatenates the status letters of 1001 to 1004 in id order. The seed gives "PPEP", so any
    // other result means a dialog changed a header.
    QString Situacoes() const {
        QString situacoes;
        for (int id = 1001; id <= 1004; ++id)
            situacoes +=
                ambiente.Valor(ambiente.Balcao(), "SELECT SITUACAO FROM PRE_VENDA_CABECALHO WHERE ID=?", {id})
                    .toString();
        return situacoes;
    }
};

} // namespace

TEST_F(PreVendas, LoteListaAsPendentesDoDiaComValorLiquido) {
    TFrmCarregaVendas lote;
    // Before FormShow nothing is loaded and the counter reads zero.
    EXPECT_EQ(lote.PanelRegistros, "0 - Registros");
    // FormShow sets both dates to the test clock's day and loads that day's pending rows; 1003 is
    // issued and 1004 is from yesterday, so neither appears.
    lote.FormShow();
    EXPECT_EQ(lote.DataInicial(), QDate(2026, 3, 5));
    EXPECT_EQ(lote.DataFinal(), QDate(2026, 3, 5));
    EXPECT_EQ(Numeros(lote.cdsDAV), (QList<int>{1002, 1001})); // same day: higher number first
    EXPECT_EQ(lote.PanelRegistros, "2 - Registros Encontrados...");
    EXPECT_EQ(lote.Foco(), "FiltroForma");
    EXPECT_EQ(lote.FiltroFormas.first(), "TODAS");
    EXPECT_TRUE(lote.FiltroFormas.contains("PIX"));
    // Row 1 is 1001: its net value 92.50 is formatted with a decimal comma, and its payment form
    // is resolved to a description and a type.
    const int valor = lote.cdsDAV.IndiceColuna("VALOR");
    EXPECT_EQ(lote.cdsDAV.data(lote.cdsDAV.index(1, valor)).toString(), "92,50");
    EXPECT_EQ(lote.cdsDAV.Valor(1, "DESCFORMA").toString(), "DINHEIRO");
    EXPECT_EQ(lote.cdsDAV.Valor(1, "TPFORMA").toString(), "1");

    // Here the reload is triggered by leaving the final date, and it now includes yesterday's
    // 1004.
    lote.DefineDataInicial(QDate(2026, 3, 4));
    lote.SaiDataFinal();
    EXPECT_EQ(Numeros(lote.cdsDAV), (QList<int>{1004, 1002, 1001}));
}

TEST_F(PreVendas, LoteFiltraPorFormaEMarcaNaOrdemDaLista) {
    TFrmCarregaVendas lote;
    lote.FormShow();
    // Row 1 is 1001; the mark is exposed as the SEL column's check state.
    lote.AlternaSelecao(1); // 1001
    const int sel = lote.cdsDAV.IndiceColuna("SEL");
    EXPECT_EQ(lote.cdsDAV.data(lote.cdsDAV.index(1, sel), Qt::CheckStateRole).toInt(), Qt::Checked);

    // The PIX filter leaves only 1002, now at row 0, which is toggled next.
    lote.DefineFiltroForma(int(lote.FiltroFormas.indexOf("PIX")));
    EXPECT_EQ(Numeros(lote.cdsDAV), (QList<int>{1002}));
    lote.AlternaSelecao(0);
    // Index 0 is TODAS, which restores the full list with 1001 back at row 1.
    lote.DefineFiltroForma(0);
    EXPECT_EQ(lote.cdsDAV.Valor(1, "SEL").toString(), "S"); // kept across the filter

    // MenuAberto is set first so the test can see that closing resets it.
    GetSessao().MenuAberto = snSim;
    // F12 confirms; the grouped ids follow the grid order (1002 then 1001), not the order of
    // marking.
    lote.TeclaPressionada(Qt::Key_F12, Qt::NoModifier);
    EXPECT_EQ(lote.ModalResult(), Tela::mrOk);
    EXPECT_EQ(lote.PreVendasAgrupadas, (QList<int>{1002, 1001}));
    EXPECT_EQ(GetSessao().MenuAberto, snNao);
}

TEST_F(PreVendas, LoteMarcarTodosEDesmarcar) {
    TFrmCarregaVendas lote;
    lote.FormShow();
    // Marking all and then unmarking all leaves nothing marked, so only 1002, toggled afterwards
    // at row 0, is grouped.
    lote.DefineMarcaTodos(true);
    lote.DefineMarcaTodos(false);
    lote.AlternaSelecao(0);
    lote.Confirma();
    EXPECT_EQ(lote.PreVendasAgrupadas, (QList<int>{1002}));
}

TEST_F(PreVendas, LoteSemLinhasNaoFechaEEscFechaSemCarregar) {
    // Every header becomes issued, so the grid opens empty.
    ambiente.Executa(ambiente.Balcao(), "UPDATE PRE_VENDA_CABECALHO SET SITUACAO='E'");
    TFrmCarregaVendas lote;
    lote.FormShow();
    // Confirming an empty grid leaves the dialog open.
    lote.Confirma();
    EXPECT_EQ(lote.ModalResult(), Tela::mrNone);
    GetSessao().MenuAberto = snSim;
    // Esc cancels, groups nothing and also resets MenuAberto to snNao.
    lote.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(lote.ModalResult(), Tela::mrCancel);
    EXPECT_TRUE(lote.PreVendasAgrupadas.isEmpty());
    EXPECT_EQ(GetSessao().MenuAberto, snNao);
}

TEST_F(PreVendas, ListaDoDiaCopiaONumeroDaLinha) {
    TFrmF3Dav lista;
    lista.FormShow();
    EXPECT_EQ(Numeros(lista.Grade), (QList<int>{1002, 1001})); // not yesterday's, not the issued one
    EXPECT_EQ(lista.PanelRegistros, "2 - Registros Encontrados...");
    EXPECT_EQ(lista.Foco(), "NumeroDAV");
    // Moving the current row copies that row's number into the NumeroDAV field.
    lista.DefineLinhaAtual(1);
    EXPECT_EQ(lista.NumeroDAV(), "1001");
    // Return loads the number in the field, closes with mrOk and publishes it in DAV.
    lista.TeclaPressionada(Qt::Key_Return, Qt::NoModifier);
    EXPECT_EQ(lista.ModalResult(), Tela::mrOk);
    EXPECT_EQ(lista.DAV, "1001");
}

TEST_F(PreVendas, ListaRecusaNumeroVazioOuComLixo) {
    TFrmF3Dav lista;
    lista.FormShow();
    // With the field empty, Carrega opens a warning window instead of closing.
    lista.Carrega();
    EXPECT_EQ(ambiente.interacao.UltimaMensagem(),
              "É necessário informar um número de DAV para utilizar esta funão");
    EXPECT_EQ(ambiente.interacao.janelas.back().titulo, "Aviso dos sistema");
    // Each text mixes a valid number with junk, an empty piece, an inner space or quotes. All are
    // refused with MensagemDAVInvalido and the dialog stays open.
    for (const char* texto : {"1001|x|1002", "1001||1002", "1001|", "10 01", "1001' OR '1'='1"}) {
        lista.DefineNumeroDAV(texto);
        lista.Carrega();
        EXPECT_EQ(lista.ModalResult(), Tela::mrNone) << texto;
        EXPECT_EQ(ambiente.interacao.UltimaMensagem(), QString(MensagemDAVInvalido)) << texto;
    }
    // None of the refused texts changed any header's status.
    EXPECT_EQ(Situacoes(), "PPEP");

    // Surrounding spaces are dropped and DAV holds the normalized pipe-joined list.
    lista.DefineNumeroDAV(" 1001 | 1002 ");
    lista.Carrega();
    EXPECT_EQ(lista.DAV, "1001|1002");
}

TEST_F(PreVendas, MenuOperacoesCarregaPreVenda) {
    // The callback runs in place of TFrmF3Dav's modal window. It receives the dialog already
    // filled with the two pending rows, loads 1002 and hands the modal result back to the menu.
    ambiente.interacao.telas["TFrmF3Dav"] = [](QObject& tela) {
        auto& lista = static_cast<TFrmF3Dav&>(tela);
        EXPECT_EQ(lista.Grade.rowCount(), 2); // shown already filled
        lista.DefineNumeroDAV("1002");
        lista.Carrega();
        return lista.ModalResult();
    };
    TFrmOperacoes menu;
    // F1 opens the single pre-sale list. Its DAV becomes the menu's DAVs, and no batch is
    // recorded.
    menu.TeclaPressionada(Qt::Key_F1, Qt::NoModifier);
    EXPECT_EQ(menu.ModalResult(), Tela::mrOk);
    EXPECT_EQ(menu.DAVs, "1002");
    EXPECT_TRUE(menu.PreVendasAgrupadas.isEmpty());
}

TEST_F(PreVendas, MenuOperacoesCarregaLote) {
    ambiente.interacao.telas["TFrmCarregaVendas"] = [](QObject& tela) {
        auto& lote = static_cast<TFrmCarregaVendas&>(tela);
        lote.DefineMarcaTodos(true);
        lote.Confirma();
        return lote.ModalResult();
    };
    TFrmOperacoes menu;
    // F2 opens the batch dialog. The menu keeps both the grouped ids and their pipe-joined text.
    menu.TeclaPressionada(Qt::Key_F2, Qt::NoModifier);
    EXPECT_EQ(menu.ModalResult(), Tela::mrOk);
    EXPECT_EQ(menu.DAVs, "1002|1001");
    EXPECT_EQ(menu.PreVendasAgrupadas, (QList<int>{1002, 1001}));
}

TEST_F(PreVendas, MenuOperacoesCanceladoNaoCarregaNada) {
    ambiente.interacao.telas["TFrmF3Dav"] = [](QObject& tela) {
        static_cast<TFrmF3Dav&>(tela).Cancela();
        return int(Tela::mrCancel);
    };
    TFrmOperacoes menu;
    // A cancelled list still closes the menu with mrCancel, but DAVs stays empty.
    menu.CarregarPreVenda();
    EXPECT_EQ(menu.ModalResult(), Tela::mrCancel); // the menu closes anyway
    EXPECT_TRUE(menu.DAVs.isEmpty());

    TFrmOperacoes outro;
    // Esc on the menu cancels without opening either dialog, and no status changed.
    outro.TeclaPressionada(Qt::Key_Escape, Qt::NoModifier);
    EXPECT_EQ(outro.ModalResult(), Tela::mrCancel);
    EXPECT_EQ(Situacoes(), "PPEP");
}
