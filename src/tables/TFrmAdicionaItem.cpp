/*
 * The order screen for one table. It lists the table's open lines from TBCOMANDA_DETALHE, and it
 * reads a product code with an optional "quantity*" prefix. It prices the product, including
 * promotions, pizza halves, flavours and options, and inserts the new line in a transaction.
 * Shared state ties the steps together: EntraCodigo fills m_produto and m_temProduto, which
 * AdicionaItem needs, and CarregaAdicionais sets LinhaAtual, which the addition and detail actions
 * use. IdMeiaPizza links a pending second half to its first. Function keys open the table
 * operations (advance, cancel, join, transfer, close, check, kitchen print). MesaLiberada records
 * that the table was left free.
 */
#include "tables/TFrmAdicionaItem.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "persistence/TSessaoUsuario.h"
#include "persistence/Transacao.h"
#include "tables/ImpressaoMesa.h"
#include "tables/OperacoesMesa.h"
#include "tables/QvCatraca.h"
#include "tables/TFrmAdiantamento.h"
#include "tables/TFrmGarcon.h"
#include "tables/TFrmJuntarMesas.h"
#include "tables/TFrmOpcoes.h"
#include "tables/TFrmOperador.h"
#include "tables/TFrmTransfere.h"

#include <QDebug>
#include <QSqlQuery>
#include <cmath>

namespace {

// A new handle on each call, taken from the back office connection.
QSqlDatabase Balcao() {
    return FDataModuleConexao().ConexaoBalcao();
}

// Pads to at least two digits: table 7 gives "07", and 123 stays "123".
QString MesaDoisDigitos(int mesa) {
    return QString::number(mesa).rightJustified(2, '0');
}

// A column of the back office's parameter row; empty when it cannot be read.
QString ParametroBalcao(const char* coluna) {
    try {
        // The column name is put into the SQL text rather than bound as a parameter, so only fixed
        // column names from this file are passed in.
        QSqlQuery q =
            ExecutaSql(Balcao(), QString("SELECT FIRST 1 %1 FROM TBPARAMETROS ORDER BY ID").arg(coluna));
        return q.next() ? q.value(0).toString().trimmed() : QString();
    } catch (const std::exception&) {
        return {};
    }
}

void Erro(const std::exception& erro) {
    MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
}

} // namespace

// The field names of Linhas and LinhasComanda are the column names that CarregaLinhas and
// EscolheComanda copy from each result row by name.
TFrmAdicionaItem::TFrmAdicionaItem(int mesa, bool touch, QObject* pai)
    : Tela(pai), Mesa(mesa), Touch(touch), Linhas({{"ID", QMetaType::Int},
                                                   {"CODIGO_INTERNO", QMetaType::QString},
                                                   {"PRODUTO", QMetaType::QString},
                                                   {"QTDE", QMetaType::Double},
                                                   {"VALOR", QMetaType::Double},
                                                   {"TOTAL", QMetaType::Double},
                                                   {"ACRESCIMO", QMetaType::Double},
                                                   {"GARCON", QMetaType::QString},
                                                   {"SEL", QMetaType::QString},
                                                   {"MEIAPIZZA", QMetaType::QString},
                                                   {"IDPIZZA", QMetaType::Int},
                                                   {"HORA", QMetaType::QString},
                                                   {"COMANDA", QMetaType::Int},
                                                   {"DETALHEITEM", QMetaType::QString}}),
      LinhasComanda({{"CODIGO", QMetaType::QString},
                     {"PRODUTO", QMetaType::QString},
                     {"QTDE", QMetaType::Double},
                     {"VALOR", QMetaType::Double},
                     {"HORA", QMetaType::QString},
                     {"TOTALITEM", QMetaType::Double},
                     {"GARCOM", QMetaType::QString}}) {
    // FormShow replaces the desktop caption once it knows whether the table is blocked.
    Caption = Touch ? "Mesa " + MesaDoisDigitos(Mesa) : "Adiciona Item - Mesa " + QString::number(Mesa);
}

void TFrmAdicionaItem::FormShow() {
    try {
        // The blocked state is taken from the table's first open line by ID only, because the
        // check blocks all open lines at once.
        QSqlQuery q = ExecutaSql(
            Balcao(),
            "SELECT FIRST 1 BLOQUEADO FROM TBCOMANDA_DETALHE WHERE MESA=? AND STATUS='A' ORDER BY ID",
            {Mesa});
        Bloqueada = q.next() && q.value(0).toString().trimmed() == "SIM";
        Garcons.clear();
        QSqlQuery g =
            ExecutaSql(Balcao(), "Select ID,NOME,APELIDO AS VULGO FROM TBVENDEDORES  ORDER BY NOME");
        while (g.next())
            Garcons.append({g.value(0).toInt(), g.value(2).toString()});
    } catch (const std::exception& erro) {
        Erro(erro);
    }
    if (!Touch)
        Caption = Bloqueada ? " Adiciona Item - Mesa " + MesaDoisDigitos(Mesa) + QString(63, ' ') +
                                  "*** M E S A       B L O Q U E A D A  ***"
                            : " Adicionar Item - Mesa " + MesaDoisDigitos(Mesa);
    // -1 means no waiter chosen, which the PREENCGARCOM check in AdicionaItem refuses on the
    // desktop. On touch, waiter ID 1 is preset.
    IdGarcom = Touch ? 1 : -1;
    CarregaAntecipado();
    CarregaLinhas();
    DefineFoco(ParametrosSistema().COMANDA ? "EditComanda" : "editCodigo");
}

// Consumo is rebuilt from zero as TOTAL plus ACRESCIMO of each open line, the same sum that
// ConsumoMesa gives. LinhaAtual is moved back onto the last row when rows have gone: with 3 rows
// left and LinhaAtual 5 it becomes 2, and with no rows it becomes -1.
void TFrmAdicionaItem::CarregaLinhas() {
    Linhas.Limpa();
    Consumo = 0;
    try {
        QSqlQuery q =
            ExecutaSql(Balcao(),
                       "SELECT D.*,V.NOME AS GARCON FROM TBCOMANDA_DETALHE D LEFT OUTER JOIN TBVENDEDORES V "
                       "ON D.ID_VENDEDOR=V.ID Where D.STATUS=? and D.MESA=? ORDER BY D.ID",
                       {QStringLiteral("A"), Mesa});
        while (q.next()) {
            QVariantMap linha;
            for (const TabelaMemoria::Campo& c : Linhas.Campos())
                linha[c.nome] = q.value(c.nome);
            Linhas.Adiciona(linha);
            Consumo += q.value("TOTAL").toDouble() + q.value("ACRESCIMO").toDouble();
        }
    } catch (const std::exception& erro) {
        Erro(erro);
    }
    labelConsumo = "Consumo da Mesa:  " + FormatFloat("#,##0.00", Consumo);
    if (LinhaAtual >= Linhas.rowCount())
        LinhaAtual = Linhas.rowCount() - 1;
    emit Alterada();
}

// A code of up to 13 characters matches either CODIGO or CODLOJA; a longer one matches CODIGO
// only. The row with the lowest ID wins. m_produto is cleared first so that no field of the
// previous product remains, and GTIN is set to the product's own code.
bool TFrmAdicionaItem::LeProduto(const QString& codigo) {
    const QString sql = "SELECT P.*, (SELECT COUNT(*) FROM TBOPCOES O WHERE O.CODPRODUTO=P.CODIGO) AS OPCOES "
                        "FROM TBPRODUTO P WHERE ";
    QSqlQuery q = codigo.size() <= 13 ? ExecutaSql(Balcao(), sql + "P.CODIGO=? OR P.CODLOJA=? ORDER BY P.ID",
                                                   {codigo, codigo})
                                      : ExecutaSql(Balcao(), sql + "P.CODIGO=? ORDER BY P.ID", {codigo});
    if (!q.next())
        return false;
    m_produto = {};
    m_produto.codigo = q.value("CODIGO").toString().trimmed();
    m_produto.descricao = q.value("DESCRICAO").toString().trimmed();
    m_produto.unidade = q.value("UNIDADE").toString().trimmed();
    m_produto.gtin = m_produto.codigo;
    m_produto.tecf = q.value("TECF").toString().trimmed();
    m_produto.promo = q.value("PROMO").toString().trimmed();
    m_produto.meiaPizza = q.value("MEIAPIZZA").toString().trimmed();
    m_produto.grupo = q.value("GRUPO").toInt();
    m_produto.nSabores = q.value("NSABORES").toInt();
    m_produto.venda = q.value("VENDA").toDouble();
    m_produto.balanca = q.value("BALANCA").toString().trimmed() == "1";
    m_produto.inativo = q.value("EXCLU").toString().trimmed() == "1";
    m_produto.temOpcoes = q.value("OPCOES").toInt() > 0;
    return true;
}

// Text such as "3*7891" sets the quantity to 3, shown with three decimals, and keeps "7891" as the
// code. Only the first asterisk splits, and thousand points are dropped from the quantity. An
// unreadable quantity clears the code and stops.
bool TFrmAdicionaItem::EntraCodigo() {
    QString codigo = editCodigo;
    const int asterisco = codigo.indexOf('*');
    if (asterisco >= 0) {
        QString quantidade = codigo.left(asterisco);
        quantidade.remove('.');
        try {
            EditQuantidade = FormatFloat("#,###0.000", LeNumero(quantidade));
        } catch (const ErroConversao&) {
            MensagemAviso("Quantidade inválida: " + quantidade, "Aviso do sistema", true);
            editCodigo.clear();
            DefineFoco("editCodigo");
            return false;
        }
        codigo = codigo.mid(asterisco + 1);
    }
    // Every character whose code lies from 113 to 124 is dropped before the lookup, and the result
    // is trimmed.
    QString limpo;
    for (QChar c : codigo)
        if (c.unicode() < 113 || c.unicode() > 124)
            limpo += c;
    codigo = limpo.trimmed();
    editCodigo = codigo;
    if (codigo.isEmpty()) {
        DefineFoco("editCodigo");
        return false;
    }
    try {
        // When no product matches, the code is tried as a supplier reference (REFFORN), and that
        // product's own code is looked up.
        m_temProduto = LeProduto(codigo);
        if (!m_temProduto) {
            QSqlQuery r =
                ExecutaSql(Balcao(), "SELECT CODPRODUTO From TBPRODUTOFORNECEDOR Where REFFORN=?", {codigo});
            if (r.next())
                m_temProduto = LeProduto(r.value(0).toString().trimmed());
        }
    } catch (const std::exception& erro) {
        Erro(erro);
        m_temProduto = false;
    }
    // A missing or inactive product resets the whole entry through LimpaEntrada, including the
    // quantity and any pending pizza link.
    if (!m_temProduto) {
        MensagemAviso("Este Código não Existe", "Aviso do Sistema", true);
        LimpaEntrada();
        return false;
    }
    if (m_produto.inativo) {
        MensagemAviso("Atenção...\r\nEste Produto encontra-se INATIVO, e não pode ser vendido",
                      "Aviso do sistema", true);
        LimpaEntrada();
        return false;
    }
    // The fields show the product's own code, even when it was found by CODLOJA or by a supplier
    // reference. The price starts at VENDA with no promotion mark, then AplicaPromocao and
    // SaiQuantidade adjust the price and the total.
    editCodigo = m_produto.codigo;
    editDescricao = m_produto.descricao;
    EditValor = FormatFloat("#,##0.00", m_produto.venda);
    MarcaPromocao = "N";
    AplicaPromocao();
    SaiQuantidade();
    DefineFoco("EditQuantidade");
    return true;
}

// Only products with PROMO "S" are repriced, under the first price list. The line is marked "S"
// only when the promotional price differs from VENDA in whole cents. A conversion error is silent
// here because SaiQuantidade and AdicionaItem report it.
void TFrmAdicionaItem::AplicaPromocao() {
    if (!m_temProduto || m_produto.promo != "S")
        return;
    try {
        const double preco = OperacoesMesa::PrecoPromocional(Balcao(), m_produto.codigo,
                                                             LeNumero(EditQuantidade), GetRelogio().Hoje());
        EditValor = FormatFloat("#,##0.00", preco);
        MarcaPromocao = std::round(preco * 100) == std::round(m_produto.venda * 100) ? "N" : "S";
    } catch (const ErroConversao&) {
        // the quantity is refused where it is read
    } catch (const std::exception& erro) {
        Erro(erro);
    }
}

// The total is shown only when both quantity and price are above 0, truncated to two decimals: 3 ×
// 2.99 gives 8.97, and 0.333 × 10 gives 3.33. A non-positive quantity skips the promotion.
void TFrmAdicionaItem::SaiQuantidade() {
    try {
        const double q = LeNumero(EditQuantidade);
        if (q > 0)
            AplicaPromocao();
        const double p = LeNumero(EditValor);
        if (q > 0 && p > 0)
            EditTotal = FormatFloat("#,##0.00", TruncaDecimais(2, q * p));
    } catch (const ErroConversao&) {
        MensagemAviso("Informe a quantidade e o preço com números, por exemplo 2 ou 12,50.",
                      "Aviso do sistema", true);
        DefineFoco("EditQuantidade");
    }
    emit Alterada();
}

// Also drops IdMeiaPizza, so a pending second half is never joined to a later, unrelated item.
void TFrmAdicionaItem::LimpaEntrada() {
    editCodigo.clear();
    editDescricao.clear();
    EditQuantidade = "1,000";
    EditValor = "0,00";
    EditTotal = "0,00";
    m_temProduto = false;
    IdMeiaPizza = 0;
    MarcaPromocao = "N";
    DefineFoco("editCodigo");
}

// The first-half update and the insert run inside one Transacao and are confirmed only at the end,
// so an exception before Confirma leaves Confirma unreached for both. Returns the new line's ID,
// or 0 when RETURNING gives no row.
int TFrmAdicionaItem::InsereLinha(double quantidade, double valor, const QString& descricao) {
    Transacao transacao(Balcao());
    if (IdMeiaPizza > 0) {
        // the first half: still open on this table, half a unit, and with PIZZAMAIOR
        // the higher price of both halves
        QSqlQuery a =
            ExecutaSql(Balcao(), "SELECT VALOR FROM TBCOMANDA_DETALHE WHERE ID=? AND MESA=? AND STATUS='A'",
                       {IdMeiaPizza, Mesa});
        if (!a.next())
            throw ErroMesa("A primeira metade da pizza não está mais aberta nesta mesa: nada foi gravado.");
        double valorA = a.value(0).toDouble();
        // With PIZZAMAIOR "SIM" both halves take the higher price. Example: first half 40.00 and
        // second 50.00 make both 50.00, and the first half's TOTAL becomes 25.00. Otherwise the
        // first half keeps 40.00 (TOTAL 20.00) and the second keeps its own price.
        if (ParametrosSistema().PIZZAMAIOR == "SIM") {
            valorA = std::max(valorA, valor);
            valor = valorA;
        }
        ExecutaSql(Balcao(),
                   "UPDATE TBCOMANDA_DETALHE SET VALOR=?,TOTAL=?,MEIAPIZZA=?,IDPIZZA=?,QTDE=? WHERE ID=?",
                   {valorA, TruncaDecimais(2, valorA * 0.5), QStringLiteral("SIM"), 0, 0.5, IdMeiaPizza});
    }
    // The new line starts open ("A"), selected ("S") and not cancelled, with IDPIZZA pointing at
    // its first half or 0. The description is cut to 250 characters, TOTAL is truncated to two
    // decimals, and COMANDA is 0 when EditComanda is not a number.
    QSqlQuery q = ExecutaSql(Balcao(),
                             "INSERT INTO TBCOMANDA_DETALHE (MESA, DATA, ITEM, ID_COMANDA, ID_VENDEDOR, "
                             "CODIGO_INTERNO, QTDE, VALOR, TOTAL, "
                             "TIPO_COMANDA, UNIDADE, PRODUTO, GTIN, ECF_ICMS_ST, STATUS, SEL, CANCELADO, "
                             "CODGRUPO, HORA, MEIAPIZZA, IDPIZZA, "
                             "COMANDA, NOME, PROMO) VALUES (?, ?, 0, 0, ?, ?, ?, ?, ?, 'MESA', ?, ?, ?, ?, "
                             "'A', 'S', 'N', ?, ?, 'NAO', ?, ?, "
                             "'', ?) RETURNING ID",
                             {Mesa, GetRelogio().Hoje(), IdGarcom, m_produto.codigo, quantidade, valor,
                              TruncaDecimais(2, quantidade * valor), m_produto.unidade, descricao.left(250),
                              m_produto.gtin, m_produto.tecf, m_produto.grupo,
                              FormatDateTime("hh:nn:ss", GetRelogio().Agora()), IdMeiaPizza,
                              EditComanda.toInt(), MarcaPromocao});
    const int id = q.next() ? q.value(0).toInt() : 0;
    transacao.Confirma();
    return id;
}

// Checks run in order: table not blocked, numbers readable, product loaded, quantity and price
// above 0, comanda when COMANDA is on, then waiter. Each refusal moves focus to its field or gives
// a message, and nothing is written.
bool TFrmAdicionaItem::AdicionaItem() {
    if (Bloqueada)
        return false;
    double quantidade = 0, valor = 0;
    try {
        quantidade = LeNumero(EditQuantidade);
        valor = LeNumero(EditValor);
    } catch (const ErroConversao&) {
        MensagemAviso("Informe a quantidade e o preço com números, por exemplo 2 ou 12,50.",
                      "Aviso do sistema", true);
        DefineFoco("EditQuantidade");
        return false;
    }
    if (!m_temProduto || editCodigo.isEmpty() || editDescricao.isEmpty()) {
        DefineFoco("editCodigo");
        return false;
    }
    if (quantidade <= 0) {
        DefineFoco("EditQuantidade");
        return false;
    }
    if (valor <= 0) {
        DefineFoco("EditValor");
        return false;
    }
    // With comanda control on, a missing or non-numeric comanda is reset to "0" and must be typed
    // again.
    if (ParametrosSistema().COMANDA && EditComanda.toInt() <= 0) {
        EditComanda = "0";
        DefineFoco("EditComanda");
        return false;
    }
    // Only the desktop screen enforces PREENCGARCOM; touch keeps the preset waiter.
    if (!Touch && ParametroBalcao("PREENCGARCOM") == "SIM" && IdGarcom < 0) {
        MensagemAviso("É obrigatório a informação do Garçom", "Aviso do sistema");
        return false;
    }
    QString descricao = editDescricao;
    try {
        // The chosen waiter is checked again, because another station may have deleted it. On a
        // miss, the waiter is reset and FormShow reloads the waiter list.
        if (IdGarcom > 0 && !Touch) {
            QSqlQuery g = ExecutaSql(Balcao(), "SELECT COUNT(*) FROM TBVENDEDORES WHERE ID=?", {IdGarcom});
            if (!g.next() || g.value(0).toInt() == 0) {
                MensagemAviso("O garçom escolhido não está mais cadastrado: escolha outro garçom.",
                              "Aviso do sistema", true);
                IdGarcom = -1;
                FormShow();
                return false;
            }
        }
        // The flavour screen sets both the price and the description suffix. Cancelling it clears
        // the description, so the next AdicionaItem call is refused until a code is entered again.
        if (m_produto.meiaPizza == "SIM") {
            TFrmSabores sabores(m_produto.codigo, m_produto.nSabores,
                                ParametrosSistema().PIZZAMAIOR != "NAO");
            sabores.FormShow();
            if (GetInteracao().AbreTelaModal(sabores) != mrOk) {
                editDescricao.clear();
                if (Touch)
                    EditQuantidade = "1,000";
                emit Alterada();
                return false;
            }
            valor = sabores.Preco;
            descricao += " (" + sabores.Texto + ")";
        } else if (m_produto.temOpcoes) {
            TFrmOpcoes opcoes(m_produto.codigo);
            opcoes.FormShow();
            if (GetInteracao().AbreTelaModal(opcoes) != mrOk)
                return false;
            valor = opcoes.Preco;
            descricao += " (" + opcoes.Texto + ")";
        }
        // A table closed or cancelled by another station since the lines were read is
        // not reopened behind the waiter's back.
        if (Linhas.rowCount() > 0 && OperacoesMesa::LeMesasAbertas(Balcao()).count(Mesa) == 0) {
            // Only a screen that had read lines can find them gone; with no lines read, this
            // insert is what opens the table.
            MensagemAviso(
                QString("A Mesa %1 foi fechada ou cancelada em outra estação: o item não foi lançado.\r\n"
                        "Abra a mesa novamente para lançar.")
                    .arg(Mesa),
                "Aviso do sistema", true);
            // The table is marked as free before the screen closes with mrCancel.
            MesaLiberada = true;
            Fecha(mrCancel);
            return false;
        }
        InsereLinha(quantidade, valor, descricao);
    } catch (const std::exception& erro) {
        Erro(erro);
        return false;
    }
    // The typed comanda is kept for the turnstile call, which runs after the entry and the grid
    // are reset.
    const int comanda = EditComanda.toInt();
    LimpaEntrada();
    CarregaLinhas();
    // The new line has the highest ID and so is the last row, which then becomes the current line
    // for additions and details.
    LinhaAtual = Linhas.rowCount() - 1;
    CarregaAdicionais(LinhaAtual);
    if (ParametrosSistema().ITEM)
        ImprimeCozinha();
    // A turnstile failure is only logged, because the line is already stored and must not be
    // reported as not added.
    try {
        Catraca::LinhaLancada(Balcao(), Mesa, comanda);
    } catch (const std::exception& erro) {
        qWarning() << "catraca:" << erro.what();
    }
    DefineFoco("editCodigo");
    return true;
}

// The confirmation comes first and the permission second. Without CK173, a supervisor
// authorization from TFrmOperador can stand in.
void TFrmAdicionaItem::ExcluiItem(int linha) {
    if (linha < 0 || linha >= Linhas.rowCount())
        return;
    JanelaPergunta j;
    j.titulo = "Pergunta do sistema";
    j.mensagem = "Confirma cancelamento do Item selecionado ?";
    if (!GetInteracao().ExibePergunta(j))
        return;
    if (PermissoesUsuario().CK173 != "SIM") {
        MensagemAviso("Você Não tem Permissão para efetuar o Cancelamento do ítem deste Pedido",
                      "Aviso do sistema", true);
        if (!TFrmOperador::Autoriza("CK173", "USU"))
            return;
    }
    // ID, code and name are read from the grid before the delete, because the log needs them after
    // the row is gone.
    const int id = Linhas.Valor(linha, "ID").toInt();
    const QString codigo = Linhas.Valor(linha, "CODIGO_INTERNO").toString();
    const QString produto = Linhas.Valor(linha, "PRODUTO").toString();
    try {
        // ExcluiLinha returns true when the deleted line was the table's last open line and the
        // table became free.
        if (OperacoesMesa::ExcluiLinha(Balcao(), id, Mesa))
            MesaLiberada = true;
        GravaLog({GetSessao().LoginOperador, "DELEÇÃO DE PRODUTO", "TFrmAdicionaItem", "TBPREVENDA", "MESA",
                  "EXCLUSÃO DE ITEM DA MESA Nº " + QString::number(Mesa) + " Dados do Item: " + codigo +
                      " - " + produto,
                  QString::number(Mesa)});
    } catch (const std::exception& erro) {
        Erro(erro);
    }
    CarregaLinhas();
}

// Flips SEL between "S" and "N" on the stored line; Transferir later passes the lines marked "S".
void TFrmAdicionaItem::AlternaSelecao(int linha) {
    if (linha < 0 || linha >= Linhas.rowCount())
        return;
    const bool marcada = Linhas.Valor(linha, "SEL").toString() == "S";
    try {
        ExecutaSql(Balcao(), "UPDATE TBCOMANDA_DETALHE SET SEL=? WHERE ID=?",
                   {marcada ? "N" : "S", Linhas.Valor(linha, "ID").toInt()});
    } catch (const std::exception& erro) {
        Erro(erro);
    }
    CarregaLinhas();
}

// Only rows whose mark differs are updated, one statement each. If an error stops the loop midway,
// the reload shows which rows were changed.
void TFrmAdicionaItem::SelecionaTodos(bool marcados) {
    const QString valor = marcados ? "S" : "N";
    try {
        for (int i = 0; i < Linhas.rowCount(); ++i)
            if (Linhas.Valor(i, "SEL").toString() != valor)
                ExecutaSql(Balcao(), "UPDATE TBCOMANDA_DETALHE SET SEL=? WHERE ID=?",
                           {valor, Linhas.Valor(i, "ID").toInt()});
    } catch (const std::exception& erro) {
        Erro(erro);
    }
    CarregaLinhas();
}

// The waiter changes only while the line is still open; a line closed elsewhere is left untouched.
void TFrmAdicionaItem::EscolheGarcom(int linha) {
    if (linha < 0 || linha >= Linhas.rowCount())
        return;
    TFrmGarcon garcon;
    garcon.FormShow();
    if (GetInteracao().AbreTelaModal(garcon) != mrOk || garcon.IdEscolhido <= 0)
        return;
    try {
        ExecutaSql(Balcao(), "UPDATE TBCOMANDA_DETALHE SET ID_VENDEDOR=? WHERE ID=? AND STATUS='A'",
                   {garcon.IdEscolhido, Linhas.Valor(linha, "ID").toInt()});
    } catch (const std::exception& erro) {
        Erro(erro);
    }
    CarregaLinhas();
}

// Order matters. EntraCodigo loads the second half, the quantity is then forced to 0.5, and the
// link to the first half is set last, because the failure paths of EntraCodigo clear IdMeiaPizza.
// Example with PIZZAMAIOR "SIM": first half 40.00 and second 50.00 put 50.00 in EditValor before
// the total is worked out.
bool TFrmAdicionaItem::MeiaPizza(int linha, const QString& codigo) {
    if (Bloqueada || linha < 0 || linha >= Linhas.rowCount())
        return false;
    editCodigo = codigo;
    if (!EntraCodigo())
        return false;
    EditQuantidade = FormatFloat("#,###0.000", 0.5);
    IdMeiaPizza = Linhas.Valor(linha, "ID").toInt();
    if (ParametrosSistema().PIZZAMAIOR == "SIM") {
        try {
            const double maior = std::max(Linhas.Valor(linha, "VALOR").toDouble(), LeNumero(EditValor));
            EditValor = FormatFloat("#,##0.00", maior);
        } catch (const ErroConversao&) {
        }
    }
    SaiQuantidade();
    // On success LimpaEntrada has already zeroed the link; idA lets a failed call clear only the
    // link that it set.
    const int idA = IdMeiaPizza;
    if (AdicionaItem())
        return true;
    // refused or cancelled: the pending link is not carried to the next item
    if (IdMeiaPizza == idA)
        IdMeiaPizza = 0;
    return false;
}

// A cancelled or blank answer does nothing.
void TFrmAdicionaItem::PerguntaMeiaPizza(int linha) {
    if (Bloqueada || linha < 0 || linha >= Linhas.rowCount())
        return;
    const auto codigo =
        GetInteracao().PedeTexto("Meia Pizza", "Informe o Código da Outra Metade: ", "", false);
    if (codigo && !codigo->trimmed().isEmpty())
        MeiaPizza(linha, codigo->trimmed());
}

// The panel opens with the line's stored text, so editing starts from what is already there.
void TFrmAdicionaItem::InserirDetalhes() {
    if (Bloqueada || LinhaAtual < 0 || LinhaAtual >= Linhas.rowCount())
        return;
    MemoDetalhes = Linhas.Valor(LinhaAtual, "DETALHEITEM").toString();
    PainelDetalhes = true;
    DefineFoco("MemoDetalhes");
}

// Stores at most 500 characters. On an error the panel stays open with the text, so the person can
// try again.
bool TFrmAdicionaItem::AdicionarDetalhes() {
    if (!PainelDetalhes || LinhaAtual < 0 || LinhaAtual >= Linhas.rowCount())
        return false;
    try {
        ExecutaSql(Balcao(), "UPDATE TBCOMANDA_DETALHE SET DETALHEITEM=? WHERE ID=?",
                   {MemoDetalhes.left(500), Linhas.Valor(LinhaAtual, "ID").toInt()});
    } catch (const std::exception& erro) {
        Erro(erro);
        return false;
    }
    PainelDetalhes = false;
    CarregaLinhas();
    DefineFoco("editCodigo");
    return true;
}

// Comanda 0 is listed too, for lines entered without a comanda. The first comanda is shown, or an
// empty grid when the table has none.
void TFrmAdicionaItem::CarregaComandas() {
    Comandas.clear();
    try {
        QSqlQuery q = ExecutaSql(Balcao(),
                                 "SELECT DISTINCT COMANDA FROM TBCOMANDA_DETALHE WHERE MESA=? AND STATUS='A' "
                                 "GROUP BY COMANDA ORDER BY COMANDA",
                                 {Mesa});
        while (q.next())
            Comandas << q.value(0).toInt();
    } catch (const std::exception& erro) {
        qWarning() << "comandas da mesa:" << erro.what();
    }
    EscolheComanda(Comandas.isEmpty() ? -1 : 0);
}

// An index out of range, such as -1, shows an empty grid and a consumption of 0,00.
void TFrmAdicionaItem::EscolheComanda(int indice) {
    LinhasComanda.Limpa();
    double consumo = 0;
    if (indice >= 0 && indice < Comandas.size()) {
        try {
            QSqlQuery q = ExecutaSql(
                Balcao(),
                "SELECT D.CODIGO_INTERNO AS CODIGO,D.PRODUTO,D.QTDE,D.VALOR,D.HORA,D.TOTAL AS TOTALITEM,"
                "V.NOME AS GARCOM FROM TBCOMANDA_DETALHE D LEFT OUTER JOIN TBVENDEDORES V ON "
                "D.ID_VENDEDOR=V.ID Where D.STATUS=? and D.MESA=? AND COMANDA=? ORDER BY D.ID",
                {QStringLiteral("A"), Mesa, Comandas[indice]});
            while (q.next()) {
                QVariantMap linha;
                for (const TabelaMemoria::Campo& c : LinhasComanda.Campos())
                    linha[c.nome] = q.value(c.nome);
                LinhasComanda.Adiciona(linha);
                // Sums TOTAL only, without ACRESCIMO, unlike the table's consumption in
                // CarregaLinhas.
                consumo += q.value("TOTALITEM").toDouble();
            }
        } catch (const std::exception& erro) {
            qWarning() << "linhas da comanda:" << erro.what();
        }
    }
    labelConsumoComanda = "Consumo da Comanda:  " + FormatFloat("#,##0.00", consumo);
    emit Alterada();
}

// LinhaAtual is set even for an out-of-range row, and the action methods check it before using it.
// Offered additions come from TBITENSACRESCIMO for the product's code, and the line's own
// additions from TBADICIONAIS by line ID. Only TIPO "E" is shown as "-".
void TFrmAdicionaItem::CarregaAdicionais(int linha) {
    AdicionaisOferecidos.clear();
    AdicionaisDoItem.clear();
    LinhaAtual = linha;
    if (linha < 0 || linha >= Linhas.rowCount()) {
        emit Alterada();
        return;
    }
    try {
        QSqlQuery o =
            ExecutaSql(Balcao(),
                       "SELECT A.ID,A.CODIGO,P.DESCRICAO,A.ACRESCIMO FROM TBITENSACRESCIMO AS A INNER JOIN "
                       "TBPRODUTO AS P ON P.CODIGO=A.CODIGO WHERE A.CODPRODUTO=? ORDER BY P.DESCRICAO",
                       {Linhas.Valor(linha, "CODIGO_INTERNO").toString()});
        while (o.next())
            AdicionaisOferecidos.append({o.value(0).toInt(), o.value(1).toString().trimmed(),
                                         o.value(2).toString().trimmed(), "+", o.value(3).toDouble()});
        QSqlQuery a =
            ExecutaSql(Balcao(),
                       "SELECT A.ID,A.CODIGO,A.VALOR,A.TIPO,P.DESCRICAO FROM TBADICIONAIS AS A INNER JOIN "
                       "TBPRODUTO AS P ON P.CODIGO=A.CODIGO WHERE IDITEM=? ORDER BY A.ID",
                       {Linhas.Valor(linha, "ID").toInt()});
        while (a.next())
            AdicionaisDoItem.append({a.value(0).toInt(), a.value(1).toString().trimmed(),
                                     a.value(4).toString().trimmed(),
                                     a.value(3).toString() == "E" ? "-" : "+", a.value(2).toDouble()});
    } catch (const std::exception& erro) {
        qWarning() << "adicionais do item:" << erro.what();
    }
    emit Alterada();
}

namespace {
// The line's ACRESCIMO is the sum of its "+" changes, in the same transaction.
void RecalculaAcrescimo(const QSqlDatabase& banco, int id, double total) {
    // ACRESCIMO is the sum of the line's additions whose TIPO is not "E", and TOTAL is set again
    // from quantity and price. Example: additions I 2.00, I 1.50 and E 3.00 give ACRESCIMO 3.50.
    ExecutaSql(banco,
               "UPDATE TBCOMANDA_DETALHE SET ACRESCIMO=(SELECT COALESCE(SUM(VALOR),0) FROM TBADICIONAIS "
               "WHERE IDITEM=? AND TIPO<>'E'), TOTAL=? WHERE ID=?",
               {id, total, id});
}
} // namespace

// The stored value is the addition's price times the line's quantity: 1.50 on a 2-unit line stores
// 3.00, with TIPO "I".
void TFrmAdicionaItem::EscolheAdicional(int indice) {
    if (Bloqueada || indice < 0 || indice >= AdicionaisOferecidos.size() || LinhaAtual < 0 ||
        LinhaAtual >= Linhas.rowCount())
        return;
    const Adicional& a = AdicionaisOferecidos[indice];
    MudaAdicionais([&](int id, double quantidade) {
        ExecutaSql(
            Balcao(),
            "INSERT INTO TBADICIONAIS (TIPO, CODIGO, VALOR, IDITEM, CODSABOR) VALUES ('I', ?, ?, ?, '')",
            {a.codigo, a.valor * quantidade, id});
    });
}

// Removes one stored addition by its ID; MudaAdicionais then recalculates the line.
void TFrmAdicionaItem::ExcluiAdicional(int indice) {
    if (Bloqueada || indice < 0 || indice >= AdicionaisDoItem.size() || LinhaAtual < 0 ||
        LinhaAtual >= Linhas.rowCount())
        return;
    const int adicional = AdicionaisDoItem[indice].id;
    MudaAdicionais(
        [&](int, double) { ExecutaSql(Balcao(), "DELETE FROM TBADICIONAIS WHERE ID=?", {adicional}); });
}

// One change of the current line's additions, with its ACRESCIMO and TOTAL, in one transaction.
void TFrmAdicionaItem::MudaAdicionais(const std::function<void(int id, double quantidade)>& muda) {
    // The ID, quantity and price are taken from the grid as last loaded. The row is remembered
    // before the reload, so the additions are shown again for the same position.
    const int id = Linhas.Valor(LinhaAtual, "ID").toInt();
    const double quantidade = Linhas.Valor(LinhaAtual, "QTDE").toDouble();
    try {
        Transacao transacao(Balcao());
        muda(id, quantidade);
        RecalculaAcrescimo(Balcao(), id,
                           TruncaDecimais(2, quantidade * Linhas.Valor(LinhaAtual, "VALOR").toDouble()));
        transacao.Confirma();
    } catch (const std::exception& erro) {
        Erro(erro);
    }
    const int linha = LinhaAtual;
    CarregaLinhas();
    CarregaAdicionais(linha);
}

// On a read failure the label shows 0,00, and the failure is only logged.
void TFrmAdicionaItem::CarregaAntecipado() {
    double total = 0;
    try {
        total = ImpressaoMesa::TotalAntecipado(Balcao(), Mesa);
    } catch (const std::exception& erro) {
        qWarning() << "antecipado:" << erro.what();
    }
    labelAntecipado = "Antecipado " + FormatFloat("#,##0.00", total);
    emit Alterada();
}

// The label is refreshed however the dialog was closed, because advances may have been added or
// deleted inside it.
void TFrmAdicionaItem::Antecipado() {
    TFrmAdiantamento adiantamento(Mesa);
    adiantamento.FormShow();
    GetInteracao().AbreTelaModal(adiantamento);
    CarregaAntecipado();
}

// Options come from the system parameters and the back office row. The header name is FANTASIA, or
// RAZAO when FANTASIA is blank. Failures returned by the printing and any thrown error are
// collected and shown together in one message. The lines are reloaded afterwards.
void TFrmAdicionaItem::ImprimeCozinha() {
    const TParametrosSistema& p = ParametrosSistema();
    ImpressaoMesa::OpcoesCozinha o;
    o.computador = NomeComputador();
    o.porGrupo = p.DIVGRUPO == "SIM";
    o.cortaUmaVez = p.CORTE;
    o.salto = p.SALTO1.trimmed().toInt();
    o.casasQuantidade = ParametroBalcao("QTDEDECIMAIS").toInt();
    o.avisaReimpressao = !Touch;
    o.agora = GetRelogio().Agora();
    QStringList falhas;
    try {
        QSqlQuery e = ExecutaSql(Balcao(), "SELECT FIRST 1 FANTASIA, RAZAO FROM TBEMPRESA ORDER BY ID");
        if (e.next())
            o.estabelecimento = e.value(0).toString().trimmed().isEmpty() ? e.value(1).toString().trimmed()
                                                                          : e.value(0).toString().trimmed();
        falhas = ImpressaoMesa::ImprimeCozinha(Balcao(), ImpressaoMesa::OrdemCozinha(Balcao(), Mesa, o));
    } catch (const std::exception& erro) {
        falhas << QString::fromStdString(erro.what());
    }
    if (!falhas.isEmpty())
        MensagemAviso(falhas.join("\r\n"), "Aviso do sistema", true);
    CarregaLinhas();
}

void TFrmAdicionaItem::ImprimeResumo() {
    const TParametrosSistema& p = ParametrosSistema();
    // Returns no value for a cancelled or blank answer, which ends the whole check without
    // writing. Thousand points are removed before parsing, and an unreadable number throws
    // ErroConversao, which is caught below.
    const auto pede = [](const QString& titulo, const QString& rotulo,
                         const QString& inicial) -> std::optional<double> {
        const auto texto = GetInteracao().PedeTexto(titulo, rotulo, inicial, false);
        if (!texto || texto->trimmed().isEmpty())
            return std::nullopt;
        return LeNumero(QString(*texto).remove('.'));
    };
    const auto numero = [](double v) { return FormatFloat("0.##", v); };
    ImpressaoMesa::Conferencia c;
    c.percentualTaxa = p.CONSUMACAO.ToDouble();
    double pessoas = 1, couvertPessoas = 0;
    QString taxaCouvert;
    try {
        // The stored DIVIDIR, DESC1, NUMCOUVERT and TAXACOUVERT of the first open line seed the
        // prompts.
        QSqlQuery q =
            ExecutaSql(Balcao(),
                       "Select COALESCE(DIVIDIR,0) AS DIVIDIR,TAXA,COALESCE(NUMCOUVERT,0) AS NUMCOUVERT,"
                       "COALESCE(DESC1,0) AS DESC1,TAXACOUVERT From TBCOMANDA_DETALHE Where status='A' and "
                       "MESA=? ORDER BY ID",
                       {Mesa});
        if (!q.next()) {
            MensagemAviso("A Mesa " + QString::number(Mesa) + " não tem itens em aberto.",
                          "Aviso do sistema");
            return;
        }
        const double dividir = q.value("DIVIDIR").toDouble(), desconto = q.value("DESC1").toDouble(),
                     numCouvert = q.value("NUMCOUVERT").toDouble();
        if (p.PERGDIVIDE == "SIM") {
            const auto v = pede("Numero de Pessoas a Dividir a Conta",
                                "Informe o Numero de Pessoas: ", dividir == 0 ? "1" : numero(dividir));
            if (!v)
                return;
            // The number of people must be a whole number of at least 1: 2.5 and 0 are refused.
            if (*v < 1 || *v != std::floor(*v)) {
                MensagemAviso("Informe o número de pessoas com um número inteiro, de 1 em diante.",
                              "Aviso do sistema", true);
                return;
            }
            pessoas = *v;
        }
        if (p.PERGDESCONTO == "SIM") {
            const auto v = pede("Desconto", "Informe o Valor do Desconto: ", FormatFloat("0.00", desconto));
            if (!v)
                return;
            if (*v < 0) {
                MensagemAviso("O desconto não pode ser negativo.", "Aviso do sistema", true);
                return;
            }
            c.desconto = *v;
        }
        // When PERGTAXA is not "SIM", this check charges no fee.
        c.cobraTaxa = p.PERGTAXA == "SIM" && Pergunta("Efetuar a Cobrança da Taxa de Mesa ?");
        // taxaCouvert stays empty when the cover charge is not asked about, becomes "NAO" when it
        // is declined, and "SIM" when it is accepted. The charge is people × COUVERART: 3 × 10.00
        // gives 30.00.
        if (p.PERGCOUVER == "SIM") {
            taxaCouvert = "NAO";
            if (Pergunta("Efetuar a Cobrança do Couvert Artístico ?")) {
                const auto v = pede("Couvert Artístico",
                                    "Informe o Número de Pessoas para Cobrança do Couvert Artístico: ",
                                    numCouvert == 0 ? "1" : numero(numCouvert));
                if (!v)
                    return;
                if (*v < 0) {
                    MensagemAviso("O número de pessoas do couvert não pode ser negativo.", "Aviso do sistema",
                                  true);
                    return;
                }
                couvertPessoas = *v;
                c.couvert = couvertPessoas * p.COUVERART;
                taxaCouvert = "SIM";
            }
        }
    } catch (const ErroConversao&) {
        MensagemAviso("Informe os valores com números, por exemplo 2 ou 10,50.", "Aviso do sistema", true);
        return;
    } catch (const std::exception& erro) {
        Erro(erro);
        return;
    }
    // pessoas was checked to be a whole number above, so the cast loses nothing.
    c.pessoas = int(pessoas);
    ImpressaoMesa::OpcoesConferencia o;
    o.computador = NomeComputador();
    o.salto = p.SALTO1.trimmed().toInt();
    o.casasQuantidade = ParametroBalcao("QTDEDECIMAIS").toInt();
    o.complemento = p.IMPCOMPLEMENTO == "SIM";
    o.operador = GetSessao().LoginOperador;
    try {
        // The stored parameters, the built check and the optional block are confirmed together.
        // Printing happens after the commit, so a printing failure does not undo what was stored.
        Transacao transacao(Balcao());
        ImpressaoMesa::GravaParametrosConferencia(Balcao(), Mesa, pessoas, c.desconto,
                                                  c.cobraTaxa ? "SIM" : "NAO", couvertPessoas, taxaCouvert);
        UltimaConferencia = ImpressaoMesa::ConferenciaMesa(Balcao(), Mesa, c, o);
        if (p.BLOQMESA == "SIM")
            ExecutaSql(Balcao(), "UPDATE TBCOMANDA_DETALHE SET BLOQUEADO='SIM' WHERE MESA=? AND STATUS=?",
                       {Mesa, QStringLiteral("A")});
        transacao.Confirma();
    } catch (const std::exception& erro) {
        Erro(erro);
        return;
    }
    // An empty printer path means no checkout printer is configured for this computer; the check
    // is stored but not printed.
    if (UltimaConferencia.impressora.caminho.isEmpty()) {
        MensagemAviso(
            "Nenhuma impressora do caixa está configurada para este computador: a conferência da mesa "
            "não foi impressa.",
            "Aviso do sistema");
    } else {
        try {
            ImpressaoMesa::Envia(UltimaConferencia, true);
        } catch (const std::exception& erro) {
            MensagemAviso("A conferência da mesa não foi impressa: " + QString::fromUtf8(erro.what()),
                          "Aviso do sistema", true);
        }
    }
    // After a block, FormShow reads the blocked state and caption again; otherwise only the lines
    // are reloaded.
    if (p.BLOQMESA == "SIM")
        FormShow();
    else
        CarregaLinhas();
}

// The confirmation comes first, then permission CK176 or an authorization, then the reason when
// CANCOBRIGATORIO applies on the desktop.
void TFrmAdicionaItem::CancelarMesa() {
    if (!Pergunta("Deseja Realmente Cancelar esta Mesa ?"))
        return;
    if (PermissoesUsuario().CK176 != "SIM") {
        MensagemAviso("Você Não Tem Privilégios Para Efetuar o Cancelamento De Mesas...", "Aviso do sistema",
                      true);
        if (!TFrmOperador::Autoriza("CK176"))
            return;
    }
    QString motivo;
    if (!Touch && ParametrosSistema().CANCOBRIGATORIO) {
        const auto texto = GetInteracao().PedeTexto("Cancelamento", "Motivo do cancelamento", "", false);
        if (!texto || texto->trimmed().isEmpty())
            return;
        motivo = texto->trimmed();
    }
    QList<int> comandas;
    try {
        // The comandas are read before the cancel, while their lines are still open; touch passes
        // an empty list.
        if (!Touch)
            comandas = Catraca::ComandasDaMesa(Balcao(), Mesa);
        // Throws ErroMesa when no open line is left, for example when another station closed the
        // table first; the reload then shows the current state.
        OperacoesMesa::CancelaMesa(Balcao(), Mesa, GetSessao().LoginOperador,
                                   FormatDateTime("hh:nn:ss", GetRelogio().Agora()), motivo);
    } catch (const std::exception& erro) {
        Erro(erro);
        CarregaLinhas();
        return;
    }
    // The logged value is Consumo from the last load of the lines.
    GravaLog(
        {GetSessao().LoginOperador, "CANCELAMENTO", "TFrmAdicionaItem", "TBCOMANDA_DETALHE", "MESA",
         "CANCELAMENTO DA MESA: " + QString::number(Mesa) + " - Valor " + FormatFloat("#,##0.00", Consumo),
         QString::number(Mesa)});
    // A turnstile error is shown, but the cancel stands and the screen still closes.
    try {
        Catraca::MesaLiberada(Balcao(), Mesa, comandas);
    } catch (const std::exception& erro) {
        Erro(erro);
    }
    MesaLiberada = true;
    MensagemAviso("Mesa Cancelada com Sucesso...", "Aviso do sistema");
    Fecha(mrOk);
}

void TFrmAdicionaItem::JuntarMesas() {
    if (PermissoesUsuario().CK120 != "SIM") {
        MensagemAviso("Você Não Tem Privilégios Para Efetuar esta operação...", "Aviso do sistema", true);
        if (!TFrmOperador::Autoriza("CK120"))
            return;
    }
    // The join dialog opens with this table preset as the destination.
    TFrmJuntarMesas juntar(TFrmJuntarMesas::Modo::Pedido);
    juntar.ParaMesa = QString::number(Mesa);
    GetInteracao().AbreTelaModal(juntar);
    CarregaLinhas();
}

void TFrmAdicionaItem::Transferir() {
    if (PermissoesUsuario().CK121 != "SIM") {
        MensagemAviso("Você Não Tem Privilégios Para Efetuar esta operação...", "Aviso do sistema", true);
        if (!TFrmOperador::Autoriza("CK121"))
            return;
    }
    // Only the lines marked "S" are passed to the transfer screen.
    QList<int> selecionadas;
    for (int i = 0; i < Linhas.rowCount(); ++i)
        if (Linhas.Valor(i, "SEL").toString() == "S")
            selecionadas << Linhas.Valor(i, "ID").toInt();
    TFrmTransfere transfere(Mesa, selecionadas);
    GetInteracao().AbreTelaModal(transfere);
    CarregaLinhas();
    // When the transfer moved every line, the table is left free and the screen closes.
    if (transfere.Transferiu && Linhas.rowCount() == 0) {
        MesaLiberada = true;
        Fecha(mrOk);
    }
}

void TFrmAdicionaItem::FecharMesa() {
    // Refused while the current sale already has items.
    if (GetSessao().VendaAtual && !GetSessao().VendaAtual->ListaNfeDetalheVO.empty()) {
        MensagemAviso("Já Existe uma Venda em Andamento...\r\nFinalize esta Venda para dar continuidade...",
                      "Aviso do Sistema...");
        return;
    }
    const TParametrosSistema& p = ParametrosSistema();
    OperacoesMesa::ParametrosFechamento fechamento;
    try {
        // Without PERGPDV, the parameters stored on the lines by the last check are used;
        // otherwise every charge is asked here, and a blank or cancelled answer stops the close.
        if (p.PERGPDV != "SIM") {
            fechamento = OperacoesMesa::ParametrosDasLinhas(Balcao(), Mesa, p.COUVERART);
        } else {
            if (p.PERGDIVIDE == "SIM") {
                const auto pessoas = GetInteracao().PedeTexto("Numero de Pessoas a Dividir a Conta",
                                                              "Informe o Numero de Pessoas: ", "1", false);
                if (!pessoas || pessoas->trimmed().isEmpty())
                    return;
            }
            if (p.PERGDESCONTO == "SIM") {
                const auto desconto =
                    GetInteracao().PedeTexto("Desconto", "Informe o Valor do Desconto: ", "0", false);
                if (!desconto || desconto->trimmed().isEmpty())
                    return;
                fechamento.desconto = LeNumero(*desconto);
            }
            fechamento.cobraTaxa = p.PERGTAXA == "SIM" && Pergunta("Efetuar a Cobrança da Taxa de Mesa ?");
            if (p.PERGCOUVER == "SIM" && Pergunta("Efetuar a Cobrança do Couvert Artístico ?")) {
                const auto pessoas = GetInteracao().PedeTexto(
                    "Couvert Artístico",
                    "Informe o Número de Pessoas para Cobrança do Couvert Artístico: ", "0", false);
                if (!pessoas || pessoas->trimmed().isEmpty())
                    return;
                // The cover charge is people × COUVERART: 4 × 5.00 gives 20.00.
                fechamento.couvert = LeNumero(*pessoas) * p.COUVERART;
            }
        }
    } catch (const ErroConversao& erro) {
        Erro(erro);
        return;
    } catch (const std::exception& erro) {
        Erro(erro);
        return;
    }
    OperacoesMesa::ResultadoFechamento r;
    QList<int> comandas;
    try {
        if (!Touch)
            comandas = Catraca::ComandasDaMesa(Balcao(), Mesa);
        r = OperacoesMesa::FechaMesa(Balcao(), Mesa, fechamento, p.CONSUMACAO, GetRelogio().Hoje(),
                                     FormatDateTime("hh:nn:ss", GetRelogio().Agora()));
    } catch (const ErroMesa& erro) {
        Erro(erro);
        CarregaLinhas();
        return;
    } catch (const std::exception&) {
        MensagemAviso(
            "Os dados não puderam ser gravados\r\nse o erro persistir entre em contato com o desenvolvedor",
            "Aviso do sistema", true);
        return;
    }
    // The pre-sale number is zero-padded to 10 digits: 57 gives "0000000057".
    MensagemFechamento = "Pedido N° " + QString::number(r.numero).rightJustified(10, '0') +
                         " Salvo com Sucesso... Valor R$ " + FormatFloat("#,##0.00", r.total);
    PreVenda = r.numero;
    // A turnstile error is shown, but the table stays closed.
    try {
        Catraca::MesaLiberada(Balcao(), Mesa, comandas);
    } catch (const std::exception& erro) {
        Erro(erro);
    }
    MensagemAviso("Mesa encerrada com sucesso", "Informação do Sistema");
    Fecha(mrOk);
}

// F12 closes only the touch screen. Escape first closes an open details panel and closes the
// screen only when no panel is open. Keys not listed return false.
bool TFrmAdicionaItem::TeclaPressionada(int tecla, Qt::KeyboardModifiers) {
    switch (tecla) {
    case Qt::Key_F1:
        Antecipado();
        return true;
    case Qt::Key_F2:
        CancelarMesa();
        return true;
    case Qt::Key_F3:
        JuntarMesas();
        return true;
    case Qt::Key_F4:
        Transferir();
        return true;
    case Qt::Key_F5:
        FecharMesa();
        return true;
    case Qt::Key_F6:
        ImprimeResumo();
        return true;
    case Qt::Key_F7:
        ImprimeCozinha();
        return true;
    case Qt::Key_F8:
        InserirDetalhes();
        return true;
    case Qt::Key_F12:
        if (!Touch)
            return false;
        Fecha(mrCancel);
        return true;
    case Qt::Key_Escape:
        if (PainelDetalhes) {
            PainelDetalhes = false;
            DefineFoco("editCodigo");
            return true;
        }
        Fecha(mrCancel);
        return true;
    default:
        return false;
    }
}
