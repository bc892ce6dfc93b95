#include "gui/checkout/CaixaView.h"

#include "checkout/ComandosCaixa.h"
#include "checkout/TFCaixa.h"
#include "gui/app/InteracaoQt.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFCaixa, CaixaView)

namespace {

const char* const EstiloTotal = "font-size:34px;font-weight:bold;";
const char* const EstiloDestaque = "font-size:20px;font-weight:bold;";

QLabel* Legenda(const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName("legenda");
    return l;
}

} // namespace

CaixaView::CaixaView(TFCaixa& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFCaixa");
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(CriaCabecalho());

    auto* centro = new QHBoxLayout;
    m_itens = new QTableView(this);
    m_itens->setObjectName("gridItens");
    m_itens->setModel(&m_tela.cdsProd);
    m_itens->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_itens->setFocusPolicy(Qt::NoFocus);
    m_itens->verticalHeader()->hide();
    const int visiveis[] = {TItensVenda::SEQ, TItensVenda::CODIGO, TItensVenda::DESCRICAO, TItensVenda::QTDE,
                            TItensVenda::UN,  TItensVenda::VALOR,  TItensVenda::TOTAL};
    for (int c = 0; c < TItensVenda::NumeroColunas; ++c)
        m_itens->setColumnHidden(c, std::find(std::begin(visiveis), std::end(visiveis), c) ==
                                        std::end(visiveis));
    m_itens->horizontalHeader()->setSectionResizeMode(TItensVenda::DESCRICAO, QHeaderView::Stretch);
    centro->addWidget(m_itens, 3);
    centro->addWidget(CriaPainelItem(), 2);
    layout->addLayout(centro, 1);

    layout->addWidget(Rotulo("labelMensagens", EstiloDestaque));
    layout->addWidget(CriaBotoes());
    layout->addWidget(CriaRodape());

    connect(&m_tela, &Tela::Alterada, this, &CaixaView::Atualiza);
    Atualiza();
    if (!qEnvironmentVariableIsSet("PDV_JANELA"))
        setWindowState(windowState() | Qt::WindowFullScreen);
    else
        resize(1280, 800);
    m_campos.value("editCodigo")->setFocus();
}

QLabel* CaixaView::Rotulo(const char* propriedade, const QString& estilo) {
    auto* l = new QLabel(this);
    l->setObjectName(propriedade);
    if (!estilo.isEmpty())
        l->setStyleSheet(estilo);
    m_rotulos.insert(propriedade, l);
    return l;
}

QLineEdit* CaixaView::Campo(const char* propriedade, bool editavel) {
    auto* e = new QLineEdit(this);
    e->setObjectName(propriedade);
    e->setReadOnly(!editavel);
    e->setAlignment(Qt::AlignRight);
    if (!editavel)
        e->setFocusPolicy(Qt::NoFocus);
    else
        connect(e, &QLineEdit::textEdited, &m_tela,
                [this, propriedade](const QString& t) { m_tela.setProperty(propriedade, t); });
    m_campos.insert(propriedade, e);
    return e;
}

QWidget* CaixaView::CriaCabecalho() {
    auto* painel = new QWidget(this);
    painel->setObjectName("painelCabecalho");
    auto* l = new QHBoxLayout(painel);
    l->addWidget(Rotulo("labelTitulo", EstiloDestaque), 1);
    l->addWidget(Legenda("Caixa:", painel));
    l->addWidget(Rotulo("labelCaixa", EstiloDestaque));
    l->addWidget(Legenda("Operador:", painel));
    l->addWidget(Rotulo("labelOperador", EstiloDestaque));
    l->addWidget(Legenda("Nº Venda:", painel));
    l->addWidget(Campo("edtNumeroNota"));
    return painel;
}

QWidget* CaixaView::CriaPainelItem() {
    auto* painel = new QWidget(this);
    painel->setObjectName("painelItem");
    auto* g = new QGridLayout(painel);
    int linha = 0;
    g->addWidget(Rotulo("labelDescricaoProduto", EstiloDestaque), linha++, 0, 1, 2);
    auto* codigo = Campo("editCodigo", true);
    codigo->setAlignment(Qt::AlignLeft);
    codigo->setStyleSheet(EstiloDestaque);
    g->addWidget(Legenda("Código:", painel), linha, 0);
    g->addWidget(codigo, linha++, 1);
    const std::pair<const char*, const char*> campos[] = {
        {"Quantidade:", "EditQuantidade"},   {"Valor Unitário:", "editUnitario"},
        {"Total do Item:", "editTotalItem"}, {"SubTotal:", "editSubTotal"},
        {"Desconto:", "EditDesconto"},       {"Acréscimo:", "EditAcrescimo"},
    };
    for (const auto& [legenda, propriedade] : campos) {
        g->addWidget(Legenda(legenda, painel), linha, 0);
        g->addWidget(Campo(propriedade), linha++, 1);
    }
    g->addWidget(Legenda("Itens:", painel), linha, 0);
    g->addWidget(Rotulo("LblItens"), linha++, 1);
    g->addWidget(Legenda("TOTAL GERAL", painel), linha++, 0, 1, 2);
    auto* total = Rotulo("labelTotalGeral", EstiloTotal);
    total->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    g->addWidget(total, linha++, 0, 1, 2);
    g->addWidget(Legenda("Razão Social:", painel), linha, 0);
    g->addWidget(Rotulo("LabelCliente"), linha++, 1);
    g->setRowStretch(linha, 1);
    return painel;
}

QWidget* CaixaView::CriaBotoes() {
    auto* painel = new QWidget(this);
    painel->setObjectName("painelBotoes");
    auto* l = new QHBoxLayout(painel);
    for (const auto& [legenda, tecla] : ComandosCaixa::BotoesFuncao()) {
        auto* b = new QPushButton(QString(legenda).replace("\r\n", "\n"), painel);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(56);
        connect(b, &QPushButton::clicked, &m_tela,
                [this, tecla] { m_tela.TeclaPressionada(tecla, Qt::NoModifier); });
        l->addWidget(b);
    }
    return painel;
}

QWidget* CaixaView::CriaRodape() {
    auto* painel = new QWidget(this);
    painel->setObjectName("painelRodape");
    auto* l = new QHBoxLayout(painel);
    l->addWidget(Rotulo("labelComputador"));
    l->addStretch();
    l->addWidget(Rotulo("labelIntegracao"));
    l->addStretch();
    l->addWidget(Rotulo("labelData"));
    l->addWidget(Rotulo("labelHora"));
    return painel;
}

void CaixaView::Atualiza() {
    setWindowTitle(m_tela.Caption);
    for (auto i = m_rotulos.cbegin(); i != m_rotulos.cend(); ++i)
        i.value()->setText(m_tela.property(i.key().constData()).toString());
    for (auto i = m_campos.cbegin(); i != m_campos.cend(); ++i) {
        const QString valor = m_tela.property(i.key().constData()).toString();
        if (i.value()->text() != valor)
            i.value()->setText(valor);
    }
}

void CaixaView::keyPressEvent(QKeyEvent* evento) {
    if (m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        return;
    if (evento->key() == Qt::Key_Escape)
        return; // the sale screen is left only through F12
    QDialog::keyPressEvent(evento);
}

void CaixaView::closeEvent(QCloseEvent* evento) {
    if (m_tela.ModalResult() == Tela::mrNone) {
        evento->ignore();
        m_tela.Comandos().SairDoSistema();
        return;
    }
    QDialog::closeEvent(evento);
}
