/*
 * Shows the SAT device's status as read-only fixed-width text. The window calls the screen's
 * FormActivate once, after it is first shown, and redraws whenever the screen emits Alterada. Each
 * redraw copies MemoStatus into the text. When the screen's Cor text is a plain colour number, it
 * also paints the window background with that colour. Keys go to the screen first, and only the
 * ones it does not take reach QDialog.
 */
#include "gui/fiscal/StatusOperacionalView.h"

#include "fiscal/TFStatusOperacional.h"
#include "gui/app/InteracaoQt.h"

#include <QFontDatabase>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFStatusOperacional, StatusOperacionalView)

namespace {

// A Windows colour value (0x00BBGGRR); system colour indexes and other texts give none.
QColor CorDaConfiguracao(const QString& texto) {
    bool numero = false;
    const qlonglong valor = texto.trimmed().toLongLong(&numero);
    if (!numero || valor < 0 || valor > 0xFFFFFF)
        return {};
    // The low byte is red, then green, then blue: 255 gives pure red, and 16711680 (0xFF0000)
    // gives pure blue.
    return QColor(int(valor & 0xFF), int((valor >> 8) & 0xFF), int((valor >> 16) & 0xFF));
}

} // namespace

StatusOperacionalView::StatusOperacionalView(TFStatusOperacional& tela, QWidget* pai)
    : QDialog(pai), m_tela(tela) {
    setObjectName("TFStatusOperacional");
    setWindowTitle(m_tela.Caption());
    auto* layout = new QVBoxLayout(this);
    m_memo = new QPlainTextEdit(this);
    m_memo->setObjectName("MemoStatus");
    m_memo->setReadOnly(true);
    m_memo->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    layout->addWidget(m_memo);
    auto* fechar = new QPushButton("Fechar (ESC)", this);
    fechar->setObjectName("btnFechar");
    connect(fechar, &QPushButton::clicked, &m_tela, &TFStatusOperacional::Fechar);
    layout->addWidget(fechar);
    connect(&m_tela, &Tela::Alterada, this, &StatusOperacionalView::Atualiza);
    resize(520, 440);
}

// The device is asked once the window is on screen, so its answer's notices sit above it.
void StatusOperacionalView::showEvent(QShowEvent* evento) {
    QDialog::showEvent(evento);
    if (m_consultado)
        return;
    m_consultado = true;
    // The zero-delay timer runs FormActivate from the event loop after this show has finished, not
    // inside it, and m_consultado keeps later shows from asking again.
    QTimer::singleShot(0, &m_tela, &TFStatusOperacional::FormActivate);
}

void StatusOperacionalView::Atualiza() {
    const QColor cor = CorDaConfiguracao(m_tela.Cor());
    // When Cor does not parse or is out of range, the current background stays as it is.
    if (cor.isValid()) {
        QPalette paleta = palette();
        paleta.setColor(QPalette::Window, cor);
        setPalette(paleta);
    }
    m_memo->setPlainText(m_tela.MemoStatus());
}

void StatusOperacionalView::keyPressEvent(QKeyEvent* evento) {
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}
