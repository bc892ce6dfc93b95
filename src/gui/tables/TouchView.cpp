/*
 * Touch order screen for TFrmTouch with five parts: a column of group buttons, a grid of product
 * tiles, a keypad with the quantity and a half-pizza box, the table's lines shown through
 * GradeItensMesa, and the totals with function buttons. Every touch is forwarded to the
 * view-model, and the screen re-reads it in Atualiza after each Alterada. Group and product
 * buttons are rebuilt only when the group count, the current group or the product count changes,
 * or when the width changes the number of tile columns.
 */
#include "gui/tables/TouchView.h"

#include "gui/app/InteracaoQt.h"
#include "gui/tables/GradeItensMesa.h"
#include "tables/TFrmTouch.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QTableView>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmTouch, TouchView)

namespace {

// The content is resized to the area's width, so only vertical scrolling appears for these button
// columns.
QScrollArea* Rolagem(QWidget* conteudo, QWidget* pai) {
    auto* area = new QScrollArea(pai);
    area->setWidgetResizable(true);
    area->setWidget(conteudo);
    area->setFrameShape(QFrame::NoFrame);
    return area;
}

// The tile's text in lines of about 14 characters, broken at blanks, so a tile stays narrow.
QString QuebraLegenda(const QString& texto) {
    QStringList linhas;
    for (const QString& linhaOriginal : texto.split('\n')) {
        QString linha;
        for (const QString& palavra : linhaOriginal.split(' ', Qt::SkipEmptyParts)) {
            if (!linha.isEmpty() && linha.size() + 1 + palavra.size() > 14) {
                linhas << linha;
                linha.clear();
            }
            linha += (linha.isEmpty() ? "" : " ") + palavra;
        }
        linhas << linha;
    }
    return linhas.join('\n');
}

// takeAt(0) is repeated until it returns null. Items without a widget, such as spacers, give a
// null widget, whose deletion does nothing.
void Esvazia(QGridLayout* grade) {
    while (QLayoutItem* item = grade->takeAt(0)) {
        delete item->widget();
        delete item;
    }
}

} // namespace

TouchView::TouchView(TFrmTouch& tela, QWidget* pai) : JanelaMesa(tela, tela.Caption, pai), m_tela(tela) {
    // Falls back to 1024×768 when the window has no screen; the size is capped at 1200×740 and
    // kept inside the available area with small margins.
    const QRect area = screen() ? screen()->availableGeometry() : QRect(0, 0, 1024, 768);
    resize(std::min(1200, area.width() - 24), std::min(740, area.height() - 40));
    auto* raiz = new QVBoxLayout(this);
    raiz->setContentsMargins(6, 6, 6, 6);
    auto* cima = new QHBoxLayout;
    // The top part gets stretch 3 against 2 for the lines grid below it.
    raiz->addLayout(cima, 3);

    auto* grupos = new QWidget(this);
    m_grupos = new QGridLayout(grupos);
    m_grupos->setContentsMargins(0, 0, 0, 0);
    auto* rolaGrupos = Rolagem(grupos, this);
    rolaGrupos->setFixedWidth(190);
    cima->addWidget(rolaGrupos);

    auto* produtos = new QWidget(this);
    m_produtos = new QGridLayout(produtos);
    m_produtos->setContentsMargins(0, 0, 0, 0);
    m_produtos->setAlignment(Qt::AlignTop);
    cima->addWidget(Rolagem(produtos, this), 1);

    auto* teclado = new QVBoxLayout;
    teclado->addWidget(new QLabel("Quantidade", this));
    m_quantidade = new QLineEdit(this);
    m_quantidade->setObjectName("EditQuantidade");
    // Read-only, so the quantity changes only through the keypad's TeclaNumerica; the text returns
    // from EditQuantidade in Atualiza.
    m_quantidade->setReadOnly(true);
    m_quantidade->setAlignment(Qt::AlignRight);
    m_quantidade->setMinimumHeight(48);
    m_quantidade->setStyleSheet("font-size: 18pt;");
    teclado->addWidget(m_quantidade);
    auto* teclas = new QGridLayout;
    const QStringList rotulos{"7", "8", "9", "4", "5", "6", "1", "2", "3", ",", "0", "<"};
    // The 12 keys fill rows 0 to 3, three per row, and "C" spans all of row 4.
    for (int i = 0; i < rotulos.size(); ++i) {
        auto* b = Botao(rotulos[i], this);
        b->setFixedSize(60, 52);
        b->setStyleSheet("font-size: 16pt;");
        connect(b, &QPushButton::clicked, this, [this, t = rotulos[i]] { m_tela.TeclaNumerica(t); });
        teclas->addWidget(b, i / 3, i % 3);
    }
    auto* limpa = Botao("C", this);
    limpa->setFixedHeight(52);
    connect(limpa, &QPushButton::clicked, this, [this] { m_tela.TeclaNumerica("C"); });
    teclas->addWidget(limpa, 4, 0, 1, 3);
    teclado->addLayout(teclas);
    m_meiaPizza = new QCheckBox("Meia Pizza", this);
    m_meiaPizza->setStyleSheet("QCheckBox { font-size: 14pt; min-height: 44px; } "
                               "QCheckBox::indicator { width: 32px; height: 32px; }");
    // Writes straight into ChkMeiaPizza; Atualiza blocks this signal when it sets the box from the
    // view-model.
    connect(m_meiaPizza, &QCheckBox::toggled, this, [this](bool marcado) { m_tela.ChkMeiaPizza = marcado; });
    teclado->addWidget(m_meiaPizza);
    teclado->addStretch();
    cima->addLayout(teclado);

    m_grade = new QTableView(this);
    m_grade->setObjectName("GradeItens");
    GradeItensMesa::Aplica(*m_grade, m_tela.Linhas);
    m_grade->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_grade->setSelectionMode(QAbstractItemView::SingleSelection);
    m_grade->verticalHeader()->setDefaultSectionSize(34);
    connect(m_grade, &QTableView::clicked, this,
            [this](const QModelIndex& i) { m_tela.CarregaAdicionais(i.row()); });
    connect(m_grade, &QTableView::doubleClicked, this,
            [this](const QModelIndex& i) { m_tela.AlternaSelecao(i.row()); });
    raiz->addWidget(m_grade, 2);

    auto* totais = new QHBoxLayout;
    m_consumo = new QLabel(this);
    m_consumo->setObjectName("labelConsumo");
    m_consumo->setStyleSheet("font-size: 16pt; font-weight: bold;");
    m_antecipado = new QLabel(this);
    m_antecipado->setStyleSheet("font-size: 14pt;");
    totais->addWidget(m_consumo, 1);
    totais->addWidget(m_antecipado);
    raiz->addLayout(totais);

    auto* botoes = new QGridLayout;
    const QList<QPair<QString, int>> funcoes{
        {"F1 - Antecipado", Qt::Key_F1},   {"F2 - Cancelar", Qt::Key_F2}, {"F3 - Juntar", Qt::Key_F3},
        {"F4 - Transferir", Qt::Key_F4},   {"F5 - Fechar", Qt::Key_F5},   {"F6 - Imp. Resumo", Qt::Key_F6},
        {"F7 - Imp. Cozinha", Qt::Key_F7}, {"F12 - Fechar", Qt::Key_F12}};
    for (int i = 0; i < funcoes.size(); ++i) {
        auto* b = Botao(funcoes[i].first, this);
        // The name comes from the key code: Key_F1 gives botaoF1, Key_F12 gives botaoF12, since F1
        // to F12 are consecutive key codes.
        b->setObjectName(QString("botaoF%1").arg(funcoes[i].second - Qt::Key_F1 + 1));
        b->setMinimumHeight(52);
        connect(b, &QPushButton::clicked, this,
                [this, tecla = funcoes[i].second] { m_tela.TeclaPressionada(tecla, Qt::NoModifier); });
        botoes->addWidget(b, i / 4, i % 4);
    }
    raiz->addLayout(botoes);
    Atualiza();
}

// Rebuilds the group column, one checkable button per group in order, with an icon only when the
// image bytes decode. The stretch on the row after the last button keeps the buttons at the top.
// The count is stored in m_gruposMontados for Atualiza to compare.
void TouchView::MontaGrupos() {
    Esvazia(m_grupos);
    for (int i = 0; i < m_tela.Grupos.size(); ++i) {
        const TFrmTouch::Grupo& g = m_tela.Grupos[i];
        auto* b = Botao(g.descricao, this);
        b->setObjectName("Grupo_" + g.descricao);
        b->setMinimumSize(170, 64);
        b->setCheckable(true);
        QPixmap figura;
        if (!g.imagem.isEmpty() && figura.loadFromData(g.imagem)) {
            b->setIcon(QIcon(figura));
            b->setIconSize(QSize(48, 48));
        }
        connect(b, &QPushButton::clicked, this, [this, i] { m_tela.EscolheGrupo(i); });
        m_grupos->addWidget(b, i, 0);
    }
    m_grupos->setRowStretch(m_tela.Grupos.size(), 1);
    m_gruposMontados = int(m_tela.Grupos.size());
}

void TouchView::MontaProdutos() {
    Esvazia(m_produtos);
    // The column count is fixed before the tiles are placed: a width of 1200 gives (1200−440)/200
    // = 3, and 800 gives 1, raised to the minimum of 2.
    m_colunas = Colunas();
    for (int i = 0; i < m_tela.Produtos.size(); ++i) {
        auto* b = Botao(QuebraLegenda(m_tela.LegendaProduto(i)), this);
        b->setObjectName("Produto_" + m_tela.Produtos[i].codigo);
        b->setMinimumSize(136, 72);
        b->setStyleSheet("text-align: center; font-size: 10pt;");
        connect(b, &QPushButton::clicked, this, [this, i] { m_tela.TocaProduto(i); });
        m_produtos->addWidget(b, i / m_colunas, i % m_colunas);
    }
    // Records which group the tiles were built for, so Atualiza rebuilds only when the current
    // group differs.
    m_grupoMontado = m_tela.GrupoAtual;
}

int TouchView::Colunas() const {
    // 440 px are left for the group column and the keypad, and each tile column counts as 200 px.
    return std::max(2, (width() - 440) / 200);
}

void TouchView::resizeEvent(QResizeEvent* evento) {
    JanelaMesa::resizeEvent(evento);
    // Resizing rebuilds the tiles only when the column count changes, not on every pixel.
    if (Colunas() != m_colunas)
        MontaProdutos();
}

void TouchView::Atualiza() {
    setWindowTitle(m_tela.Caption);
    // Groups are rebuilt only when their count differs from the last build.
    if (m_gruposMontados != m_tela.Grupos.size())
        MontaGrupos();
    if (m_grupoMontado != m_tela.GrupoAtual || m_produtos->count() != m_tela.Produtos.size())
        MontaProdutos();
    // Layout item i is group i because MontaGrupos adds exactly one button per group in order;
    // only the current group stays checked.
    for (int i = 0; i < m_grupos->count(); ++i)
        if (auto* b = qobject_cast<QPushButton*>(m_grupos->itemAt(i)->widget()))
            b->setChecked(i == m_tela.GrupoAtual);
    m_quantidade->setText(m_tela.EditQuantidade);
    {
        // The blocker stops toggled from writing the value straight back into ChkMeiaPizza while
        // the box is synchronised.
        const QSignalBlocker bloqueio(m_meiaPizza);
        m_meiaPizza->setChecked(m_tela.ChkMeiaPizza);
    }
    m_consumo->setText(m_tela.labelConsumo);
    m_antecipado->setText(m_tela.labelAntecipado);
    // A LinhaAtual of -1 or past the last row leaves the selection as it was.
    if (m_tela.LinhaAtual >= 0 && m_tela.LinhaAtual < m_tela.Linhas.rowCount())
        m_grade->selectRow(m_tela.LinhaAtual);
    // Bloqueada disables the lines grid and the product tiles; the group buttons, keypad and
    // function buttons stay enabled.
    m_grade->setEnabled(!m_tela.Bloqueada);
    for (int i = 0; i < m_produtos->count(); ++i)
        if (QWidget* w = m_produtos->itemAt(i)->widget())
            w->setEnabled(!m_tela.Bloqueada);
}
