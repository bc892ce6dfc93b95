/*
 * Builds the start-up splash window and keeps it in step with a TFSplash view-model. The
 * constructor lays out the main picture, four step pictures, a message label and a progress bar,
 * then connects the model's Alterada signal to Atualiza, so every change repaints them.
 * LigaJanelaSplash hooks the window into the start-up. MostraSplash creates and shows the window
 * and tells the InteracaoQt to drive the splash's progress. FechaSplash detaches the interaction
 * first and then destroys the window.
 */
#include "gui/app/SplashView.h"

#include "app/Inicializacao.h"
#include "app/TFSplash.h"
#include "gui/app/InteracaoQt.h"

#include <QApplication>

#include <QHBoxLayout>
#include <QLabel>
#include <QPixmap>
#include <QProgressBar>
#include <QVBoxLayout>
#include <memory>

namespace {

QLabel* Imagem(const QImage& imagem, QWidget* pai) {
    auto* label = new QLabel(pai);
    label->setPixmap(QPixmap::fromImage(imagem));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

} // namespace

SplashView::SplashView(TFSplash& splash, QWidget* pai)
    : QWidget(pai, Qt::SplashScreen | Qt::WindowStaysOnTopHint), m_splash(splash) {
    setObjectName("TFSplash");
    setWindowTitle(TFSplash::Caption);
    auto* layout = new QVBoxLayout(this);
    m_principal = Imagem(splash.imgPrincipal, this);
    layout->addWidget(m_principal);
    auto* etapas = new QHBoxLayout;
    // The order here matches visiveis in Atualiza, so index i is the same step in both arrays.
    const QImage* imagens[] = {&splash.imgBanco, &splash.imgECF, &splash.imgTEF, &splash.imgOperadoras};
    for (int i = 0; i < 4; ++i) {
        m_etapas[i] = Imagem(*imagens[i], this);
        QSizePolicy politica = m_etapas[i]->sizePolicy();
        // Keeping the size while hidden stops the row from reflowing as steps appear or vanish, so
        // the other pictures stay where they are.
        politica.setRetainSizeWhenHidden(true);
        m_etapas[i]->setSizePolicy(politica);
        etapas->addWidget(m_etapas[i]);
    }
    layout->addLayout(etapas);
    m_mensagem = new QLabel(this);
    m_mensagem->setObjectName("lbMensagem");
    m_mensagem->setAlignment(Qt::AlignCenter);
    layout->addWidget(m_mensagem);
    m_barra = new QProgressBar(this);
    m_barra->setObjectName("ProgressBar1");
    layout->addWidget(m_barra);
    connect(&splash, &TFSplash::Alterada, this, &SplashView::Atualiza);
    Atualiza();
}

void SplashView::Atualiza() {
    const bool visiveis[] = {m_splash.imgBancoVisivel, m_splash.imgECFVisivel, m_splash.imgTEFVisivel,
                             m_splash.imgOperadorasVisivel};
    for (int i = 0; i < 4; ++i)
        m_etapas[i]->setVisible(visiveis[i]);
    m_mensagem->setText(m_splash.lbMensagem());
    // A maximum of at least 1, and a value of 0 whenever Maximo is 0 or less, make the bar show as
    // empty. A 0..0 range would make Qt draw its busy indicator instead. For example, Maximo 0
    // gives range 0..1 with value 0.
    m_barra->setMaximum(qMax(m_splash.Maximo, 1));
    m_barra->setValue(m_splash.Maximo > 0 ? m_splash.Posicao : 0);
}

void LigaJanelaSplash(Inicializacao& inicio, InteracaoQt& interacao) {
    // Both lambdas capture one shared holder, so the window MostraSplash creates is the one
    // FechaSplash resets. A second MostraSplash replaces and destroys the earlier window.
    auto janela = std::make_shared<std::unique_ptr<SplashView>>();
    inicio.MostraSplash = [janela, &interacao](TFSplash& tela) {
        *janela = std::make_unique<SplashView>(tela);
        (*janela)->show();
        (*janela)->raise();
        interacao.DefineSplash(&tela);
        // Pending events are handled here so the window gets painted before control returns to the
        // start-up.
        QApplication::processEvents();
    };
    inicio.FechaSplash = [janela, &interacao] {
        // The interaction stops driving the splash before the window is destroyed.
        interacao.DefineSplash(nullptr);
        janela->reset();
    };
}
