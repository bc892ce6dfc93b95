/*
 * Implements the sale screen's item list model and the sale screen's own setup. TItensVenda keeps
 * the rows in a list and announces every insert, removal and reset, so the view and the item
 * counter LblItens follow it. TFCaixa builds its commands and label decoder, and keys the code
 * line's Enter to the sale and every other key to the commands. It reads the fiscal configuration
 * once, creates the sale recorder on first use, and caches product pictures by code.
 */
#include "checkout/VendaComum.h" // first: see there

#include "checkout/TFCaixa.h"

#include "app/Contexto.h"
#include "checkout/ComandosCaixa.h"
#include "checkout/VendaGravacao.h"
#include "config/TFDataModuleConexao.h"
#include "etiqueta/DecodificadorEtiqueta.h"
#include "fiscal/EmissorFiscal.h"

#include <QColor>
#include <QSqlQuery>
#include <QSqlRecord>

QString TItensVenda::NomeColuna(int coluna) {
    static const char* const nomes[] = {
        "CODIGO", "DESCRICAO", "UN",   "QTDE", "VALOR", "TOTAL", "TRIB", "IMG",      "X",         "RESUL",
        "ITEM",   "IMAGEM",    "CFOP", "CST",  "NCM",   "CEST",  "SEQ",  "DESCONTO", "ACRESCIMO", "PROMO"};
    // Out-of-range columns, such as a negative one or NumeroColunas itself, give an empty name.
    return coluna >= 0 && coluna < NumeroColunas ? nomes[coluna] : QString();
}

QColor TItensVenda::CorDescricao(const TItemLista& item) {
    if (item.DESCRICAO.toUpper().contains("CEST"))
        return Qt::red;
    if (item.PROMO == "S")
        return QColor(0, 128, 192);
    return Qt::black;
}

QVariant TItensVenda::data(const QModelIndex& indice, int papel) const {
    // Rows past the end answer nothing, so a view asking during a removal gets an empty value
    // instead of reading past the list.
    if (!indice.isValid() || indice.row() >= m_itens.size())
        return {};
    const TItemLista& i = m_itens[indice.row()];
    const int c = indice.column();
    if (papel == Qt::TextAlignmentRole)
        return c == QTDE || c == VALOR || c == TOTAL ? int(Qt::AlignRight | Qt::AlignVCenter)
                                                     : int(Qt::AlignLeft | Qt::AlignVCenter);
    if (papel == Qt::ForegroundRole)
        return c == DESCRICAO ? QVariant(CorDescricao(i)) : QVariant();
    if (papel != Qt::DisplayRole && papel != Qt::EditRole)
        return {};
    // Display gives money and quantities as formatted text; Edit gives the raw double, so code
    // that reads the model computes with the number.
    const bool exibe = papel == Qt::DisplayRole;
    switch (c) {
    case CODIGO:
        return i.CODIGO;
    case DESCRICAO:
        return i.DESCRICAO;
    case UN:
        return i.UN;
    case QTDE:
        return exibe ? QVariant(FormatFloat("#,###0.000", i.QTDE)) : QVariant(i.QTDE);
    case VALOR:
        return exibe ? QVariant(FormatFloat("#,##0.00", i.VALOR)) : QVariant(i.VALOR);
    case TOTAL:
        return exibe ? QVariant(FormatFloat("#,##0.00", i.TOTAL)) : QVariant(i.TOTAL);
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
    // Appends at the end with insert notifications; rowsInserted triggers the screen's LblItens
    // update.
    beginInsertRows({}, int(m_itens.size()), int(m_itens.size()));
    m_itens << item;
    endInsertRows();
}

void TItensVenda::Remove(int linha) {
    // The row must exist; removeAt needs an index from 0 to rowCount() - 1.
    beginRemoveRows({}, linha, linha);
    m_itens.removeAt(linha);
    endRemoveRows();
}

void TItensVenda::Limpa() {
    beginResetModel();
    m_itens.clear();
    endResetModel();
}

void TItensVenda::Renumera() {
    for (int n = 0; n < m_itens.size(); ++n) {
        // For example, the third row gets ITEM 3 and SEQ "003"; a tenth row gets "010".
        m_itens[n].ITEM = n + 1;
        m_itens[n].SEQ = QString::number(n + 1).rightJustified(3, '0');
    }
    // An empty list sends no dataChanged, because index(-1, ...) would be invalid.
    if (!m_itens.isEmpty())
        emit dataChanged(index(0, 0), index(int(m_itens.size()) - 1, NumeroColunas - 1));
}

TFCaixa::~TFCaixa() = default;

TFCaixa::TFCaixa(QObject* pai)
    : Tela(pai), m_comandos(std::make_unique<ComandosCaixa>(*this)),
      m_etiqueta(std::make_unique<DecodificadorEtiqueta>()) {
    // Counts rows after every insert, removal and reset, so LblItens always matches the list.
    const auto contaLinhas = [this] {
        LblItens = QString::number(cdsProd.rowCount());
        emit Alterada();
    };
    connect(&cdsProd, &QAbstractItemModel::rowsInserted, this, contaLinhas);
    connect(&cdsProd, &QAbstractItemModel::rowsRemoved, this, contaLinhas);
    connect(&cdsProd, &QAbstractItemModel::modelReset, this, contaLinhas);
    // A sale issued or ended by the fiscal side: back to the idle screen.
    connect(&GetEmissorFiscal(), &EmissorFiscal::VendaEncerrada, this, [this] {
        // The cash state is set before TelaPadrao because TelaPadrao leaves StatusCaixa unchanged.
        GetSessao().StatusCaixa = scAberto;
        TelaPadrao();
    });
}

ComandosCaixa& TFCaixa::Comandos() {
    return *m_comandos;
}

void TFCaixa::FormShow() {
    m_comandos->FormShow();
}

bool TFCaixa::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    // Both the main Return key and the keypad Enter confirm the code, but only while the sale
    // controls are enabled and the code line has the focus.
    const bool enter = tecla == Qt::Key_Return || tecla == Qt::Key_Enter;
    if (enter && ControlesVendaHabilitados && Foco() == "editCodigo") {
        ConfirmaCodigo();
        return true;
    }
    return m_comandos->TeclaPressionada(tecla, modificadores);
}

void TFCaixa::HabilitaControlesVenda(bool habilita) {
    ControlesVendaHabilitados = habilita;
    emit Alterada();
}

VendaGravacao& TFCaixa::Gravacao() {
    // Built on first use with the local connection, then reused for the screen's whole life.
    if (!m_gravacao)
        m_gravacao = std::make_unique<VendaGravacao>(FDataModuleConexao().Conexao());
    return *m_gravacao;
}

const TFCaixa::ConfiguracaoVenda& TFCaixa::Configuracao() {
    // Read once: lida becomes true even when a row is missing, and the fields then keep their
    // defaults until the program restarts.
    if (m_configuracao.lida)
        return m_configuracao;
    ConfiguracaoVenda& c = m_configuracao;
    QSqlQuery q(FDataModuleConexao().Conexao());
    q.exec("SELECT CODIFICACAO, APLICACAO, CNPJCLIENTE FROM NFCE_CONFIGURACAO WHERE ID = 1");
    if (q.next()) {
        c.codificacao = q.value("CODIFICACAO").toString().trimmed();
        c.aplicacao = q.value("APLICACAO").toString().trimmed();
        c.cnpjCliente = q.value("CNPJCLIENTE").toString().trimmed();
    }
    q.exec("SELECT WEBSERVICE_AMBIENTE, PROCESSO_EMISSAO, VERSAO_PROCESSO_EMISSAO FROM NFE_CONFIGURACAO "
           "WHERE ID = 1");
    if (q.next()) {
        c.ambiente = q.value("WEBSERVICE_AMBIENTE").toInt();
        c.processoEmissao = q.value("PROCESSO_EMISSAO").toInt();
        c.versaoProcessoEmissao = q.value("VERSAO_PROCESSO_EMISSAO").toString();
    }
    q.exec("SELECT FIRST 1 MODELO, TIMEOUT FROM NFCE_CONFIGURACAO_BALANCA ORDER BY ID");
    if (q.next()) {
        c.modeloBalanca = q.value("MODELO").toInt();
        c.timeoutBalanca = q.value("TIMEOUT").toInt();
    }
    // Decimal counts of 0 or below are passed as -1.
    if (const TNfceConfiguracaoVO* cfg = GetSessao().Configuracao.get())
        DefineDecimaisConfiguracao(cfg->DecimaisQuantidade > 0 ? cfg->DecimaisQuantidade : -1,
                                   cfg->DecimaisValor > 0 ? cfg->DecimaisValor : -1);
    c.lida = true;
    return c;
}

bool TFCaixa::EmiteCFe() {
    // True only for an APLICACAO of exactly "SAT" after trimming.
    return Configuracao().aplicacao == "SAT";
}

void TFCaixa::Mensagem(const QString& texto, bool erro, const QString& titulo) {
    MensagemAviso(texto, titulo, erro);
}

void TFCaixa::StatusLinha(const QString& texto) {
    labelMensagens = texto;
    // Also kept as UltimaMensagem, so the last status stays available after the label is
    // overwritten.
    UltimaMensagem = texto;
    emit Alterada();
}

QByteArray TFCaixa::ImagemProduto(const QString& codigo) {
    // Missing pictures are cached too, as an empty array, so a product without a picture is
    // queried only once.
    const auto guardada = m_imagens.constFind(codigo);
    if (guardada != m_imagens.constEnd())
        return *guardada;
    QByteArray imagem;
    QSqlQuery q(FDataModuleConexao().ConexaoBalcao());
    q.prepare("SELECT FIRST 1 IMAGEM FROM TBPRODUTO WHERE CODIGO = ?");
    // The query uses only the first 20 characters of the code, while the cache key is the full
    // code.
    q.addBindValue(codigo.left(20));
    if (q.exec() && q.next())
        imagem = q.value(0).toByteArray();
    m_imagens.insert(codigo, imagem);
    return imagem;
}
