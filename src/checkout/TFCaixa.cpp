#include "checkout/TFCaixa.h"

#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/TParametrosSistema.h"

#include <QHostInfo>
#include <QLocale>

namespace {

QString Numero(double valor, int casas) {
    return QLocale(QLocale::Portuguese, QLocale::Brazil).toString(valor, 'f', casas);
}

} // namespace

QString TItensVenda::NomeColuna(int coluna) {
    static const char* const nomes[] = {
        "CODIGO", "DESCRICAO", "UN",   "QTDE", "VALOR", "TOTAL", "TRIB", "IMG",      "X",         "RESUL",
        "ITEM",   "IMAGEM",    "CFOP", "CST",  "NCM",   "CEST",  "SEQ",  "DESCONTO", "ACRESCIMO", "PROMO"};
    return coluna >= 0 && coluna < NumeroColunas ? nomes[coluna] : QString();
}

QVariant TItensVenda::data(const QModelIndex& indice, int papel) const {
    if (!indice.isValid() || indice.row() >= m_itens.size())
        return {};
    const TItemLista& i = m_itens[indice.row()];
    if (papel == Qt::TextAlignmentRole) {
        const int c = indice.column();
        return c == QTDE || c == VALOR || c == TOTAL ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                     : int(Qt::AlignLeft | Qt::AlignVCenter);
    }
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    switch (indice.column()) {
    case CODIGO:
        return i.CODIGO;
    case DESCRICAO:
        return i.DESCRICAO;
    case UN:
        return i.UN;
    case QTDE:
        return papel == Qt::DisplayRole ? QVariant(Numero(i.QTDE, 3)) : QVariant(i.QTDE);
    case VALOR:
        return papel == Qt::DisplayRole ? QVariant(Numero(i.VALOR, 2)) : QVariant(i.VALOR);
    case TOTAL:
        return papel == Qt::DisplayRole ? QVariant(Numero(i.TOTAL, 2)) : QVariant(i.TOTAL);
    case TRIB:
        return i.TRIB;
    case IMG:
        return i.IMG;
    case X:
        return i.X;
    case RESUL:
        return i.RESUL;
    case ITEM:
        return i.ITEM;
    case IMAGEM:
        return i.IMAGEM;
    case CFOP:
        return i.CFOP;
    case CST:
        return i.CST;
    case NCM:
        return i.NCM;
    case CEST:
        return i.CEST;
    case SEQ:
        return i.SEQ;
    case DESCONTO:
        return i.DESCONTO;
    case ACRESCIMO:
        return i.ACRESCIMO;
    case PROMO:
        return i.PROMO;
    }
    return {};
}

QVariant TItensVenda::headerData(int secao, Qt::Orientation orientacao, int papel) const {
    if (orientacao != Qt::Horizontal || papel != Qt::DisplayRole)
        return {};
    return NomeColuna(secao);
}

void TItensVenda::Adiciona(const TItemLista& item) {
    beginInsertRows({}, int(m_itens.size()), int(m_itens.size()));
    m_itens << item;
    endInsertRows();
}

void TItensVenda::Remove(int linha) {
    beginRemoveRows({}, linha, linha);
    m_itens.removeAt(linha);
    endRemoveRows();
}

void TItensVenda::Limpa() {
    beginResetModel();
    m_itens.clear();
    endResetModel();
}

TFCaixa::TFCaixa(QObject* pai) : Tela(pai) {
    m_relogio.setInterval(1000);
    connect(&m_relogio, &QTimer::timeout, this, &TFCaixa::AtualizaRelogio);
    connect(&cdsProd, &QAbstractItemModel::rowsInserted, this, [this] {
        LblItens = QString::number(cdsProd.rowCount());
        emit Alterada();
    });
    connect(&cdsProd, &QAbstractItemModel::rowsRemoved, this, [this] {
        LblItens = QString::number(cdsProd.rowCount());
        emit Alterada();
    });
    connect(&cdsProd, &QAbstractItemModel::modelReset, this, [this] {
        LblItens = QString::number(cdsProd.rowCount());
        emit Alterada();
    });
}

const QList<QPair<QString, int>>& TFCaixa::BotoesFuncao() {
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

void TFCaixa::FormShow() {
    const TParametrosSistema& p = ParametrosSistema();
    Caption = QString("Emissor de Cupom Fiscal Eletrônico - Versão: %1 %2")
                  .arg(PDV_VERSAO, p.RAZAOSOCIAL)
                  .trimmed();
    labelComputador = "Computador: " + QHostInfo::localHostName();
    const QString zero = Numero(0, 2);
    editSubTotal = EditDesconto = EditAcrescimo = labelTotalGeral = editUnitario = editTotalItem = zero;
    EditQuantidade = Numero(1, 3);
    LblItens = "0";
    AtualizaRelogio();
    m_relogio.start();
}

void TFCaixa::AtualizaRelogio() {
    const QDateTime agora = GetRelogio().Agora();
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    labelHora = agora.toString("HH:mm:ss");
    labelData = brasil.toString(agora.date(), "dddd, dd 'de' MMMM 'de' yyyy ");
    emit Alterada();
}

void TFCaixa::SairDoSistema() {
    JanelaPergunta j;
    if (cdsProd.rowCount() > 0) {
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
    Fecha(mrOk);
}

bool TFCaixa::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    if (tecla == Qt::Key_F12) {
        SairDoSistema();
        return true;
    }
    return false;
}
