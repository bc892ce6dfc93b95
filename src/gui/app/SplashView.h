#pragma once

#include <QWidget>

class Inicializacao;
class InteracaoQt;
class QLabel;
class QProgressBar;
class TFSplash;

// The splash window: the big picture, the four step pictures, the message and the progress bar.
class SplashView : public QWidget {
    Q_OBJECT
public:
    explicit SplashView(TFSplash& splash, QWidget* pai = nullptr);

private:
    void Atualiza();

    TFSplash& m_splash;
    QLabel* m_principal;
    QLabel* m_etapas[4];
    QLabel* m_mensagem;
    QProgressBar* m_barra;
};

// Wires the splash window into `inicio`: shown on top when the start-up asks for it, with
// `interacao` reporting on it, and closed when the start-up closes it.
void LigaJanelaSplash(Inicializacao& inicio, InteracaoQt& interacao);
