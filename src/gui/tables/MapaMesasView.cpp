/*
 * Shows the table map of TFrmMesas in a maximised window: a bold message line, a scrollable
 * PainelMesas that draws each visible table from its x and faixa, and a status bar with one label
 * per Paineis entry. On the first show the screen size goes to Constroi, which lays out Mesas.
 * After that, each Alterada runs Atualiza, which copies the texts and resizes the panel. A left
 * click opens the table under the pointer; a right click offers to block or unblock it.
 */
#include "gui/tables/MapaMesasView.h"

#include "gui/app/InteracaoQt.h"
#include "tables/TFrmMesas.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmMesas, MapaMesasView)

// The icons: an empty table with two chairs, two people eating at it, and the
// blocked one with a no-entry sign and a sleeping bubble.
class PainelMesas : public QWidget {
public:
    // Mouse tracking makes mouseMoveEvent fire without a pressed button, so the cursor can change
    // over tables.
    explicit PainelMesas(TFrmMesas& tela, QWidget* pai) : QWidget(pai), m_tela(tela) {
        setMouseTracking(true);
    }
    // The height comes from the highest visible faixa: 88 px per band plus 10, e.g. faixa 3 gives
    // 274 px. The width is colunas × 90, or 0 when colunas is not positive. The scroll area
    // scrolls once this exceeds the window.
    void Redimensiona() {
        int faixas = 0;
        for (const auto& m : m_tela.Mesas)
            if (m.visivel)
                faixas = std::max(faixas, m.faixa);
        setMinimumSize(m_tela.Layout.colunas > 0 ? int(m_tela.Layout.colunas * 90) : 0, faixas * 88 + 10);
        update();
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        for (const auto& m : m_tela.Mesas)
            if (m.visivel)
                Desenha(p, m);
    }
    void mousePressEvent(QMouseEvent* evento) override {
        // MesaEm returns 0 when no visible table is under the point, so clicks on empty space are
        // ignored.
        const int numero = MesaEm(evento->position().toPoint());
        if (numero <= 0)
            return;
        if (evento->button() == Qt::RightButton) {
            QMenu menu(this);
            QAction* bloquear = menu.addAction("Bloquear Mesa");
            QAction* desbloquear = menu.addAction("Desbloquear Mesa");
            // exec blocks until an action is chosen or the menu is dismissed; dismissal returns
            // nullptr, which matches neither action.
            QAction* escolhida = menu.exec(evento->globalPosition().toPoint());
            if (escolhida == bloquear)
                m_tela.BloquearMesa(numero);
            else if (escolhida == desbloquear)
                m_tela.DesbloquearMesa(numero);
            return;
        }
        m_tela.AbreMesa(numero);
    }
    void mouseMoveEvent(QMouseEvent* evento) override {
        setCursor(MesaEm(evento->position().toPoint()) > 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    }

private:
    // Each icon is 90×86 at x, and band n starts (n−1)×88 px down, leaving 2 px between bands:
    // faixa 1 at y 0, faixa 3 at y 176.
    static QRect Icone(const TFrmMesas::Mesa& m) { return QRect(m.x, (m.faixa - 1) * 88, 90, 86); }
    // Returns the first visible table in Mesas whose rectangle contains the point, so with
    // overlapping icons the earlier table wins.
    int MesaEm(const QPoint& ponto) const {
        for (const auto& m : m_tela.Mesas)
            if (m.visivel && Icone(m).contains(ponto))
                return m.numero;
        return 0;
    }
    void Desenha(QPainter& p, const TFrmMesas::Mesa& m) {
        const QRect r = Icone(m);
        // Every shape is placed from this anchor: centred horizontally, 30 px below the icon's
        // top.
        const QPointF c(r.center().x(), r.top() + 30);
        // chairs and table
        p.setPen(QPen(QColor(90, 60, 30), 2));
        p.setBrush(QColor(160, 110, 60));
        p.drawRoundedRect(QRectF(c.x() - 40, c.y() - 8, 12, 26), 3, 3);
        p.drawRoundedRect(QRectF(c.x() + 28, c.y() - 8, 12, 26), 3, 3);
        p.setBrush(QColor(205, 160, 100));
        p.drawEllipse(c, 24, 14);
        // Any figura other than Livre adds the two people and the plate; Bloqueada also adds the
        // red sign and the "Zz" below.
        if (m.figura != TFrmMesas::Figura::Livre) {
            p.setBrush(QColor(70, 120, 200));
            p.setPen(Qt::NoPen);
            p.drawEllipse(QPointF(c.x() - 34, c.y() - 16), 7, 7);
            p.drawEllipse(QPointF(c.x() + 34, c.y() - 16), 7, 7);
            p.setBrush(Qt::white);
            p.drawEllipse(c, 6, 4);
        }
        if (m.figura == TFrmMesas::Figura::Bloqueada) {
            p.setBrush(QColor(210, 20, 20));
            p.drawEllipse(QPointF(c.x() + 18, c.y() - 20), 10, 10);
            p.setBrush(Qt::white);
            p.drawRect(QRectF(c.x() + 11, c.y() - 22, 14, 4));
            p.setPen(Qt::darkBlue);
            p.setFont(QFont("DejaVu Sans", 8, QFont::Bold));
            p.drawText(QPointF(c.x() - 30, c.y() - 22), "Zz");
        }
        p.setPen(QColor(0, 128, 128));
        p.setFont(QFont("DejaVu Sans", 10, QFont::Bold));
        // The number sits 40 px below the icon's top and the valor text 68 px below it, both
        // centred in the icon's width.
        p.drawText(QRect(r.left(), r.top() + 40, r.width(), 18), Qt::AlignHCenter, QString::number(m.numero));
        p.setPen(Qt::black);
        p.setFont(QFont("DejaVu Sans", 8));
        p.drawText(QRect(r.left(), r.top() + 68, r.width(), 16), Qt::AlignHCenter, m.valor);
    }

    TFrmMesas& m_tela;
};

MapaMesasView::MapaMesasView(TFrmMesas& tela, QWidget* pai)
    : JanelaMesa(tela, TFrmMesas::Caption, pai), m_tela(tela) {
    // These flags replace the dialog's own, giving an ordinary window with a system menu and a
    // close button.
    setWindowFlags(Qt::Window | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    auto* layout = new QVBoxLayout(this);
    m_mensagem = new QLabel(this);
    m_mensagem->setStyleSheet("font-weight: bold; color: #003366;");
    layout->addWidget(m_mensagem);
    auto* rolagem = new QScrollArea(this);
    m_painel = new PainelMesas(tela, rolagem);
    m_painel->setObjectName("PainelMesas");
    rolagem->setWidget(m_painel);
    rolagem->setWidgetResizable(true);
    layout->addWidget(rolagem, 1);
    auto* barra = new QHBoxLayout;
    // Labels are created once for the current number of Paineis; Atualiza fills only as many as
    // both lists hold.
    for (int i = 0; i < tela.Paineis.size(); ++i) {
        auto* painel = new QLabel(this);
        painel->setFrameShape(QFrame::StyledPanel);
        barra->addWidget(painel);
        m_paineis << painel;
    }
    layout->addLayout(barra);
    // Called here because Alterada only arrives after the first change.
    Atualiza();
}

void MapaMesasView::showEvent(QShowEvent* evento) {
    JanelaMesa::showEvent(evento);
    // The window is maximised on every show, not only the first.
    setWindowState(windowState() | Qt::WindowMaximized);
    // m_construido limits Constroi to the first show; the size comes from the window's screen, or
    // from the primary screen when it has none.
    if (m_construido)
        return;
    m_construido = true;
    const QRect tela = (screen() ? screen() : QGuiApplication::primaryScreen())->geometry();
    m_tela.Constroi(tela.width(), tela.height());
}

void MapaMesasView::Atualiza() {
    m_mensagem->setText(m_tela.labelMensagens);
    for (int i = 0; i < m_paineis.size() && i < m_tela.Paineis.size(); ++i)
        m_paineis[i]->setText(m_tela.Paineis[i]);
    m_painel->Redimensiona();
}
