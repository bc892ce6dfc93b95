/*
 * Builds the preview window around a Relatorio::Visualizacao. Toolbar buttons and keys call its
 * page and zoom methods, and each Alterada signal redraws the page image, page text and zoom
 * percentage from it. Printing asks for a queue among FilasImpressao, and saving asks for a file
 * name. Both catch Relatorio::Erro and show its message in a warning box instead of letting it
 * escape. Exibe creates a Visualizacao that lives only while the window runs modally.
 */
#include "JanelaRelatorio.h"

#include <QFileDialog>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QPixmap>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

JanelaRelatorio::JanelaRelatorio(Relatorio::Visualizacao& visualizacao, QWidget* pai)
    : QDialog(pai), m_visualizacao(visualizacao), m_rolagem(new QScrollArea), m_pagina(new QLabel),
      m_textoPagina(new QLabel), m_textoZoom(new QLabel) {
    const QString titulo = visualizacao.documento().titulo;
    // An empty report title leaves the caption without the " - title" suffix.
    setWindowTitle(titulo.isEmpty() ? "Visualização do relatório" : "Visualização do relatório - " + titulo);
    auto* barra = new QHBoxLayout;
    barra->addWidget(Botao("|<", "Primeira página (Home)", [this] { m_visualizacao.PrimeiraPagina(); }));
    barra->addWidget(Botao("<", "Página anterior (Page Up)", [this] { m_visualizacao.PaginaAnterior(); }));
    barra->addWidget(m_textoPagina);
    barra->addWidget(Botao(">", "Próxima página (Page Down)", [this] { m_visualizacao.ProximaPagina(); }));
    barra->addWidget(Botao(">|", "Última página (End)", [this] { m_visualizacao.UltimaPagina(); }));
    barra->addSpacing(24);
    barra->addWidget(Botao("-", "Diminuir zoom (-)", [this] { m_visualizacao.DiminuiZoom(); }));
    barra->addWidget(m_textoZoom);
    barra->addWidget(Botao("+", "Aumentar zoom (+)", [this] { m_visualizacao.AumentaZoom(); }));
    barra->addStretch();
    barra->addWidget(Botao("Imprimir", "Imprimir numa impressora", [this] { Imprime(); }));
    barra->addWidget(Botao("Salvar PDF", "Salvar o relatório num arquivo PDF", [this] { SalvaPdf(); }));
    barra->addWidget(Botao("Fechar", "Fechar a visualização (Esc)", [this] { reject(); }));

    m_pagina->setAlignment(Qt::AlignCenter);
    // A resizable scroll widget with a centred label keeps a page smaller than the view in the
    // middle.
    m_rolagem->setWidget(m_pagina);
    m_rolagem->setWidgetResizable(true);
    m_rolagem->setBackgroundRole(QPalette::Dark);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(barra);
    layout->addWidget(m_rolagem);

    connect(&m_visualizacao, &Relatorio::Visualizacao::Alterada, this, &JanelaRelatorio::Atualiza);
    Atualiza();
    resize(1000, 800);
}

// The Visualizacao and the window are both locals; exec blocks until the window closes, so the
// reference the window holds stays valid for its whole life.
void JanelaRelatorio::Exibe(Relatorio::Documento documento, QWidget* pai) {
    Relatorio::Visualizacao visualizacao(std::move(documento));
    JanelaRelatorio janela(visualizacao, pai);
    janela.exec();
}

QToolButton* JanelaRelatorio::Botao(const QString& texto, const QString& dica, std::function<void()> acao) {
    auto* botao = new QToolButton;
    botao->setText(texto);
    botao->setToolTip(dica);
    // NoFocus keeps clicks from moving keyboard focus onto a button.
    botao->setFocusPolicy(Qt::NoFocus);
    connect(botao, &QToolButton::clicked, this, std::move(acao));
    return botao;
}

void JanelaRelatorio::Atualiza() {
    m_pagina->setPixmap(QPixmap::fromImage(m_visualizacao.ImagemAtual()));
    m_textoPagina->setText(m_visualizacao.TextoPagina());
    // A zoom of 1.25 shows as "125%".
    m_textoZoom->setText(QString("%1%").arg(qRound(m_visualizacao.zoom() * 100)));
}

void JanelaRelatorio::keyPressEvent(QKeyEvent* evento) {
    // Keys the Visualizacao doesn't use fall through to QDialog, so Esc still closes the window.
    if (!m_visualizacao.TeclaPressionada(evento->key()))
        QDialog::keyPressEvent(evento);
}

void JanelaRelatorio::Imprime() {
    const QStringList filas = Relatorio::FilasImpressao();
    bool ok = false;
    // The combo is editable, so a queue name not in the list can be typed; ok is false when the
    // user cancels.
    const QString fila =
        QInputDialog::getItem(this, "Imprimir", "Impressora:", filas, 0, true, &ok).trimmed();
    if (!ok)
        return;
    try {
        m_visualizacao.Imprime(fila);
    } catch (const Relatorio::Erro& e) {
        Aviso(e.Mensagem());
    }
}

void JanelaRelatorio::SalvaPdf() {
    QString arquivo = QFileDialog::getSaveFileName(
        this, "Salvar PDF", m_visualizacao.documento().titulo + ".pdf", "Arquivos PDF (*.pdf)");
    if (arquivo.isEmpty())
        return;
    // "vendas" becomes "vendas.pdf", while "Vendas.PDF" is kept because the check ignores case.
    if (!arquivo.endsWith(".pdf", Qt::CaseInsensitive))
        arquivo += ".pdf";
    try {
        m_visualizacao.SalvaPdf(arquivo);
    } catch (const Relatorio::Erro& e) {
        Aviso(e.Mensagem());
    }
}

void JanelaRelatorio::Aviso(const QString& mensagem) {
    QMessageBox::warning(this, "Aviso do sistema", mensagem);
}
