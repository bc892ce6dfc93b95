/*
 * Paints a JanelaPergunta as a dialog: a coloured title bar, the wrapped message, an OK button
 * that accepts and a Cancel button that rejects. The question's foco chooses which button Enter
 * triggers, if any.
 */
#include "gui/app/TFrmPergunta.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TFrmPergunta::TFrmPergunta(const JanelaPergunta& janela, QWidget* pai) : QDialog(pai) {
    setWindowTitle(janela.titulo);
    setObjectName("TFrmPergunta");
    auto* layout = new QVBoxLayout(this);
    // There are no side or top margins, so the title bar's colour reaches the window edges; only
    // the bottom keeps 12 pixels under the buttons.
    layout->setContentsMargins(0, 0, 0, 12);

    auto* titulo = new QLabel(janela.titulo, this);
    titulo->setObjectName("tituloPergunta");
    titulo->setStyleSheet(QString("background:%1;color:white;font-weight:bold;padding:8px;")
                              .arg(janela.tituloVermelho ? "#c0392b" : "#5b2c83"));
    layout->addWidget(titulo);

    auto* mensagem = new QLabel(janela.mensagem, this);
    mensagem->setObjectName("mensagemPergunta");
    mensagem->setWordWrap(true);
    mensagem->setMinimumWidth(420);
    mensagem->setContentsMargins(16, 12, 16, 12);
    mensagem->setAlignment(janela.centralizada ? Qt::AlignCenter : Qt::AlignLeft | Qt::AlignVCenter);
    if (janela.destaque)
        mensagem->setFont(QFont("Arial", 11));
    layout->addWidget(mensagem, 1);

    auto* botoes = new QHBoxLayout;
    botoes->addStretch();
    auto* ok = new QPushButton(janela.textoOk, this);
    ok->setObjectName("botaoOk");
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    botoes->addWidget(ok);
    auto* cancelar = new QPushButton(janela.textoCancelar, this);
    cancelar->setObjectName("botaoCancelar");
    // Even when Cancel is hidden, Escape still answers through QDialog's reject.
    cancelar->setVisible(janela.cancelarVisivel);
    connect(cancelar, &QPushButton::clicked, this, &QDialog::reject);
    botoes->addWidget(cancelar);
    botoes->addSpacing(12);
    layout->addLayout(botoes);

    // Neutral focus: neither answer is taken by a stray Enter.
    auto* neutro = new QPushButton(this);
    neutro->setObjectName("botaoNeutro");
    // A zero size keeps the neutral button unseen while it can still hold the focus.
    neutro->setFixedSize(0, 0);
    neutro->setFlat(true);
    neutro->setAutoDefault(false);
    // Only the button named by foco is auto-default. With Neutro neither is, so Enter on the
    // focused neutral button answers nothing.
    ok->setAutoDefault(janela.foco == JanelaPergunta::Foco::Ok);
    cancelar->setAutoDefault(janela.foco == JanelaPergunta::Foco::Cancelar);
    switch (janela.foco) {
    case JanelaPergunta::Foco::Ok:
        ok->setDefault(true);
        ok->setFocus();
        break;
    case JanelaPergunta::Foco::Cancelar:
        cancelar->setDefault(true);
        cancelar->setFocus();
        break;
    case JanelaPergunta::Foco::Neutro:
        neutro->setFocus();
        break;
    }
    // A positive altura sets only the height; 0 or less keeps the laid-out size.
    if (janela.altura > 0)
        resize(width(), janela.altura);
}
