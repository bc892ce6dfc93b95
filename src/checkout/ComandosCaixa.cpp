#include "checkout/ComandosCaixa.h"

#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "checkout/TFCaixa.h"
#include "config/TParametrosSistema.h"

#include <QHostInfo>
#include <QLocale>

namespace {

QString Numero(double valor, int casas) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', casas);
}

} // namespace

ComandosCaixa::ComandosCaixa(TFCaixa& caixa) : m_caixa(caixa) {
    m_relogio.setInterval(1000);
    connect(&m_relogio, &QTimer::timeout, this, &ComandosCaixa::AtualizaRelogio);
}

const QList<QPair<QString, int>>& ComandosCaixa::BotoesFuncao() {
    static const QList<QPair<QString, int>> botoes = {
        {"F2\r\nMenu Principal", Qt::Key_F2},
        {"F3\r\nOperações", Qt::Key_F3},
        {"F4\r\nStatus", Qt::Key_F4},
        {"F5 / F7\r\nEncerra Venda", Qt::Key_F5},
        {"F8\r\nConsulta", Qt::Key_F8},
        {"F9\r\nCancela Cupom", Qt::Key_F9},
        {"F10\r\nDesc. / Acrésc.", Qt::Key_F10},
        {"F11\r\nMesas", Qt::Key_F11},
        {"F12\r\nSair do Sistema", Qt::Key_F12},
    };
    return botoes;
}

void ComandosCaixa::FormShow() {
    const TParametrosSistema& p = ParametrosSistema();
    TFCaixa& c = m_caixa;
    c.Caption = QString("Emissor de Cupom Fiscal Eletrônico - Versão: %1 %2")
                    .arg(PDV_VERSAO, p.RAZAOSOCIAL)
                    .trimmed();
    c.labelComputador = "Computador: " + QHostInfo::localHostName();
    const QString zero = Numero(0, 2);
    c.editSubTotal = c.EditDesconto = c.EditAcrescimo = c.labelTotalGeral = c.editUnitario = c.editTotalItem =
        zero;
    c.EditQuantidade = Numero(1, 3);
    c.LblItens = "0";
    AtualizaRelogio();
    m_relogio.start();
}

void ComandosCaixa::AtualizaRelogio() {
    const QDateTime agora = GetRelogio().Agora();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    m_caixa.labelHora = agora.toString("HH:mm:ss");
    m_caixa.labelData = brasil.toString(agora.date(), "dddd, dd 'de' MMMM 'de' yyyy ");
    emit m_caixa.Alterada();
}

void ComandosCaixa::SairDoSistema() {
    JanelaPergunta j;
    if (m_caixa.cdsProd.rowCount() > 0) {
        j.titulo = "Informação do Sistema";
        j.mensagem = "Existe uma venda em andamento.";
        j.textoOk = "&Ok";
        j.cancelarVisivel = false;
        j.tituloVermelho = true;
        GetInteracao().ExibePergunta(j);
        return;
    }
    j.titulo = "Sair do Sistema";
    j.mensagem = "Tem Certeza Que Deseja Sair do Sistema?";
    j.textoOk = "&Sim";
    j.textoCancelar = "&Não";
    if (!GetInteracao().ExibePergunta(j))
        return;
    m_relogio.stop();
    ExibeBarraTarefas(true);
    m_caixa.Fecha(Tela::mrOk);
}

bool ComandosCaixa::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_F12) {
        SairDoSistema();
        return true;
    }
    return false;
}
