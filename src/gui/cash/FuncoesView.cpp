/*
 * Shows the main menu as a grid of panels, three per row, one per TFrmFuncoes panel, each labelled
 * with its key and text. Clicking a panel runs Executa with that panel's key. Key presses go first
 * to the model's TeclaPressionada, and both Sair and Escape call the model's Sair.
 */
#include "gui/cash/FuncoesView.h"

#include "cash/TFrmFuncoes.h"
#include "gui/app/InteracaoQt.h"
#include "gui/cash/FocoTela.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QKeySequence>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmFuncoes, FuncoesView)

FuncoesView::FuncoesView(TFrmFuncoes& tela, QWidget* pai) : QDialog(pai), m_tela(tela) {
    setObjectName("TFrmFuncoes");
    setWindowTitle(TFrmFuncoes::Caption);
    setStyleSheet("QPushButton[painel=\"true\"] { min-height: 64px; min-width: 200px; font-size: 11pt; }"
                  "QPushButton[painel=\"true\"]:hover { background: #ffe9a8; }");
    auto* layout = new QVBoxLayout(this);
    auto* grade = new QGridLayout;
    int posicao = 0;
    for (const TFrmFuncoes::Painel& painel : TFrmFuncoes::Paineis()) {
        const QString tecla = QKeySequence(painel.tecla).toString();
        // The object name is Painel followed by the key's text; F2, for example, gives PainelF2.
        auto* botao = Botao(tecla + "\n" + painel.texto, "Painel" + tecla, this);
        botao->setProperty("painel", true);
        // Panels never take the focus, so they act only on a click or through the model's key
        // handling.
        botao->setFocusPolicy(Qt::NoFocus);
        connect(botao, &QPushButton::clicked, this, [this, t = painel.tecla] { m_tela.Executa(t); });
        // Integer division and remainder fill rows of three; the fifth panel (posicao 4) lands in
        // row 1, column 1.
        grade->addWidget(botao, posicao / 3, posicao % 3);
        ++posicao;
    }
    layout->addLayout(grade);
    auto* sair = Botao("Sair (Esc)", "btnSair", this);
    connect(sair, &QPushButton::clicked, &m_tela, &TFrmFuncoes::Sair);
    layout->addWidget(sair, 0, Qt::AlignRight);
}

void FuncoesView::keyPressEvent(QKeyEvent* evento) {
    if (!m_tela.TeclaPressionada(evento->key(), evento->modifiers()))
        QDialog::keyPressEvent(evento);
}

// Escape and closing the window go to the model's Sair; QDialog::reject is not called here.
void FuncoesView::reject() {
    m_tela.Sair();
}
