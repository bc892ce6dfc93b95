// Code entry: the code line, finding and pricing the product, composing, storing
// and listing the item.

#include "checkout/VendaComum.h" // first: see there

#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "cash/OperacoesCaixa.h"
#include "checkout/TFCaixa.h"
#include "checkout/VendaGravacao.h"
#include "checkout/dialogos/ApoioDialogos.h"
#include "checkout/dialogos/TFImportaProduto.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"
#include "etiqueta/DecodificadorEtiqueta.h"
#include "persistence/Transacao.h"
#include "tables/OperacoesMesa.h"

#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <cmath>

namespace {

// The widest code the product tables hold.
constexpr int TamanhoMaximoCodigo = 20;

// A code no product can have (longer than the column, or with characters the database cannot
// hold) is not looked for: it is simply not found.
bool CodigoPesquisavel(const QString& codigo) {
    return codigo.size() <= TamanhoMaximoCodigo && CaracteresForaDoBanco(codigo).isEmpty();
}

// True only when every character is an ASCII letter. An empty string also returns true, though
// DesmembraCodigoDigitado returns earlier on empty text.
bool SoLetras(const QString& texto) {
    for (const QChar c : texto)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z')))
            return false;
    return true;
}

// Keeps ASCII digits and upper-case letters. Callers compare the result with the input to tell
// whether anything else was typed, for example "ab12" gives "12".
QString SoDigitosMaiusculas(const QString& texto) {
    QString resultado;
    for (const QChar c : texto)
        if ((c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z'))
            resultado += c;
    return resultado;
}

// A number of the screen: thousands points dropped, decimal comma.
double NumeroDaTela(const QString& texto) {
    // For example, "1.234,50" becomes "1234,50" before LeNumero reads it.
    return LeNumero(QString(texto).remove('.'));
}

int IdUnidade(const QString& unidade) {
    static const QHash<QString, int> ids = {{"UN", 2}, {"KG", 1}, {"LT", 1}, {"MT", 3}, {"PC", 6}, {"CX", 7}};
    // The lookup is case- and space-insensitive, so " kg" gives 1. Any unit not listed gives 2.
    return ids.value(unidade.trimmed().toUpper(), 2);
}

double AliquotaPorTecf(const QString& tecf) {
    static const QHash<QString, double> aliquotas = {
        {"01", 7}, {"02", 12}, {"03", 18}, {"04", 25}, {"05", 30}};
    // For example, "03" gives 18. Unknown or empty codes give 0.
    return aliquotas.value(tecf.trimmed(), 0);
}

void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw ErroBanco(q.lastError().text().toStdString());
}

} // namespace

// ------------------------------------------------------------------ the code line

void TFCaixa::ConfirmaCodigo() {
    try {
        // Dots become commas so a typed "1.5*789" is read with the screen's decimal comma.
        editCodigo.replace('.', ',');
        if (editCodigo.trimmed().isEmpty()) {
            // An empty code line opens the product search instead of selling.
            LocalizaProduto();
            return;
        }
        // The code line is checked again after the prefix is split off, because
        // LeQuantidadePrefixo replaces editCodigo with the part after '*'.
        if (editCodigo.contains('*') && !LeQuantidadePrefixo())
            return;
        if (!editCodigo.trimmed().isEmpty())
            IniciaVendaDeItens();
    } catch (const std::exception& erro) {
        // Any exception thrown while selling is shown as a message. The early returns above skip
        // the emit below.
        Mensagem(QString::fromUtf8(erro.what()), true);
    }
    emit Alterada();
}

bool TFCaixa::LeQuantidadePrefixo() {
    // For example, "2,5*789" gives ["2,5", "789"]. "*789" has only one piece and is refused, and
    // pieces after the second are ignored.
    const QStringList pecas = editCodigo.split('*', Qt::SkipEmptyParts);
    const auto recusa = [this] {
        Mensagem("Quantidade inválida.", true, "Erro");
        editCodigo.clear();
        EditQuantidade = "1,000";
        emit Alterada();
        return false;
    };
    if (pecas.size() < 2)
        return recusa();
    double quantidade = 0;
    try {
        // Truncated, not rounded, to four decimals: 1.23456 becomes 1.2345.
        quantidade = TruncaDecimais(4, LeNumero(pecas[0]));
    } catch (const ErroConversao&) {
        return recusa();
    }
    editCodigo = pecas[1];
    EditQuantidade = FloatToStr(quantidade);
    // The fields are set before this check. A zero or negative quantity is then cleared by
    // `recusa`.
    if (quantidade <= 0)
        return recusa();
    return true;
}

// ------------------------------------------------------------------ one item

void TFCaixa::IniciaVendaDeItens() {
    TSessaoUsuario& sessao = GetSessao();
    // With no movement open, the typed code only opens one and is not sold. It must be entered
    // again.
    if (!sessao.Movimento) {
        StatusLinha("CAIXA FECHADO");
        IniciaMovimento();
        // opened here: the header shows the session from the first sale on
        if (sessao.Movimento)
            TelaPadrao();
        return;
    }
    if (sessao.StatusCaixa == scFechado) {
        StatusLinha("CAIXA FECHADO");
        return;
    }
    if (sessao.MenuAberto == snSim)
        return;
    // The first item of a new sale starts the sale. If starting fails, nothing is sold.
    if (sessao.StatusCaixa == scAberto && !IniciaVenda())
        return;
    const QString codigo = editCodigo.trimmed();
    if (codigo.isEmpty())
        return;
    // CompoeItem raises the item counter. If an exception is thrown, the counter is restored so
    // the next item does not skip a number.
    const int contador = TotaisVenda.ContadorItens;
    try {
        ItemEmVenda = std::make_unique<TNfeDetalheVO>();
        // Each step stops the chain on failure. VendeItem undoes its own counter increment when it
        // refuses the item.
        if (!EncontraProduto(codigo) || !PrecificaItem() || !VendeItem()) {
            ItemEmVenda.reset();
            return;
        }
    } catch (...) {
        TotaisVenda.ContadorItens = contador;
        ItemEmVenda.reset();
        throw;
    }
    TotaisVenda.SomaItens += ItemEmVenda->ValorTotal;
    TotaisVenda.ValorIcms += ItemEmVenda->NfeDetalheImpostoIcmsVO.ValorIcms;
    TotaisVenda.BaseIcms += ItemEmVenda->NfeDetalheImpostoIcmsVO.BaseCalculoIcms;
    ItemEmVenda.reset();
    AtualizaTotais();
    editCodigo.clear();
    // The quantity goes back to one for the next code.
    EditQuantidade = "1,00";
    DefineFoco("editCodigo");
}

bool TFCaixa::EncontraProduto(const QString& codigo) {
    bool achou = DesmembraCodigoDigitado(codigo);
    // `m_entradaEncerrada` is set when the search path has already reported the failure. The
    // back-office import and the second message are then skipped.
    if (m_entradaEncerrada)
        return false;
    if (!achou) {
        // Only after a local miss, the product is copied from the back office and the lookup is
        // retried. The retry uses editCodigo, which the search dialog may have replaced.
        ImportaProdutoRetaguarda(codigo);
        achou = DesmembraCodigoDigitado(editCodigo.trimmed());
        if (m_entradaEncerrada)
            return false;
    }
    if (!achou)
        MensagemDeProdutoNaoEncontrado();
    return achou;
}

bool TFCaixa::PrecificaItem() {
    TProdutoVO& produto = ItemEmVenda->ProdutoVO;
    if (produto.ValorVenda <= 0) {
        Mensagem("Produto não pode ser vendido com valor zerado ou negativo!");
        FocaCodigoSelecionado();
        return false;
    }
    StatusLinha("Venda em andamento...");
    if (m_etiqueta->Peso() > 0)
        EditQuantidade = FormatFloat("#,###,0.000", m_etiqueta->Peso());
    if (m_etiqueta->Total() > 0)
        EditQuantidade = FormataDecimais('Q', m_etiqueta->Total() / produto.ValorVenda);
    // The fraction check uses the quantity as it stood before the scale is read.
    const double quantidadeDigitada = NumeroDaTela(EditQuantidade);
    if (produto.CodigoBalanca > 0 && Configuracao().modeloBalanca > 0)
        LeBalanca();
    if (produto.UnidadeProdutoVO.PodeFracionar == "N" &&
        quantidadeDigitada != std::floor(quantidadeDigitada)) {
        Mensagem("Produto não pode ser vendido com quantidade fracionada.");
        editUnitario = editTotalItem = "0,00";
        EditQuantidade = "1,00";
        labelDescricaoProduto.clear();
        editCodigo.clear();
        DefineFoco("editCodigo");
        return false;
    }
    editUnitario = FormatFloat("#,##0.00", produto.ValorVenda);
    labelDescricaoProduto = produto.DescricaoPdv;
    const double quantidade = NumeroDaTela(EditQuantidade);
    if (produto.Promo == "S") {
        double preco = PrecoPromocional(produto.Gtin, quantidade);
        // An existing comment covers this branch, so no comment is added here.
        if (preco <= 0) // no back-office row: the local price holds
            preco = produto.ValorVenda;
        editUnitario = FormatFloat("#,##0.00", preco);
        // A promotional price equal to the regular one at two decimals clears the flag, so the
        // list does not mark the item as on sale.
        if (FormatFloat("#0.00", produto.ValorVenda) == FormatFloat("#0.00", preco))
            produto.Promo = "N";
    }
    // Truncated to two decimals: 3.33 × 1.5 = 4.995 gives 4.99.
    editTotalItem = FormatFloat("#,##0.00", TruncaDecimais(2, NumeroDaTela(editUnitario) * quantidade));
    return true;
}

void TFCaixa::LeBalanca() {
    if (!LePesoBalanca)
        return;
    // The flag is set even when the read fails. The next DesmembraCodigoDigitado call consumes it
    // once through std::exchange.
    BalancaLePeso = true;
    try {
        const double peso = LePesoBalanca(Configuracao().timeoutBalanca);
        // Only a positive weight replaces the quantity.
        if (peso > 0)
            EditQuantidade = FormatFloat("##0.000", peso);
    } catch (const std::exception&) {
        Mensagem("Balança não conectada ou desligada!", true);
    }
    DefineFoco("editCodigo");
}

// ------------------------------------------------------------------ finding the product

bool TFCaixa::DesmembraCodigoDigitado(const QString& texto) {
    // Each call clears the end-of-entry flag and any label data from an earlier code.
    m_entradaEncerrada = false;
    m_etiqueta->ZerarDados();
    const QString t = SoDigitosMaiusculas(texto);
    const bool pesoLido = std::exchange(BalancaLePeso, false);
    if (texto.isEmpty())
        return false;
    // Right after a scale read, a code of up to four characters, all digits or upper-case letters,
    // is looked up directly.
    if (pesoLido && texto.size() <= 4 && t.size() == texto.size() && ConsultaProduto(texto, 2))
        return true;
    // A 13-character code starting with '2' is tried as a label. If the raw text is longer than
    // 13, it is looked up as typed; otherwise the label is decoded and its code is looked up
    // without leading zeros.
    if (t.size() == 13 && texto.startsWith('2')) {
        bool achou = false;
        if (texto.size() > 13)
            achou = ConsultaProduto(texto.trimmed(), 2);
        else if (DecodificaEtiqueta(texto.trimmed()))
            achou = ConsultaProduto(m_etiqueta->CodigoSemZeros(), 2);
        if (achou)
            return true;
        // A failed label attempt clears its weight and total so they cannot change the quantity in
        // PrecificaItem.
        m_etiqueta->ZerarDados();
    }
    const bool achou = ConsultaProduto(texto, 2);
    if (!SoLetras(texto))
        return achou;
    // A code of letters only always goes to the search dialog, whatever the plain lookup returned.
    return ProcuraEmPesquisa(texto);
}

bool TFCaixa::DecodificaEtiqueta(const QString& etiqueta) {
    try {
        // An encoding the label decoder rejects makes the code "not a label" instead of an error.
        m_etiqueta->setCodificacao(Configuracao().codificacao);
    } catch (const ErroCodificacao&) {
        return false;
    }
    return m_etiqueta->Decodificar(etiqueta) == SituacaoEtiqueta::Decodificada;
}

bool TFCaixa::ProcuraEmPesquisa(const QString& texto) {
    LocalizaProduto(texto);
    const QString codigo = editCodigo.trimmed();
    // The dialog's GTIN is used only when it holds digits or upper-case letters alone and is
    // found. Otherwise the entry is ended and callers stay silent.
    if (!codigo.isEmpty() && SoDigitosMaiusculas(codigo) == codigo && ConsultaProduto(codigo, 2))
        return true;
    MensagemDeProdutoNaoEncontrado();
    m_entradaEncerrada = true;
    return false;
}

bool TFCaixa::ConsultaProduto(const QString& codigo, int tipo) {
    if (!ItemEmVenda)
        ItemEmVenda = std::make_unique<TNfeDetalheVO>();
    // Product and fiscal data are cleared before every lookup, so a miss leaves nothing from the
    // previous item.
    ItemEmVenda->ProdutoVO = TProdutoVO();
    m_fiscalItem = FiscalProduto();
    if (!CodigoPesquisavel(codigo))
        return false;
    auto produto = Gravacao().Produto(codigo, tipo, &m_fiscalItem);
    if (!produto)
        return false;
    ItemEmVenda->ProdutoVO = *produto;
    return true;
}

void TFCaixa::MensagemDeProdutoNaoEncontrado() {
    Mensagem("Código não encontrado.");
    editUnitario = editTotalItem = "0,00";
    EditQuantidade = "1,000";
    labelDescricaoProduto.clear();
    FocaCodigoSelecionado();
}

void TFCaixa::LocalizaProduto(const QString& textoBusca) {
    TFImportaProduto pesquisa;
    pesquisa.DefineLocaliza(textoBusca);
    pesquisa.FormShow();
    // editCodigo changes only when the dialog closes with OK and a non-empty GTIN.
    if (GetInteracao().AbreTelaModal(pesquisa) == mrOk && !pesquisa.GTIN.isEmpty())
        editCodigo = pesquisa.GTIN;
    DefineFoco("editCodigo");
}

// ------------------------------------------------------------------ back office

void TFCaixa::ImportaProdutoRetaguarda(const QString& codigo) {
    if (codigo.isEmpty() || !CodigoPesquisavel(codigo))
        return;
    QSqlDatabase local = FDataModuleConexao().Conexao();
    QSqlQuery existe(local);
    existe.prepare("SELECT ID FROM PRODUTO WHERE GTIN=:p1");
    existe.bindValue(":p1", codigo);
    Executa(existe);
    // A product already in the local PRODUTO table with this GTIN is not copied again.
    if (existe.next())
        return;

    QSqlDatabase balcao = FDataModuleConexao().ConexaoBalcao();
    QSqlQuery origem(balcao);
    origem.prepare("SELECT * FROM TBPRODUTO WHERE CODIGO=:p1");
    origem.bindValue(":p1", codigo);
    Executa(origem);
    // Every back-office row with this code is copied in turn.
    while (origem.next())
        CopiaProduto(origem.record());
}

void TFCaixa::CopiaProduto(const QSqlRecord& p) {
    const auto texto = [&p](const char* coluna) { return p.value(coluna).toString().trimmed(); };
    const double venda = p.value("VENDA").toDouble();
    QSqlQuery ibpt(FDataModuleConexao().ConexaoBalcao());
    ibpt.prepare("SELECT FIRST 1 ALIQNAC, ESTADUAL FROM TBIBPTAX WHERE CODIGO=:p1");
    ibpt.bindValue(":p1", texto("CLASSIFICACAO"));
    Executa(ibpt);
    // The tax estimate is price times the sum of the two rates. For example, 10.00 × (4.2 + 18) /
    // 100 = 2.22. With no classification row, it is 0.
    const double imposto =
        ibpt.next() ? venda * (ibpt.value(0).toDouble() + ibpt.value(1).toDouble()) / 100 : 0;
    const int unidade = IdUnidade(texto("UNIDADE"));

    QSqlDatabase local = FDataModuleConexao().Conexao();
    Transacao transacao(local);
    QSqlQuery apaga(local);
    // Deleting by back-office ID first, in the same transaction as the insert, replaces any local
    // row with that ID.
    apaga.prepare("DELETE FROM PRODUTO WHERE ID=:p1");
    apaga.bindValue(":p1", p.value("ID"));
    Executa(apaga);
    QSqlQuery insere(local);
    insere.prepare(
        "INSERT INTO PRODUTO (ID ,ID_UNIDADE_PRODUTO ,GTIN, CODIGO_INTERNO, NOME, DESCRICAO_PDV, "
        "VALOR_VENDA, "
        "QUANTIDADE_ESTOQUE, QUANTIDADE_ESTOQUE_ANTERIOR, ESTOQUE_MINIMO, ESTOQUE_MAXIMO, IAT, IPPT, "
        "NCM,TIPO_ITEM_SPED, DATA_CADASTRO,CSTPIS,PICMS,CFOP,PIS,COFINS,CST, TOTALIZADOR_PARCIAL, "
        "CODIGO_BALANCA, IMPOSTO,ID_SUB_GRUPO,CEST,UNIDADE,PROMO,ORIGEM) VALUES "
        "(:pID,:pID_UNIDADE_PRODUTO,:pGTIN,:pCODIGO_INTERNO,:pNOME,:pDESCRICAO_PDV,:pVALOR_VENDA,:pQTD_"
        "ESTOQUE,"
        ":pQTD_ESTOQUE_ANTERIOR,:pESTOQUE_MIN,:pESTOQUE_MAX,:pIAT,:pIPPT,:pNCM,:pTIPO_ITEM_SPED,:pDATA_"
        "ESTOQUE,"
        ":pCSTPIS,:pPICMS,:pCFOP,:pPIS,:pCOFINS,:pCST,:pTOTALIZADOR_PARCIAL,:pCODIGO_BALANCA,:pIMPOSTO,"
        ":pID_SUBGRUPO,:pCEST,:pUNIDADE,:pPROMO,:pORIGEM)");
    insere.bindValue(":pID", p.value("ID"));
    insere.bindValue(":pID_UNIDADE_PRODUTO", unidade);
    // Text columns are cut to fixed lengths before insertion, for example 150 characters for the
    // name and 30 for the PDV description.
    insere.bindValue(":pGTIN", texto("CODIGO").left(14));
    insere.bindValue(":pCODIGO_INTERNO", texto("CODLOJA").left(8));
    insere.bindValue(":pNOME", texto("DESCRICAO").left(150));
    insere.bindValue(":pDESCRICAO_PDV", texto("DESCRICAO").left(30));
    insere.bindValue(":pVALOR_VENDA", venda);
    insere.bindValue(":pQTD_ESTOQUE", p.value("ESTOQUE").toDouble());
    insere.bindValue(":pQTD_ESTOQUE_ANTERIOR", 0.0);
    insere.bindValue(":pESTOQUE_MIN", p.value("MINIMO").toDouble());
    insere.bindValue(":pESTOQUE_MAX", p.value("MAXIMO").toDouble());
    insere.bindValue(":pIAT", "A");
    insere.bindValue(":pIPPT", "T");
    insere.bindValue(":pNCM", texto("CLASSIFICACAO").left(8));
    insere.bindValue(":pTIPO_ITEM_SPED", texto("CSTPIS").left(2));
    // DATA_CADASTRO receives today's date through the :pDATA_ESTOQUE parameter.
    insere.bindValue(":pDATA_ESTOQUE", GetRelogio().Hoje());
    insere.bindValue(":pCSTPIS", texto("CSTPIS"));
    insere.bindValue(":pPICMS", AliquotaPorTecf(texto("TECF")));
    insere.bindValue(":pCFOP", texto("CFOPV").rightJustified(4, '0'));
    insere.bindValue(":pPIS", p.value("PIS").toDouble());
    insere.bindValue(":pCOFINS", p.value("COFINS").toDouble());
    insere.bindValue(":pCST", texto("CST").left(3));
    insere.bindValue(":pTOTALIZADOR_PARCIAL", "0");
    // A scale code is derived only when the unit maps to 1 (KG or LT). It is the first eight
    // characters of the code read as an integer.
    insere.bindValue(":pCODIGO_BALANCA", unidade == 1 ? texto("CODIGO").left(8).toInt() : 0);
    insere.bindValue(":pIMPOSTO", imposto);
    insere.bindValue(":pID_SUBGRUPO", 2);
    insere.bindValue(":pCEST", texto("CEST"));
    insere.bindValue(":pUNIDADE", texto("UNIDADE"));
    insere.bindValue(":pPROMO", texto("PROMO"));
    insere.bindValue(":pORIGEM", texto("ORIGEM"));
    Executa(insere);
    transacao.Confirma();
}

double TFCaixa::PrecoPromocional(const QString& codigo, double quantidade) {
    // The code is cut to the widest code length, and the price is looked up for today's date.
    return OperacoesMesa::PrecoPromocional(FDataModuleConexao().ConexaoBalcao(),
                                           codigo.left(TamanhoMaximoCodigo), quantidade, GetRelogio().Hoje());
}

// ------------------------------------------------------------------ composing and storing

bool TFCaixa::VendeItem() {
    TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get();
    if (!ItemEmVenda || !venda)
        return false;
    CompoeItemParaVenda();
    TNfeDetalheVO& item = *ItemEmVenda;
    QString falta;
    if (item.Gtin.isEmpty())
        falta = "Produto com Código ou GTIN Não Definido!";
    else if (item.ProdutoVO.DescricaoPdv.isEmpty())
        falta = "Produto com Descrição Não Definida!";
    else if (item.ProdutoVO.UnidadeProdutoVO.Sigla.isEmpty())
        falta = "Produto com Unidade Não Definida!";
    // A refused item undoes the counter increment that CompoeItemParaVenda made above.
    if (!falta.isEmpty()) {
        Mensagem(falta, true);
        editUnitario = editTotalItem = "0,00";
        FocaCodigoSelecionado();
        --TotaisVenda.ContadorItens;
        return false;
    }
    // ICMS is computed before storing, so the stored item and the clone added to the sale carry
    // the tax values.
    CalculaIcmsItem();
    Gravacao().GravaItem(item, venda->IdEmpresa, venda->EmpresaVO.TipoControleEstoque);
    venda->ListaNfeDetalheVO.Adiciona(Clone(&item));
    ImprimeItemBobina();
    return true;
}

void TFCaixa::CalculaIcmsItem() {
    TNfeDetalheImpostoIcmsVO& icms = ItemEmVenda->NfeDetalheImpostoIcmsVO;
    icms.OrigemMercadoria = m_fiscalItem.origem.trimmed().toInt();
    icms.CstIcms = m_fiscalItem.cst.left(3);
    icms.ModalidadeBcIcms = 3;
    // Here only CST "000" and "900" are taxed. For example, a total of 20.00 at a rate of 12 gives
    // 2.40, and any other CST gives zero rate, base and tax.
    const bool tributado = icms.CstIcms == "000" || icms.CstIcms == "900";
    icms.AliquotaIcms = tributado ? m_fiscalItem.picms : 0;
    icms.BaseCalculoIcms = tributado ? ItemEmVenda->ValorTotal : 0;
    icms.ValorIcms = icms.BaseCalculoIcms * icms.AliquotaIcms / 100;
}

void TFCaixa::CompoeItemParaVenda() {
    CompoeItem(*ItemEmVenda, m_fiscalItem);
}

void TFCaixa::CompoeItem(TNfeDetalheVO& item, const FiscalProduto& fiscal) {
    const TProdutoVO& produto = item.ProdutoVO;
    // Every composition takes the next item number, whether the item comes from entry, import or
    // rebuild.
    item.NumeroItem = ++TotaisVenda.ContadorItens;
    item.IdProduto = produto.Id;
    bool numero = false;
    const int cfop = fiscal.cfop.trimmed().toInt(&numero);
    // A CFOP that is not a number falls back to 5405.
    item.Cfop = numero ? cfop : 5405;
    item.UnidadeComercial = item.UnidadeTributavel = fiscal.unidade;
    item.Cest = fiscal.cest;
    if (const TNfeCabecalhoVO* venda = GetSessao().VendaAtual.get())
        item.IdNfeCabecalho = venda->Id;
    item.CodigoProduto = item.Gtin = produto.Gtin;
    item.NomeProduto = produto.Nome;
    item.Ncm = produto.Ncm;
    // Outside a sale in progress (rebuild or pre-sale import), the quantities and values already
    // in the item are kept.
    if (GetSessao().StatusCaixa != scVendaEmAndamento)
        return;
    const double q = NumeroDaTela(EditQuantidade);
    const double u = NumeroDaTela(editUnitario);
    item.QuantidadeComercial = item.QuantidadeTributavel = q;
    item.ValorUnitarioComercial = item.ValorUnitarioTributavel = u;
    item.ValorBrutoProduto = TruncaDecimais(2, u * q);
    // The subtotal is read from the total field PrecificaItem filled, not recomputed from the unit
    // price and quantity.
    item.ValorSubtotal = NumeroDaTela(editTotalItem);
    item.ValorDesconto = 0;
    item.ValorTotal = item.ValorSubtotal - item.ValorDesconto;
}

void TFCaixa::ImprimeItemBobina() {
    ImprimeItem(*ItemEmVenda);
}

void TFCaixa::ImprimeItem(const TNfeDetalheVO& item) {
    const int linha = cdsProd.rowCount();
    const QString cst = item.NfeDetalheImpostoIcmsVO.CstIcms;
    TItemLista l;
    l.CODIGO = item.Gtin;
    l.DESCRICAO = item.NomeProduto;
    // Items with CST "060" or "500" and a CEST shorter than six characters are flagged in their
    // description.
    if ((cst == "060" || cst == "500") && item.Cest.size() < 6)
        l.DESCRICAO += " (*** Erro de CEST, Cest Atual=" + item.Cest + ")***";
    l.UN = item.UnidadeComercial;
    l.QTDE = item.QuantidadeComercial;
    l.VALOR = item.ValorUnitarioComercial;
    l.TOTAL = item.ValorTotal;
    l.ITEM = linha + 1;
    l.CFOP = QString::number(item.Cfop);
    l.CST = cst;
    l.NCM = item.Ncm;
    l.CEST = item.Cest;
    // The sequence is the one-based row position padded to three digits, for example "007".
    l.SEQ = QString::number(linha + 1).rightJustified(3, '0');
    const bool precoNormal =
        FormatFloat("0.00", item.ValorUnitarioComercial) == FormatFloat("0.00", item.ProdutoVO.ValorVenda);
    // The promotion mark shows only when the flag is "S" and the unit price differs from the
    // regular price at two decimals.
    l.PROMO = item.ProdutoVO.Promo == "S" && !precoNormal ? "S" : "N";
    cdsProd.Adiciona(l);
    LinhaSelecionada = linha;
}
