// The screens fit the screen they are shown on, from 1024×768 up, also after items are
// added: nothing off-screen, no control squeezed below its own minimum. ctest runs this
// program on offscreen screens of several sizes; PDV_TELA names the size ("1366x768").
#include "checkout/VendaComum.h" // first: see there

#include "AmbienteTeste.h"
#include "checkout/TFCaixa.h"
#include "fiscal/TFListaVendas.h"
#include "gui/checkout/CaixaView.h"
#include "gui/fiscal/ListaVendasView.h"
#include "gui/payment/EfetuaPagamentoView.h"
#include "gui/tables/AdiantamentoView.h"
#include "gui/tables/AdicionaItemView.h"
#include "gui/tables/ConsMesaView.h"
#include "gui/tables/MapaMesasView.h"
#include "gui/tables/TouchView.h"
#include "payment/TFEfetuaPagamento.h"
#include "tables/TFrmAdiantamento.h"
#include "tables/TFrmConsMesa.h"
#include "tables/TFrmMesas.h"
#include "tables/TFrmTouch.h"

#include <QApplication>
#include <QFile>
#include <QHeaderView>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QTableView>
#include <gtest/gtest.h>

namespace {

QSize TelaPedida() {
    const QStringList partes = qEnvironmentVariable("PDV_TELA").split('x');
    return partes.size() == 2 ? QSize(partes[0].toInt(), partes[1].toInt()) : QSize();
}

// Every visible control lies inside the window and has at least the size it needs.
void ConfereControles(QWidget& janela) {
    const QRect area = janela.rect();
    for (QWidget* controle : janela.findChildren<QWidget*>()) {
        if (!controle->isVisibleTo(&janela) || controle->isWindow() || controle->size().isEmpty())
            continue;
        const QRect onde(controle->mapTo(&janela, QPoint(0, 0)), controle->size());
        const QString nome =
            controle->objectName().isEmpty() ? controle->metaObject()->className() : controle->objectName();
        EXPECT_TRUE(area.contains(onde)) << nome.toStdString() << " fora da janela";
        if (qobject_cast<QPushButton*>(controle) || qobject_cast<QLineEdit*>(controle)) {
            // what the control asks for (its hint, or its minimum where that is smaller)
            const QSize minimo = controle->minimumSizeHint().boundedTo(controle->sizeHint());
            EXPECT_GE(controle->width(), minimo.width()) << nome.toStdString() << " cortado";
            EXPECT_GE(controle->height(), minimo.height()) << nome.toStdString() << " cortado";
        }
    }
}

class GeometriaTela : public TesteComDemo {
protected:
    void SetUp() override {
        qunsetenv("PDV_JANELA");
        tamanho = TelaPedida();
        if (!tamanho.isValid())
            GTEST_SKIP() << "sem PDV_TELA: o ctest roda este teste numa tela de tamanho conhecido";
        ASSERT_EQ(QGuiApplication::primaryScreen()->geometry().size(), tamanho);
        QFile estilo(":/recursos/estilos/AmethystKamri.qss");
        ASSERT_TRUE(estilo.open(QIODevice::ReadOnly));
        qApp->setStyleSheet(QString::fromUtf8(estilo.readAll()));
        GetSessao().Camadas = 2;
        ambiente.Executa(
            ambiente.Local(),
            "INSERT INTO NFCE_MOVIMENTO (ID, ID_NFCE_CAIXA, ID_NFCE_OPERADOR, ID_NFCE_TURNO, ID_EMPRESA, "
            "DATA_ABERTURA, HORA_ABERTURA, STATUS_MOVIMENTO) VALUES (1, 1, 2, 1, 1, '2026-03-05', "
            "'08:00:00', 'A')");
        GetSessao().PopulaObjetosPrincipais();
        GetSessao().StatusCaixa = scAberto;
        caixa.TelaPadrao();
    }
    void TearDown() override {
        qApp->setStyleSheet({});
        qunsetenv("PDV_JANELA");
    }

    void Vende(const QString& codigo) {
        caixa.editCodigo = codigo;
        caixa.ConfirmaCodigo();
    }

    // The sale screen with a sale of several items, a long name on the status line and
    // in the footer, as a day at the counter leaves it.
    void PreencheVenda() {
        for (const char* codigo : {"7899912340013", "2*204", "201", "401", "101", "7899912340013"})
            Vende(codigo);
        ASSERT_EQ(caixa.cdsProd.rowCount(), 6);
        caixa.labelIntegracao = "Integração com a retaguarda não instalada nesta versão.";
        caixa.labelData = "quarta-feira, 30 de setembro de 2026 ";
        caixa.labelDataComemorativa = "Dia Internacional da Tradução e do Tradutor";
        caixa.LabelCliente = "COMERCIAL DE ALIMENTOS E BEBIDAS DO NORTE LTDA - 12345678000195";
        emit caixa.Alterada();
    }

    QSize tamanho;
    TFCaixa caixa;
};

TEST_F(GeometriaTela, TelaDeVendaCheiaCabeNaTela) {
    CaixaView janela(caixa);
    janela.show();
    PreencheVenda();
    QApplication::processEvents();
    EXPECT_EQ(janela.frameGeometry(), QGuiApplication::primaryScreen()->geometry());
    EXPECT_LE(janela.minimumSizeHint().height(), tamanho.height());
    EXPECT_LE(janela.minimumSizeHint().width(), tamanho.width());
    ConfereControles(janela);
    // every column of the item list in view, without scrolling sideways
    auto* lista = janela.findChild<QTableView*>("gridItens");
    const QHeaderView* colunas = lista->horizontalHeader();
    EXPECT_LE(colunas->length(), lista->viewport()->width());
    for (int coluna : {TItensVenda::DESCRICAO, TItensVenda::TOTAL})
        EXPECT_GE(colunas->sectionSize(coluna), colunas->sectionSizeHint(coluna) / 2) << coluna;
    janela.grab().save(
        QDir::temp().filePath(QString("pdv-caixa-%1.png").arg(qEnvironmentVariable("PDV_TELA"))));
}

TEST_F(GeometriaTela, JanelaCabeNaTela) {
    qputenv("PDV_JANELA", "1");
    CaixaView janela(caixa);
    janela.show();
    PreencheVenda();
    QApplication::processEvents();
    const QRect livre = QGuiApplication::primaryScreen()->availableGeometry();
    EXPECT_TRUE(livre.contains(janela.frameGeometry()))
        << janela.frameGeometry().width() << "x" << janela.frameGeometry().height();
    ConfereControles(janela);
}

TEST_F(GeometriaTela, PagamentoCabeNaTela) {
    Vende("201");
    TFEfetuaPagamento pagamento(&caixa);
    pagamento.FormShow();
    EfetuaPagamentoView janela(pagamento);
    janela.show();
    QApplication::processEvents();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(janela.frameGeometry()));
    ConfereControles(janela);
}

// The tables' screens with the demo's open tables: the map, the order screens (keyboard
// with the note editor shown, touch with a group of many products), the general map and
// the advances.
TEST_F(GeometriaTela, TelasDasMesasCabemNaTela) {
    const auto confere = [](QDialog& janela, const char* nome) {
        SCOPED_TRACE(nome);
        janela.show();
        QApplication::processEvents();
        EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(janela.frameGeometry()))
            << janela.frameGeometry().width() << "x" << janela.frameGeometry().height();
        ConfereControles(janela);
        // the open lines are read without scrolling sideways
        for (auto* grade : janela.findChildren<QTableView*>("GradeItens"))
            EXPECT_LE(grade->horizontalHeader()->length(), grade->viewport()->width())
                << "a grade de itens rola para o lado";
        janela.grab().save(
            QDir::temp().filePath(QString("pdv-%1-%2.png").arg(nome, qEnvironmentVariable("PDV_TELA"))));
        janela.hide();
    };
    TFrmMesas mapa;
    MapaMesasView janelaMapa(mapa);
    janelaMapa.show();
    QApplication::processEvents();
    mapa.Temporizador.stop();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->geometry().contains(janelaMapa.frameGeometry()));
    janelaMapa.hide();

    TFrmAdicionaItem pedido(3);
    pedido.FormShow();
    pedido.LinhaAtual = 0;
    pedido.InserirDetalhes();
    AdicionaItemView janelaPedido(pedido);
    confere(janelaPedido, "pedido");

    TFrmTouch touch(3);
    touch.FormShow();
    for (int i = 0; i < touch.Grupos.size(); ++i)
        if (touch.Grupos[i].descricao == "PIZZAS")
            touch.EscolheGrupo(i);
    TouchView janelaTouch(touch);
    confere(janelaTouch, "touch");

    TFrmConsMesa geral;
    geral.FormShow();
    ConsMesaView janelaGeral(geral);
    confere(janelaGeral, "mapa-geral");

    TFrmAdiantamento adiantamento(3);
    adiantamento.FormShow();
    AdiantamentoView janelaAdiantamento(adiantamento);
    confere(janelaAdiantamento, "adiantamento");
}

// The sales list with the day's sales of the demo store.
TEST_F(GeometriaTela, ListaDeVendasCabeNaTela) {
    Vende("201");
    TFListaVendas lista(&caixa);
    lista.FormShow();
    ListaVendasView janela(lista);
    janela.show();
    QApplication::processEvents();
    EXPECT_TRUE(QGuiApplication::primaryScreen()->availableGeometry().contains(janela.frameGeometry()))
        << janela.frameGeometry().width() << "x" << janela.frameGeometry().height();
    ConfereControles(janela);
    janela.grab().save(
        QDir::temp().filePath(QString("pdv-vendas-%1.png").arg(qEnvironmentVariable("PDV_TELA"))));
}

TEST(TamanhoJanela, CabeNaAreaLivre) {
    EXPECT_EQ(CaixaView::TamanhoJanela({1920, 1050}), QSize(1280, 800));
    EXPECT_EQ(CaixaView::TamanhoJanela({1366, 740}), QSize(1280, 692));
    EXPECT_EQ(CaixaView::TamanhoJanela({1024, 768}), QSize(1008, 720));
    EXPECT_EQ(CaixaView::TamanhoJanela({}), QSize(1280, 800));
}

} // namespace
