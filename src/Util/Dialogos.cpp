/*
 * Builds the window descriptions for notices and questions and hands them to the Interacao layer,
 * which shows them. Janela fills the fields both share, including a height that grows with long
 * messages and the starting focus; MensagemAviso and Pergunta then set the buttons. Question
 * titles use the operator name kept here, which is set through DefineNomeOperadorTela.
 */
#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"

#include <QFont>
#include <QFontMetrics>
#include <QGuiApplication>

namespace {

QString g_nomeOperadorTela;

const int LinhasSemCrescer = 5;
const int AlturaTextoPadrao = 16; // without a running GUI (no fonts to measure)

QFont FonteDestaque() {
    return QFont("Arial", 11);
}

int AlturaTexto(bool destaque) {
    if (!qobject_cast<QGuiApplication*>(QCoreApplication::instance()))
        return AlturaTextoPadrao;
    return QFontMetrics(destaque ? FonteDestaque() : QGuiApplication::font()).height();
}

// Long messages make the window grow; 0 keeps the designed height.
int AlturaJanela(const QString& mensagem, bool destaque) {
    QString texto = mensagem;
    texto.replace("\r\n", "\n").replace('\r', '\n');
    const int quebras = int(texto.count('\n'));
    if (quebras <= LinhasSemCrescer)
        return 0;
    // With seven breaks and no GUI: 8 lines × (16 − 4) + 200 = 296; "\r\n" is first made a single
    // break so that it is not counted twice.
    return (quebras + 1) * (AlturaTexto(destaque) - 4) + 200;
}

JanelaPergunta Janela(const QString& mensagem, const QString& titulo, bool destaque) {
    JanelaPergunta janela;
    janela.titulo = titulo;
    janela.mensagem = mensagem;
    janela.textoCancelar = "Não";
    janela.destaque = destaque;
    janela.altura = AlturaJanela(mensagem, destaque);
    // Only the exact text "Código não encontrado." starts with neutral focus.
    janela.foco =
        mensagem == "Código não encontrado." ? JanelaPergunta::Foco::Neutro : JanelaPergunta::Foco::Ok;
    return janela;
}

} // namespace

void MensagemAviso(const QString& mensagem, const QString& titulo, bool destaque) {
    JanelaPergunta janela = Janela(mensagem, titulo, destaque);
    janela.textoOk = "&Ok";
    janela.cancelarVisivel = false;
    janela.tituloVermelho = destaque;
    GetInteracao().ExibePergunta(janela);
}

bool Pergunta(const QString& mensagem, bool focoOk, const QString& legenda, bool centraliza) {
    Q_UNUSED(legenda);
    const QString operador = NomeOperadorTela().trimmed();
    JanelaPergunta janela =
        Janela(mensagem, operador.isEmpty() ? "Atenção !" : operador + ", Atenção !", centraliza);
    janela.textoOk = mensagem.contains('?') ? "&Sim" : "&Ok";
    janela.centralizada = centraliza;
    // Neutral focus is kept even when focoOk is false.
    if (!focoOk && janela.foco == JanelaPergunta::Foco::Ok)
        janela.foco = JanelaPergunta::Foco::Cancelar;
    return GetInteracao().ExibePergunta(janela);
}

void DefineNomeOperadorTela(const QString& nome) {
    g_nomeOperadorTela = nome;
}

QString NomeOperadorTela() {
    return g_nomeOperadorTela;
}

void ExibeStatus(const QString& titulo, const QString& texto, bool exibe) {
    Interacao& interacao = GetInteracao();
    interacao.ProcessaMensagens();
    interacao.ExibeStatus(titulo, texto, exibe);
    // The progress indicator is reset each time the window is shown; pending messages are
    // processed before and after.
    if (exibe)
        interacao.Progresso(0, 0);
    interacao.ProcessaMensagens();
}
