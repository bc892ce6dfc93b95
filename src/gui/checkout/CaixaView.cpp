/*
 * Builds the full-screen sale window over a TFCaixa. Each label and edit gets an object name equal
 * to a property of the screen and is recorded in m_rotulos or m_campos, and Atualiza copies those
 * properties into them whenever the screen emits Alterada. User edits go back through setProperty.
 * Keys, function buttons and menu entries go to TeclaPressionada or to the screen's Comandos().
 * The item grid shows cdsProd directly, and MostraLinhaAtual keeps the grid's current row, the
 * large picture and the remove button in step with the screen's LinhaSelecionada.
 */
#include "gui/checkout/CaixaView.h"

#include "app/Contexto.h"
#include "checkout/ComandosCaixa.h"
#include "checkout/TFCaixa.h"
#include "config/TFDataModule.h"
#include "gui/app/InteracaoQt.h"

#include <QCloseEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QStyledItemDelegate>
#include <QTableView>
#include <QToolButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFCaixa, CaixaView)

namespace {

const char* const EstiloTotal = "font-size:34px;font-weight:bold;";
const char* const EstiloDestaque = "font-size:20px;font-weight:bold;";

// Fixed captions are not recorded in m_rotulos, so Atualiza never overwrites them.
QLabel* Legenda(const QString& texto, QWidget* pai) {
    auto* l = new QLabel(texto, pai);
    l->setObjectName("legenda");
    return l;
}

// Draws the IMG column of a row as the product's picture.
class DelegadoImagem : public QStyledItemDelegate {
public:
    // The delegate keeps a reference to the screen, so the screen must outlive the grid that owns
    // the delegate.
    DelegadoImagem(TFCaixa& tela, QObject* pai) : QStyledItemDelegate(pai), m_tela(tela) {}

    void paint(QPainter* pintor, const QStyleOptionViewItem& opcao,
               const QModelIndex& indice) const override {
        // An empty index makes the base delegate draw only the cell's background and selection
        // state, without the IMG column's own data.
        QStyledItemDelegate::paint(pintor, opcao, QModelIndex());
        // The picture is looked up by the row's CODIGO column, not by anything stored in the IMG
        // column.
        const QString codigo = indice.siblingAtColumn(TItensVenda::CODIGO).data().toString();
        // This leaves a 2-pixel margin on each side: a 52×52 cell gives a 48×48 picture.
        const QSize tamanho = opcao.rect.size() - QSize(4, 4);
        const QPixmap imagem = ImagemDoProduto(m_tela.ImagemProduto(codigo), tamanho);
        // Aligns the centres because an aspect-kept picture can be smaller than the cell on one
        // side; for example, a 200×100 image becomes 48×24 and is drawn with equal gaps above and
        // below.
        pintor->drawPixmap(opcao.rect.center() - imagem.rect().center(), imagem);
    }
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return {48, 48}; }

private:
    TFCaixa& m_tela;
};

} // namespace

// A decodable image is scaled to fit inside tamanho with its aspect kept. Empty or undecodable
// bytes give a grey placeholder of exactly tamanho with a border and the "sem imagem" text.
QPixmap ImagemDoProduto(const QByteArray& imagem, const QSize& tamanho) {
    QPixmap figura;
    if (!imagem.isEmpty() && figura.loadFromData(imagem))
        return figura.scaled(tamanho, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    figura = QPixmap(tamanho);
    figura.fill(QColor(235, 235, 235));
    QPainter pintor(&figura);
    pintor.setPen(QColor(150, 150, 150));
    // Shrinking the rectangle by one pixel keeps its right and bottom edges inside the pixmap.
    pintor.drawRect(figura.rect().adjusted(0, 0, -1, -1));
    pintor.drawText(figura.rect(), Qt::AlignCenter | Qt::TextWordWrap, "sem\nimagem");
    return figura;
}

CaixaView::CaixaView(TFCaixa& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFCaixa");
    auto* layout = new QVBoxLayout(this);
    layout->setSpacing(4);
    layout->setContentsMargins(6, 6, 6, 6);
    // The item panel must be built before the lookup of editCodigo below, and the grid, picture
    // label and remove button must all exist before the first Atualiza, because MostraLinhaAtual
    // uses them.
    layout->addWidget(CriaCabecalho());

    auto* centro = new QHBoxLayout;
    centro->addWidget(CriaLista(), 3);
    centro->addWidget(CriaPainelItem(), 2);
    layout->addLayout(centro, 1);

    layout->addWidget(CriaStatus());
    layout->addWidget(CriaBotoes());
    layout->addWidget(CriaRodape());

    // The code line is created only in CriaPainelItem, which is the only place that calls Campo
    // with editavel set.
    QLineEdit* codigo = m_campos.value("editCodigo");
    // The code line always has the focus; the screen's keys come before its own editing
    // keys (Ctrl+D would delete a character, Ctrl+B move the cursor).
    codigo->installEventFilter(this);
    // Selecting the whole code makes the next typed or scanned code replace the old one.
    connect(&m_tela, &TFCaixa::SelecionaCodigo, codigo, [codigo] {
        codigo->setFocus();
        codigo->selectAll();
    });
    connect(&m_tela, &Tela::Alterada, this, &CaixaView::Atualiza);
    // Fills every label and field with the screen's current values before the window is shown.
    Atualiza();
    // With PDV_JANELA unset the window covers the screen; with it set, the window is sized by
    // TamanhoJanela.
    if (!qEnvironmentVariableIsSet("PDV_JANELA")) {
        // the whole screen from its corner, not centred as a dialog of its own size
        if (screen())
            setGeometry(screen()->geometry());
        setWindowState(windowState() | Qt::WindowFullScreen);
    } else
        resize(TamanhoJanela(screen() ? screen()->availableGeometry().size() : QSize()));
    codigo->setFocus();
}

// The window of --janela: 1280×800, or less on a smaller screen, leaving room for the
// window's title bar and borders inside the screen's free area.
QSize CaixaView::TamanhoJanela(const QSize& tela) {
    const QSize padrao(1280, 800);
    if (!tela.isValid())
        return padrao;
    // The value is bounded on each side separately; for example, a free area of 1366×728 gives
    // 1350×680, and bounding gives 1280×680.
    return padrao.boundedTo(tela - QSize(16, 48));
}

// The object name doubles as the key that Atualiza uses to read the screen's property. A second
// label with the same name replaces the first in the hash, so only the last one would be updated.
QLabel* CaixaView::Rotulo(const char* propriedade, const QString& estilo) {
    auto* l = new QLabel(this);
    l->setObjectName(propriedade);
    if (!estilo.isEmpty())
        l->setStyleSheet(estilo);
    m_rotulos.insert(propriedade, l);
    return l;
}

// Read-only fields take no focus. Editable ones push each user edit to the screen's property of
// the same name; textEdited is not raised by setText, so Atualiza's updates do not loop back.
QLineEdit* CaixaView::Campo(const char* propriedade, bool editavel) {
    auto* e = new QLineEdit(this);
    e->setObjectName(propriedade);
    e->setReadOnly(!editavel);
    e->setAlignment(Qt::AlignRight);
    if (!editavel)
        e->setFocusPolicy(Qt::NoFocus);
    else
        connect(e, &QLineEdit::textEdited, &m_tela, [this, e, propriedade](const QString& t) {
            QString texto = t;
            // In the code line a typed period becomes a comma, and the replaced text is what
            // reaches the property; for example, "1.5" becomes "1,5".
            if (qstrcmp(propriedade, "editCodigo") == 0 && texto.contains('.')) {
                const int cursor = e->cursorPosition();
                e->setText(texto.replace('.', ','));
                // setText moves the cursor to the end, so the cursor is put back where the user
                // was typing.
                e->setCursorPosition(cursor);
            }
            m_tela.setProperty(propriedade, texto);
        });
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

QWidget* CaixaView::CriaLista() {
    auto* painel = new QWidget(this);
    auto* l = new QVBoxLayout(painel);
    l->setContentsMargins(0, 0, 0, 0);
    m_itens = new QTableView(painel);
    m_itens->setObjectName("gridItens");
    // The grid shows the screen's own cdsProd model, so the screen's changes to the items appear
    // without copying.
    m_itens->setModel(&m_tela.cdsProd);
    m_itens->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_itens->setSelectionMode(QAbstractItemView::SingleSelection);
    m_itens->setEditTriggers(QAbstractItemView::NoEditTriggers);
    // The grid takes no focus, so the code line keeps the keyboard.
    m_itens->setFocusPolicy(Qt::NoFocus);
    m_itens->verticalHeader()->hide();
    // The 52-pixel rows match the fixed 52-pixel IMG column and the delegate's 48-pixel picture
    // with its margins.
    m_itens->verticalHeader()->setDefaultSectionSize(52);
    m_itens->setItemDelegateForColumn(TItensVenda::IMG, new DelegadoImagem(m_tela, m_itens));
    const int visiveis[] = {TItensVenda::SEQ,  TItensVenda::IMG, TItensVenda::CODIGO, TItensVenda::DESCRICAO,
                            TItensVenda::QTDE, TItensVenda::UN,  TItensVenda::VALOR,  TItensVenda::TOTAL};
    // Hides every column of the model that is not listed in visiveis.
    for (int c = 0; c < TItensVenda::NumeroColunas; ++c)
        m_itens->setColumnHidden(c, std::find(std::begin(visiveis), std::end(visiveis), c) ==
                                        std::end(visiveis));
    auto* cabecalho = m_itens->horizontalHeader();
    // The visual index is looked up again on each pass because every move shifts the positions of
    // the other columns.
    for (int posicao = 0; posicao < int(std::size(visiveis)); ++posicao)
        cabecalho->moveSection(cabecalho->visualIndex(visiveis[posicao]), posicao);
    // the numbers take the width they need and the description the rest: the list fits
    // its place without a horizontal scroll bar
    for (int coluna : {TItensVenda::SEQ, TItensVenda::CODIGO, TItensVenda::QTDE, TItensVenda::UN,
                       TItensVenda::VALOR, TItensVenda::TOTAL})
        cabecalho->setSectionResizeMode(coluna, QHeaderView::ResizeToContents);
    cabecalho->setSectionResizeMode(TItensVenda::DESCRICAO, QHeaderView::Stretch);
    cabecalho->setSectionResizeMode(TItensVenda::IMG, QHeaderView::Fixed);
    m_itens->setColumnWidth(TItensVenda::IMG, 52);
    m_itens->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A row chosen in the grid becomes the screen's LinhaSelecionada before the large picture is
    // redrawn.
    connect(m_itens->selectionModel(), &QItemSelectionModel::currentRowChanged, this,
            [this](const QModelIndex& atual) {
                m_tela.LinhaSelecionada = atual.row();
                MostraLinhaAtual();
            });
    // After rows are inserted or removed, or the model is reset, the screen's chosen row is
    // selected again and the picture is refreshed.
    connect(&m_tela.cdsProd, &QAbstractItemModel::rowsInserted, this, [this] { MostraLinhaAtual(); });
    connect(&m_tela.cdsProd, &QAbstractItemModel::rowsRemoved, this, [this] { MostraLinhaAtual(); });
    connect(&m_tela.cdsProd, &QAbstractItemModel::modelReset, this, [this] { MostraLinhaAtual(); });
    l->addWidget(m_itens, 1);
    m_remove = new QPushButton("Remover item (Del)", painel);
    m_remove->setObjectName("botaoRemoverItem");
    m_remove->setFocusPolicy(Qt::NoFocus);
    connect(m_remove, &QPushButton::clicked, &m_tela, [this] { m_tela.Comandos().RemoveItemSelecionado(); });
    l->addWidget(m_remove, 0, Qt::AlignRight);
    return painel;
}

// Selects the screen's current row and shows its picture large; the picture and the
// remove button are shown only while the list has rows.
void CaixaView::MostraLinhaAtual() {
    const int linhas = m_tela.cdsProd.rowCount();
    const int linha = m_tela.LinhaSelecionada;
    // The index is set only when it differs. setCurrentIndex raises currentRowChanged, which calls
    // this method again, and the check stops that second call.
    if (linha >= 0 && linha < linhas && m_itens->currentIndex().row() != linha)
        m_itens->setCurrentIndex(m_tela.cdsProd.index(linha, TItensVenda::DESCRICAO));
    m_remove->setVisible(linhas > 0);
    // The picture is cleared first, so an out-of-range row or a label that is too small shows
    // nothing.
    m_imagem->setPixmap({});
    if (linha >= 0 && linha < linhas) {
        // For example, a label of 300×180 gives a 180-pixel side, 500×400 gives 220, and a side
        // under 32 shows no picture.
        const int lado = qMin(220, qMin(m_imagem->width(), m_imagem->height()));
        if (lado >= 32)
            m_imagem->setPixmap(
                ImagemDoProduto(m_tela.ImagemProduto(m_tela.cdsProd.Item(linha).CODIGO), {lado, lado}));
    }
}

QWidget* CaixaView::CriaPainelItem() {
    auto* painel = new QWidget(this);
    painel->setObjectName("painelItem");
    auto* g = new QGridLayout(painel);
    g->setVerticalSpacing(4);
    int linha = 0;
    // The picture takes the room the fields leave, up to 220 pixels: it never makes the
    // window outgrow a small screen.
    m_imagem = new QLabel(painel);
    m_imagem->setObjectName("imagemProduto");
    m_imagem->setAlignment(Qt::AlignCenter);
    // With the Ignored policy the pixmap's size does not drive the layout, and the resize filter
    // redraws the picture to fit the room the label gets.
    m_imagem->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    m_imagem->installEventFilter(this);
    // Remembers the grid row of the picture so that only this row is given stretch at the end.
    const int linhaImagem = linha;
    g->addWidget(m_imagem, linha++, 0, 1, 2);
    QLabel* descricao = Rotulo("labelDescricaoProduto", EstiloDestaque);
    descricao->setWordWrap(true);
    descricao->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    g->addWidget(descricao, linha++, 0, 1, 2);
    auto* codigo = Campo("editCodigo", true);
    codigo->setAlignment(Qt::AlignLeft);
    codigo->setStyleSheet(EstiloDestaque);
    codigo->setPlaceholderText("Código do produto");
    g->addWidget(Legenda("Código de Barras / Interno", painel), linha, 0);
    g->addWidget(codigo, linha++, 1);
    // Each pair gives a caption and the screen property of a read-only field.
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
    QLabel* cliente = Rotulo("LabelCliente");
    cliente->setWordWrap(true);
    cliente->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    g->addWidget(cliente, linha++, 1);
    // Giving stretch only to the picture row makes it take all the spare height.
    g->setRowStretch(linhaImagem, 1);
    return painel;
}

QWidget* CaixaView::CriaBotoes() {
    auto* painel = new QWidget(this);
    painel->setObjectName("painelBotoes");
    auto* l = new QHBoxLayout(painel);
    // Builds one button per caption and key pair, in the order BotoesFuncao returns them.
    for (const auto& [legenda, tecla] : ComandosCaixa::BotoesFuncao()) {
        // The caption is a label inside the button, so that it wraps on a narrow screen
        // instead of pushing the window past the screen's edge.
        auto* b = new QPushButton(painel);
        b->setObjectName("botaoFuncao");
        // The button itself has no text, so the accessible name carries the caption.
        b->setAccessibleName(legenda);
        // Caption line breaks given as \r\n become \n.
        auto* texto = new QLabel(QString(legenda).replace("\r\n", "\n"), b);
        texto->setObjectName("legendaBotao");
        texto->setAlignment(Qt::AlignCenter);
        texto->setWordWrap(true);
        // Mouse clicks on the caption pass through to the button underneath.
        texto->setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* dentro = new QVBoxLayout(b);
        dentro->setContentsMargins(2, 2, 2, 2);
        dentro->addWidget(texto);
        b->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
        b->setFocusPolicy(Qt::NoFocus);
        b->setMinimumHeight(48);
        connect(b, &QPushButton::clicked, &m_tela,
                [this, tecla] { m_tela.TeclaPressionada(tecla, Qt::NoModifier); });
        l->addWidget(b);
    }
    return painel;
}

// The status line, with the download progress of the data module beside it.
QWidget* CaixaView::CriaStatus() {
    auto* painel = new QWidget(this);
    auto* l = new QHBoxLayout(painel);
    l->setContentsMargins(0, 0, 0, 0);
    QLabel* mensagens = Rotulo("labelMensagens", EstiloDestaque);
    mensagens->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    l->addWidget(mensagens, 1);
    m_textoProgresso = new QLabel(painel);
    m_textoProgresso->setObjectName("labelProgresso");
    l->addWidget(m_textoProgresso);
    m_progresso = new QProgressBar(painel);
    m_progresso->setObjectName("Progressbar1");
    m_progresso->setMinimumWidth(240);
    l->addWidget(m_progresso);
    // The progress bar and its text start hidden.
    MostraProgresso(false, 0, 0, {});
    // the downloads run on their own thread: the default connection queues the signal
    connect(&FDataModule(), &TFDataModule::ProgressoDownload, this, &CaixaView::MostraProgresso);
    return painel;
}

void CaixaView::MostraProgresso(bool visivel, int posicao, int maximo, const QString& texto) {
    // A negative maximum becomes 0; a QProgressBar whose minimum and maximum are both 0 shows a
    // busy indicator.
    m_progresso->setMaximum(qMax(maximo, 0));
    // The maximum is set first so the value is clamped to the new range; for example, position 150
    // with maximum 100 shows 100.
    m_progresso->setValue(qBound(0, posicao, m_progresso->maximum()));
    m_progresso->setVisible(visivel);
    m_textoProgresso->setText(texto);
    m_textoProgresso->setVisible(visivel);
}

QWidget* CaixaView::CriaRodape() {
    auto* painel = new QWidget(this);
    painel->setObjectName("painelRodape");
    auto* l = new QHBoxLayout(painel);
    l->setContentsMargins(9, 2, 9, 2);
    // texts of any length share the room left by the clock; they are clipped, never widen the window
    for (const char* propriedade : {"labelComputador", "labelDataComemorativa", "labelIntegracao"}) {
        QLabel* rotulo = Rotulo(propriedade);
        rotulo->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        l->addWidget(rotulo, 1);
    }
    // The integration label reacts to clicks through eventFilter.
    QLabel* integracao = m_rotulos.value("labelIntegracao");
    integracao->setCursor(Qt::PointingHandCursor);
    integracao->installEventFilter(this);

    l->addWidget(Rotulo("labelData"));
    l->addWidget(Rotulo("labelHora"));
    l->addWidget(CriaMenuAdministrador(painel));
    return painel;
}

// The picture at the right of the footer; a click opens the administrator menu.
QWidget* CaixaView::CriaMenuAdministrador(QWidget* pai) {
    auto* figura = new QToolButton(pai);
    figura->setObjectName("imagemAdministrador");
    figura->setIcon(style()->standardIcon(QStyle::SP_ComputerIcon));
    figura->setIconSize({32, 32});
    figura->setAutoRaise(true);
    figura->setFocusPolicy(Qt::NoFocus);
    // InstantPopup opens the menu on the first click, with no separate arrow.
    figura->setPopupMode(QToolButton::InstantPopup);
    auto* menu = new QMenu(figura);
    menu->setObjectName("menuAdministrador");
    const QStringList entradas = ComandosCaixa::EntradasAdministrador();
    for (int i = 0; i < entradas.size(); ++i) {
        // Each entry's command is taken by its index and captured by value when the menu is built.
        const auto entrada = ComandosCaixa::EntradaAdministrador(i);
        connect(menu->addAction(entradas.at(i)), &QAction::triggered, &m_tela,
                [this, entrada] { m_tela.Comandos().MenuAdministrador(entrada); });
    }
    figura->setMenu(menu);
    return figura;
}

void CaixaView::Atualiza() {
    setWindowTitle(m_tela.Caption);
    // Every label is rewritten on each change, whether or not its text differs.
    for (auto i = m_rotulos.cbegin(); i != m_rotulos.cend(); ++i)
        i.value()->setText(m_tela.property(i.key().constData()).toString());
    for (auto i = m_campos.cbegin(); i != m_campos.cend(); ++i) {
        const QString valor = m_tela.property(i.key().constData()).toString();
        // A field is set only when its text differs, so the field being typed in keeps its cursor
        // when its own edit raises Alterada.
        if (i.value()->text() != valor)
            i.value()->setText(valor);
    }
    QLineEdit* codigo = m_campos.value("editCodigo");
    codigo->setEnabled(m_tela.ControlesVendaHabilitados);
    // The focus moves to the code line only when the screen names it and it does not already have
    // the focus.
    if (m_tela.Foco() == "editCodigo" && !codigo->hasFocus())
        codigo->setFocus();
    MostraLinhaAtual();
}

void CaixaView::keyPressEvent(QKeyEvent* evento) {
    // The screen sees each key first; a key it handles does not reach the dialog.
    if (m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        return;
    if (evento->key() == Qt::Key_Escape)
        return; // the sale screen is left only through F12
    QDialog::keyPressEvent(evento);
}

bool CaixaView::eventFilter(QObject* objeto, QEvent* evento) {
    // Returning false lets the label process its resize as well.
    if (objeto == m_imagem && evento->type() == QEvent::Resize) {
        MostraLinhaAtual();
        return false;
    }
    // Keys in the code line go to the screen before the line's own editing; returning true
    // consumes a key the screen handled.
    if (objeto == m_campos.value("editCodigo") && evento->type() == QEvent::KeyPress) {
        auto* tecla = static_cast<QKeyEvent*>(evento);
        return m_tela.TeclaPressionada(tecla->key(), tecla->modifiers());
    }
    // The click on the integration label is consumed after the command runs.
    if (objeto == m_rotulos.value("labelIntegracao") && evento->type() == QEvent::MouseButtonRelease) {
        m_tela.Comandos().ClicaIntegracao();
        return true;
    }
    return QDialog::eventFilter(objeto, evento);
}

void CaixaView::closeEvent(QCloseEvent* evento) {
    // While the screen has no modal result, a close request is refused and turned into the exit
    // command. Once a result is set, the dialog closes normally.
    if (m_tela.ModalResult() == Tela::mrNone) {
        evento->ignore();
        m_tela.Comandos().SairDoSistema();
        return;
    }
    QDialog::closeEvent(evento);
}
