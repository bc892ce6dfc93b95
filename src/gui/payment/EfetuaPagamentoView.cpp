/*
 * Mirrors TFEfetuaPagamento's fields in the payment dialog in both directions. Edits in the
 * combos, the amount field, the observations and the grid write straight into the screen's fields,
 * and the buttons call its slots. Whenever the screen emits Alterada, Atualiza copies every field
 * back into the widgets, using signal blockers and compare-before-set so the copy neither writes
 * back nor disturbs typing. Focus follows the control name in the screen's Foco, and
 * m_focoAplicado tracks the last one applied. Enter, Del on the grid and closing the window are
 * handled here; other keys go to the screen.
 */
#include "gui/payment/EfetuaPagamentoView.h"

#include "gui/app/InteracaoQt.h"
#include "payment/TEFPagamento.h"
#include "payment/TFEfetuaPagamento.h"

#include <QApplication>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFEfetuaPagamento, EfetuaPagamentoView)

namespace {
QPushButton* Botao(const QString& texto, const QString& nome, QWidget* pai) {
    auto* botao = new QPushButton(texto, pai);
    botao->setObjectName(nome);
    botao->setAutoDefault(false);
    return botao;
}

// Refills the combo only when its item texts differ from itens, so an unchanged list keeps its
// state. The blocker keeps the index changes made here from firing currentIndexChanged and writing
// back into the screen. An atual of -1 leaves no item chosen.
void DefineItens(QComboBox* combo, const QStringList& itens, int atual) {
    const QSignalBlocker bloqueio(combo);
    QStringList existentes;
    for (int i = 0; i < combo->count(); ++i)
        existentes << combo->itemText(i);
    if (existentes != itens) {
        combo->clear();
        combo->addItems(itens);
    }
    combo->setCurrentIndex(atual);
}
} // namespace

EfetuaPagamentoView::EfetuaPagamentoView(TFEfetuaPagamento& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFEfetuaPagamento");
    setWindowTitle(TFEfetuaPagamento::Caption);
    resize(771, 560);
    auto* layout = new QVBoxLayout(this);

    auto* totais = new QGridLayout;
    // The order is fixed: valores is filled in this order and read back by index just below, so a
    // row added or moved here must be matched in those assignments.
    const QList<QPair<QString, QString>> rotulos = {{"Total do Cupom", "labelTotalVenda"},
                                                    {"Acrescimo", "labelAcrescimo"},
                                                    {"Desconto", "labelDesconto"},
                                                    {"Total do Cupom", "labelTotalReceber"},
                                                    {"Total Recebido", "labelTotalRecebido"},
                                                    {"Saldo Restante", "labelAindaFalta"},
                                                    {"Troco", "labelTroco"}};
    QList<QLabel*> valores;
    for (int i = 0; i < rotulos.size(); ++i) {
        totais->addWidget(new QLabel(rotulos[i].first, this), i, 0);
        valores << Valor(rotulos[i].second);
        totais->addWidget(valores.last(), i, 1);
    }
    m_totalVenda = valores[0];
    m_acrescimo = valores[1];
    m_desconto = valores[2];
    m_totalReceber = valores[3];
    m_totalRecebido = valores[4];
    m_aindaFalta = valores[5];
    m_troco = valores[6];

    auto* detalhe = new QGroupBox("Detalhamento de Pagamento", this);
    auto* detalheLayout = new QGridLayout(detalhe);
    m_tipos = new QComboBox(detalhe);
    m_tipos->setObjectName("ComboTipoPagamento");
    m_valorPago = new QLineEdit(detalhe);
    m_valorPago->setObjectName("EditValorPago");
    m_valorPago->setAlignment(Qt::AlignRight);
    detalheLayout->addWidget(new QLabel("Forma de Pagamento", detalhe), 0, 0);
    detalheLayout->addWidget(m_tipos, 1, 0);
    detalheLayout->addWidget(new QLabel("Valor Pago", detalhe), 0, 1);
    detalheLayout->addWidget(m_valorPago, 1, 1);
    m_grade = new QTableView(detalhe);
    m_grade->setObjectName("GridValores");
    // The grid shows the screen's own model, so rows the screen adds or removes appear through the
    // model rather than through Atualiza.
    m_grade->setModel(&m_tela.CDSValores());
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->horizontalHeader()->setSectionResizeMode(TValoresPagamento::DESCRICAO, QHeaderView::Stretch);
    m_grade->horizontalHeader()->setSectionResizeMode(TValoresPagamento::VALOR,
                                                      QHeaderView::ResizeToContents);
    m_grade->verticalHeader()->hide();
    detalheLayout->addWidget(m_grade, 2, 0, 1, 2);

    auto* superior = new QHBoxLayout;
    superior->addLayout(totais);
    superior->addWidget(detalhe, 1);
    layout->addLayout(superior);

    auto* vendedor = new QGroupBox("Vendedor", this);
    auto* vendedorLayout = new QHBoxLayout(vendedor);
    m_vendedores = new QComboBox(vendedor);
    m_vendedores->setObjectName("CboFuncionario");
    vendedorLayout->addWidget(m_vendedores);
    layout->addWidget(vendedor);

    auto* observacoes = new QGroupBox("Observações Complementares", this);
    auto* observacoesLayout = new QVBoxLayout(observacoes);
    m_observacoes = new QPlainTextEdit(observacoes);
    m_observacoes->setObjectName("Observacoes");
    m_observacoes->setMaximumHeight(60);
    observacoesLayout->addWidget(m_observacoes);
    layout->addWidget(observacoes);

    m_painel = new QFrame(this);
    m_painel->setObjectName("panelConfirmaValores");
    m_painel->setFrameShape(QFrame::StyledPanel);
    auto* painelLayout = new QHBoxLayout(m_painel);
    m_pergunta = new QLabel(m_painel);
    m_sim = Botao("Sim", "botaoSim", m_painel);
    auto* nao = Botao("Nao (Esc)", "botaoNao", m_painel);
    painelLayout->addWidget(m_pergunta, 1);
    painelLayout->addWidget(m_sim);
    painelLayout->addWidget(nao);
    layout->addWidget(m_painel);

    m_mensagem = new QLabel(this);
    m_mensagem->setObjectName("LblMSG");
    layout->addWidget(m_mensagem);

    // The PIX / wallet QR code while the TEF client waits for the customer.
    m_qrCode = new QLabel(this);
    m_qrCode->setObjectName("qRCode");
    m_qrCode->setAccessibleName("qRCode para pagamento");
    m_qrCode->setAlignment(Qt::AlignCenter);
    m_qrCode->hide();
    layout->addWidget(m_qrCode);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    m_confirmar = Botao("Confirmar (F12)", "botaoConfirmar", this);
    m_cancelar = Botao("Cancela (ESC)", "botaoCancelar", this);
    botoes->addWidget(m_confirmar);
    botoes->addWidget(m_cancelar);
    layout->addLayout(botoes);

    connect(m_tipos, &QComboBox::currentIndexChanged, this, [this](int i) { m_tela.ComboTipoPagamento = i; });
    connect(m_vendedores, &QComboBox::currentIndexChanged, this,
            [this](int i) { m_tela.CboFuncionario = i; });
    // textEdited fires only for the cashier's typing, not for setText, so Atualiza's own copy
    // never comes back here.
    connect(m_valorPago, &QLineEdit::textEdited, this,
            [this](const QString& t) { m_tela.EditValorPago = t; });
    // textChanged also fires on setPlainText, which is why Atualiza blocks this widget's signals
    // before copying.
    connect(m_observacoes, &QPlainTextEdit::textChanged, this,
            [this] { m_tela.Observacoes = m_observacoes->toPlainText(); });
    connect(m_grade->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) { m_tela.LinhaGrade = atual.row(); });
    connect(m_sim, &QPushButton::clicked, &m_tela, &TFEfetuaPagamento::botaoSimClick);
    connect(nao, &QPushButton::clicked, &m_tela, &TFEfetuaPagamento::botaoNaoClick);
    connect(m_confirmar, &QPushButton::clicked, &m_tela, &TFEfetuaPagamento::Confirma);
    connect(m_cancelar, &QPushButton::clicked, &m_tela, &TFEfetuaPagamento::Cancela);
    // The control the person moved to counts as the one in focus, so that the screen's
    // next choice of focus is applied even when it names the control it named before.
    connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
        if (agora && isAncestorOf(agora))
            m_focoAplicado = agora->objectName();
    });
    connect(&m_tela, &Tela::Alterada, this, &EfetuaPagamentoView::Atualiza);
    // This first call fills every widget before any Alterada arrives.
    Atualiza();
}

// Builds one of the right-aligned, 14-point bold value labels. Its object name is what a Foco
// value must match when Atualiza looks widgets up by name.
QLabel* EfetuaPagamentoView::Valor(const QString& nome) {
    auto* rotulo = new QLabel(this);
    rotulo->setObjectName(nome);
    rotulo->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont fonte = rotulo->font();
    fonte.setPointSize(14);
    fonte.setBold(true);
    rotulo->setFont(fonte);
    return rotulo;
}

void EfetuaPagamentoView::Atualiza() {
    m_totalVenda->setText(m_tela.labelTotalVenda);
    m_acrescimo->setText(m_tela.labelAcrescimo);
    m_desconto->setText(m_tela.labelDesconto);
    m_totalReceber->setText(m_tela.labelTotalReceber);
    m_totalRecebido->setText(m_tela.labelTotalRecebido);
    m_aindaFalta->setText(m_tela.labelAindaFalta);
    m_troco->setText(m_tela.labelTroco);
    DefineItens(m_tipos, m_tela.TiposPagamento, m_tela.ComboTipoPagamento);
    DefineItens(m_vendedores, m_tela.Vendedores, m_tela.CboFuncionario);
    // Setting the text only when it differs keeps the cursor and selection where the cashier left
    // them.
    if (m_valorPago->text() != m_tela.EditValorPago)
        m_valorPago->setText(m_tela.EditValorPago);
    if (m_observacoes->toPlainText() != m_tela.Observacoes) {
        const QSignalBlocker bloqueio(m_observacoes);
        m_observacoes->setPlainText(m_tela.Observacoes);
    }
    m_tipos->setEnabled(m_tela.ControlesHabilitados);
    m_valorPago->setEnabled(m_tela.ControlesHabilitados);
    m_confirmar->setEnabled(m_tela.BotoesHabilitados);
    m_cancelar->setEnabled(m_tela.BotoesHabilitados);
    m_painel->setVisible(m_tela.panelConfirmaValores);
    m_pergunta->setText(m_tela.TextoConfirmaValores);
    m_mensagem->setText(m_tela.LblMSG);
    setEnabled(m_tela.Habilitada);
    // The QR image is rebuilt only when its text changes. It is scaled six times, so a 25-pixel
    // code shows at 150 pixels. A null image clears and hides the label. Either way the window
    // width is reset to the screen's Largura, keeping the height.
    if (m_qrCodeMostrado != m_tela.QRCodePagamento) {
        m_qrCodeMostrado = m_tela.QRCodePagamento;
        const QImage imagem = ImagemQRCodePagamento(m_qrCodeMostrado);
        m_qrCode->setPixmap(imagem.isNull() ? QPixmap()
                                            : QPixmap::fromImage(imagem.scaled(imagem.size() * 6)));
        m_qrCode->setVisible(!imagem.isNull());
        resize(m_tela.Largura, height());
    }
    // While the grid is the focus target and the screen holds a row, that row is reselected on
    // each refresh.
    if (m_tela.Foco() == "GridValores" && m_tela.LinhaGrade >= 0)
        m_grade->selectRow(m_tela.LinhaGrade);
    // Focus moves only when Foco names a different control from the last one applied or reached by
    // the person, so a refresh does not pull focus back each time. A name with no matching child
    // changes nothing.
    if (m_tela.Foco() != m_focoAplicado) {
        m_focoAplicado = m_tela.Foco();
        if (QWidget* foco = findChild<QWidget*>(m_focoAplicado)) {
            foco->setFocus();
            // an amount offered is replaced by what the cashier types
            if (auto* campo = qobject_cast<QLineEdit*>(foco))
                campo->selectAll();
        }
    }
}

// Enter and Del act on the control that has the focus; the other keys follow the
// screen's key table.
void EfetuaPagamentoView::keyPressEvent(QKeyEvent* evento) {
    const int tecla = evento->key();
    QWidget* foco = focusWidget();
    // Enter completes the control being left. The type combo and the amount run their Exit
    // handlers, and Sim answers the question. The grid and the seller combo return focus to the
    // type combo, other buttons are clicked, and any other control passes focus on.
    if (tecla == Qt::Key_Return || tecla == Qt::Key_Enter) {
        if (foco == m_tipos)
            m_tela.ComboTipoPagamentoExit();
        else if (foco == m_valorPago)
            m_tela.EditValorPagoExit();
        else if (foco == m_sim)
            m_tela.botaoSimClick();
        else if (foco == m_grade || foco == m_vendedores)
            m_tipos->setFocus();
        else if (auto* botao = qobject_cast<QPushButton*>(foco))
            botao->click();
        else
            focusNextChild();
        // Returning here keeps QDialog from treating Enter as a default-button press.
        return;
    }
    if (tecla == Qt::Key_Delete && foco == m_grade) {
        // The current row is passed as is, which is -1 when the grid has no current cell.
        m_tela.RemoveLinha(m_grade->currentIndex().row());
        return;
    }
    if (!m_tela.TeclaPressionada(tecla, evento->modifiers()))
        QDialog::keyPressEvent(evento);
}

// Closing the window is the screen's decision (only while PodeFechar).
void EfetuaPagamentoView::reject() {
    // The screen receives Esc as if it were typed, so closing the window and the Esc key share one
    // path, and QDialog never closes the dialog by itself.
    m_tela.TeclaPressionada(Qt::Key_Escape, {});
}
