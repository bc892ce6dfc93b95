#pragma once

#include "relatorio/Visualizacao.h"

#include <QDialog>
#include <functional>

class QLabel;
class QScrollArea;
class QToolButton;

// The report preview window: the pages of a prepared report with page and zoom
// controls, printing to a CUPS queue and saving as PDF. All state is in the
// Visualizacao it shows.
class JanelaRelatorio : public QDialog {
    Q_OBJECT
public:
    explicit JanelaRelatorio(Relatorio::Visualizacao& visualizacao, QWidget* pai = nullptr);

    // Shows a prepared report modally.
    static void Exibe(Relatorio::Documento documento, QWidget* pai = nullptr);

protected:
    void keyPressEvent(QKeyEvent* evento) override;

private:
    QToolButton* Botao(const QString& texto, const QString& dica, std::function<void()> acao);
    void Atualiza();
    void Imprime();
    void SalvaPdf();
    void Aviso(const QString& mensagem);

    Relatorio::Visualizacao& m_visualizacao;
    QScrollArea* m_rolagem;
    QLabel* m_pagina;
    QLabel* m_textoPagina;
    QLabel* m_textoZoom;
};
