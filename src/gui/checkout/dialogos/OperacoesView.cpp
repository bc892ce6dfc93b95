/*
 * Builds the operations menu dialog: one large button for each entry listed by TFrmOperacoes, plus
 * an exit button. A click calls the screen's key handler with that entry's key, so a panel and its
 * key take the same path.
 */
#include "gui/checkout/dialogos/OperacoesView.h"

#include "checkout/dialogos/TFrmOperacoes.h"
#include "gui/app/InteracaoQt.h"

#include <QPushButton>
#include <QVBoxLayout>

PDV_REGISTRA_TELA(TFrmOperacoes, OperacoesView)

OperacoesView::OperacoesView(TFrmOperacoes& tela, QWidget* pai)
    : JanelaDialogo(tela, TFrmOperacoes::Caption, pai) {
    auto* layout = new QVBoxLayout(this);
    for (const TFrmOperacoes::Entrada& entrada : TFrmOperacoes::Entradas()) {
        // The object name is "painel" followed by the key's F number, e.g. Qt::Key_F3 gives
        // painel3. This relies on each entry key being a function key.
        QPushButton* painel = Botao(entrada.rotulo, QString("painel%1").arg(entrada.tecla - Qt::Key_F1 + 1));
        painel->setMinimumSize(360, 64);
        painel->setStyleSheet("QPushButton { font-size: 14pt; text-align: left; padding-left: 16px; }"
                              "QPushButton:hover { background: #ffe08a; }");
        const int tecla = entrada.tecla;
        connect(painel, &QPushButton::clicked, &tela,
                [&tela, tecla] { tela.TeclaPressionada(tecla, Qt::NoModifier); });
        layout->addWidget(painel);
    }
    QPushButton* sair = Botao("Sair (Esc)", "btnSair");
    connect(sair, &QPushButton::clicked, &tela, &TFrmOperacoes::Cancela);
    layout->addWidget(sair);
    Vincula();
}
