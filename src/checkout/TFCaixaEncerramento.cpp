// Stored sales and pre-sales brought onto the screen, and the hand-over to payment.

#include "checkout/VendaComum.h" // first: see there

#include "Util/Interacao.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "checkout/TFCaixa.h"
#include "checkout/VendaGravacao.h"
#include "checkout/dialogos/TFImportaCliente.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/CancelaVenda.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/TFListaVendas.h"
#include "payment/TFEfetuaPagamento.h"
#include "persistence/Transacao.h"
#include "persistence/controller/TNfeNumeroController.h"

#include <QSqlError>
#include <QSqlQuery>

namespace {

// Fetches one stored sale by ID through the generic controller call; callers treat an empty
// pointer as "no such sale".
std::unique_ptr<TNfeCabecalhoVO> ConsultaVenda(int id) {
    return TController::BuscarObjeto<TNfeCabecalhoVO>("VendaController.TVendaController", "ConsultaObjeto",
                                                      "GET", {QVariant::fromValue(Filtro::Igual("ID", id))});
}

// Runs a pre-sale query over detail rows joined to their headers, keeping only headers in
// situation 'P' whose IDs are in the list. `colunas` and `ordem` are pasted into the SQL text,
// while the IDs go in as bound values. A failed execution throws ErroBanco.
QSqlQuery ConsultaPreVendas(const QString& colunas, const QList<int>& numeros, const QString& ordem) {
    // One "?" per ID makes the IN list match the bound values. For example, three IDs give "IN (?,
    // ?, ?)". CarregaDAV returns before calling this with an empty list.
    QStringList marcas;
    for (qsizetype i = 0; i < numeros.size(); ++i)
        marcas << "?";
    QSqlQuery q(FDataModuleConexao().ConexaoBalcao());
    // Forward-only, because callers only step through the rows once with next().
    q.setForwardOnly(true);
    q.prepare("SELECT " + colunas +
              " FROM PRE_VENDA_DETALHE D JOIN PRE_VENDA_CABECALHO C ON C.ID = D.ID_PRE_VENDA_CABECALHO "
              "WHERE C.SITUACAO = 'P' AND D.ID_PRE_VENDA_CABECALHO IN (" +
              marcas.join(", ") + ")" + ordem);
    // Positional binding follows the list order, one value per placeholder built above.
    for (int n : numeros)
        q.addBindValue(n);
    if (!q.exec())
        throw ErroBanco(q.lastError().text().toStdString());
    return q;
}

} // namespace

// ------------------------------------------------------------------ rebuilding a stored sale

void TFCaixa::ReconstroiVenda() {
    TSessaoUsuario& sessao = GetSessao();
    ParametrosIniciaisVenda();
    // The status is set before the loop so that CompoeItem returns before it reads the screen
    // fields. The quantities and values stored in each item are kept as they were saved.
    sessao.StatusCaixa = scRecuperandoVenda;
    StatusLinha("Venda recuperada em andamento..");
    // The grid is emptied and rebuilt only from the stored items, so the rows and the sale's item
    // list stay one to one.
    cdsProd.Limpa();
    for (const auto& item : sessao.VendaAtual->ListaNfeDetalheVO) {
        FiscalProduto fiscal;
        // A product found by GTIN gets its current record and a full composition. `fiscal` is
        // filled by the same lookup and drives the ICMS below.
        if (auto produto = Gravacao().Produto(item->Gtin, 2, &fiscal)) {
            item->ProdutoVO = *produto;
            CompoeItem(*item, fiscal);
        } else {
            // When the product is missing, the item still takes the next number from the counter,
            // so the numbering has no gaps.
            item->NumeroItem = ++TotaisVenda.ContadorItens;
        }
        ImprimeItem(*item);
        TNfeDetalheImpostoIcmsVO& icms = item->NfeDetalheImpostoIcmsVO;
        icms.OrigemMercadoria = 0;
        icms.CstIcms = fiscal.cst;
        icms.ModalidadeBcIcms = 3;
        icms.AliquotaIcms = fiscal.picms;
        // Only these CSTs are taxed here. For example, a total of 50.00 at a rate of 18 gives a
        // base of 50.00 and ICMS of 9.00. Any other CST gives zero for both.
        const bool tributado = QStringList{"101", "102", "900", "000"}.contains(fiscal.cst);
        icms.BaseCalculoIcms = tributado ? item->ValorTotal : 0;
        icms.ValorIcms = tributado ? icms.BaseCalculoIcms * icms.AliquotaIcms / 100 : 0;
        TotaisVenda.SomaItens += item->ValorTotal;
        TotaisVenda.ValorIcms += icms.ValorIcms;
        // Totals are refreshed after each item. Discount and surcharge are not changed here;
        // callers reset or set them.
        AtualizaTotais();
    }
    edtNumeroNota = sessao.VendaAtual->Numero;
    sessao.StatusCaixa = scVendaEmAndamento;
    // The last row is selected, the same as after a normal item entry.
    LinhaSelecionada = cdsProd.rowCount() - 1;
    emit Alterada();
}

void TFCaixa::RecuperarVenda() {
    // Only allowed on an empty grid. Otherwise the recovered sale would be mixed with the one on
    // screen.
    if (cdsProd.rowCount() > 0) {
        Mensagem("Não é permitido acessar esta função com uma venda em andamento", false, "Aviso do sistema");
        return;
    }
    GetSessao().MenuAberto = snNao;
    HabilitaControlesVenda();
    TFListaVendas::Abre(*this);
    // Reads the choice left in FDataModule after the list dialog. A cancelled dialog or an ID of
    // zero or less loads nothing.
    if (FDataModule().ConfirmouOK && FDataModule().idVendax > 0)
        RecuperaVendaGravada(FDataModule().idVendax);
    FocaCodigo();
}

bool TFCaixa::RecuperaVendaGravada(int idVenda) {
    TSessaoUsuario& sessao = GetSessao();
    sessao.PopulaObjetosPrincipais();
    auto venda = ConsultaVenda(idVenda);
    // On failure the current sale is left untouched and false is returned.
    if (!venda)
        return false;
    sessao.VendaAtual = std::move(venda);
    // Zeroed here because ReconstroiVenda only adds items and ICMS and never touches discount or
    // surcharge.
    TotaisVenda.Desconto = TotaisVenda.Acrescimo = 0;
    ReconstroiVenda();
    return true;
}

// ------------------------------------------------------------------ pre-sales

void TFCaixa::CarregaDAV(const QString& numeros) {
    TSessaoUsuario& sessao = GetSessao();
    TotaisVenda.Desconto = TotaisVenda.Acrescimo = 0;
    QList<int> ids;
    // The argument is a '|'-separated list. For example, "12| 15||x" yields [12, 15]: empty parts
    // are skipped and non-numeric parts dropped.
    for (const QString& texto : numeros.split('|', Qt::SkipEmptyParts)) {
        bool numero = false;
        const int id = texto.trimmed().toInt(&numero);
        if (numero)
            ids << id;
    }
    const char* const inexistente = "Pré-Venda Inexistente ou Já Efetivada";
    if (ids.isEmpty()) {
        Mensagem(inexistente);
        return;
    }
    QSqlQuery contagem = ConsultaPreVendas("COUNT(*) AS TOTAL", ids, "");
    // COUNT(*) returns one row. A missing row is read as zero.
    const int total = contagem.next() ? contagem.value(0).toInt() : 0;
    if (total == 0) {
        Mensagem(inexistente);
        return;
    }
    QSqlQuery linhas = ConsultaPreVendas("D.*, C.FPGTO, C.ID_PESSOA, C.NOME_DESTINATARIO, "
                                         "C.CPF_CNPJ_DESTINATARIO, C.ACRESCIMO AS ACRE, C.DESCONTO AS DESC1",
                                         ids, " ORDER BY D.ID_PRE_VENDA_CABECALHO, D.ID");
    int posicao = 0;
    int preVendaAtual = -1;
    double parcelaAcrescimo = 0;
    bool carregou = false;
    while (linhas.next()) {
        const int preVenda = linhas.value("ID_PRE_VENDA_CABECALHO").toInt();
        // `posicao` counts rows inside the current pre-sale. Rows arrive ordered by header and
        // then by detail ID, so it resets to 0 when the header ID changes.
        posicao = preVenda == preVendaAtual ? posicao + 1 : 0;
        preVendaAtual = preVenda;
        const double desconto = linhas.value("DESC1").toDouble();
        const double acrescimo = linhas.value("ACRE").toDouble();

        InstanciaVendaAtual();
        // NPV takes the first ID of the list, even when several pre-sales are loaded.
        sessao.VendaAtual->Npv = QString::number(ids.first());
        FormaPagamentoDAV = linhas.value("FPGTO").toInt();
        const QString documento = linhas.value("CPF_CNPJ_DESTINATARIO").toString();
        // The customer is taken only when the document has more than ten characters, is not blank
        // and differs from the configured default customer document.
        if (documento.size() > 10 && !documento.trimmed().isEmpty() &&
            documento != Configuracao().cnpjCliente) {
            TNfeDestinatarioVO& cliente = sessao.VendaAtual->NfeDestinatarioVO;
            cliente.Id = linhas.value("ID_PESSOA").toInt();
            cliente.Nome = linhas.value("NOME_DESTINATARIO").toString();
            cliente.CpfCnpj = documento;
            LabelCliente = cliente.Nome + " - " + cliente.CpfCnpj;
        }
        // A sale is started only on the first row of a pre-sale while the grid is empty. If
        // IniciaVenda fails, the whole load stops.
        if (posicao == 0 && cdsProd.rowCount() == 0 && !IniciaVenda())
            return;
        const QString gtin = linhas.value("GTIN_PRODUTO").toString().trimmed();
        ImportaProdutoRetaguarda(gtin);
        sessao.StatusCaixa = scImportandoOrcamento;

        ItemEmVenda = std::make_unique<TNfeDetalheVO>();
        // First looks up by product ID with type 4, then falls back to splitting the GTIN as a
        // typed code. Rows still not found are skipped.
        if (!ConsultaProduto(linhas.value("ID_PRODUTO").toString(), 4) && !DesmembraCodigoDigitado(gtin)) {
            // When the search path already ended the entry, it has shown its own message, so no
            // second one appears.
            if (!m_entradaEncerrada)
                MensagemDeProdutoNaoEncontrado();
            ItemEmVenda.reset();
            continue;
        }
        TNfeDetalheVO& item = *ItemEmVenda;
        item.QuantidadeComercial = item.QuantidadeTributavel = linhas.value("QUANTIDADE").toDouble();
        item.ValorUnitarioComercial = item.ValorUnitarioTributavel =
            linhas.value("VALOR_UNITARIO").toDouble();
        // The raw quantity times unit price is rounded to two decimals, then passed through the
        // value format and read back. For example, 3 × 1.335 = 4.005 → 4.01 under the rounding
        // mode of ArredondaDecimais.
        const Currency bruto =
            ArredondaDecimais(2, Currency(item.QuantidadeComercial * item.ValorUnitarioComercial));
        item.ValorBrutoProduto = item.ValorSubtotal = item.ValorTotal =
            LeNumero(FormataDecimais('V', bruto.ToDouble()));
        // Each pre-sale's header discount and surcharge go into the totals once, on its first row.
        if (posicao == 0) {
            TotaisVenda.Desconto += desconto;
            TotaisVenda.Acrescimo += acrescimo;
        }
        if (!EmiteCFe()) {
            item.ValorDesconto = desconto;
            // Each row adds surcharge/total to the running share. On the row whose position plus
            // one equals `total`, it also gets the gap between the summed surcharge and those
            // shares. For example, with two rows and a surcharge of 10, the shares are 5 each, and
            // the second row gets 5 + (10 − 10) = 5.
            parcelaAcrescimo += acrescimo / total;
            if (posicao + 1 == total)
                item.ValorOutrasDespesas = acrescimo / total + (TotaisVenda.Acrescimo - parcelaAcrescimo);
        }
        // The status is scImportandoOrcamento here, so CompoeItem keeps the quantity and values
        // set from the row. An item rejected by VendeItem adds nothing to the totals.
        if (!VendeItem())
            continue;
        TotaisVenda.SomaItens += ItemEmVenda->ValorTotal;
        TotaisVenda.ValorIcms += ItemEmVenda->NfeDetalheImpostoIcmsVO.ValorIcms;
        ItemEmVenda.reset();
        AtualizaTotais();
        carregou = true;
    }
    // No row stored: the status is set back to scVendaEmAndamento if the import had changed it,
    // and the user is told nothing was found.
    if (!carregou) {
        if (sessao.StatusCaixa == scImportandoOrcamento)
            sessao.StatusCaixa = scVendaEmAndamento;
        Mensagem(inexistente);
        return;
    }
    sessao.StatusCaixa = scVendaEmAndamento;
    LinhaSelecionada = cdsProd.rowCount() - 1;
    emit Alterada();
}

// ------------------------------------------------------------------ closing

void TFCaixa::IniciaEncerramentoVenda() {
    TSessaoUsuario& sessao = GetSessao();
    // The checks run in order, and each failure returns before payment. Only a sale in progress
    // with a loaded header gets past this one.
    if (sessao.StatusCaixa != scVendaEmAndamento || !sessao.VendaAtual) {
        Mensagem("Não existe venda em andamento.");
        return;
    }
    if (sessao.VendaAtual->ListaNfeDetalheVO.empty()) {
        Mensagem("A venda não contém itens.");
        EncerraVendaVazia();
        return;
    }
    // A sale with items but a total of zero or less can only be cancelled, and only after the user
    // confirms.
    if (sessao.VendaAtual->ValorTotal <= Currency(0.0)) {
        if (Pergunta("Não existem itens para o fechamento da venda.\r\rDeseja cancelar o procedimento?", true,
                     "Cancelar a venda"))
            CancelaVenda(*this);
        return;
    }
    // From 3000.00 up, a customer document is required. The user is sent to identify the customer,
    // and closing has to be started again afterwards.
    if (sessao.VendaAtual->ValorTotal >= Currency(3000.0) &&
        sessao.VendaAtual->NfeDestinatarioVO.CpfCnpj.isEmpty()) {
        Mensagem("Para Vendas à partir de 3.000,00\r\rÉ OBRIGATÓRIO a informação do Cliente e o Devido "
                 "CPF/CNPJ\r\nConforme Decreto da SEFAZ 47.562",
                 false, "Aviso do Sistema");
        IdentificaCliente();
        return;
    }
    // A sale without a numeric code first gets numbering and an access key.
    if (sessao.VendaAtual->CodigoNumerico.isEmpty())
        CompletaVendaSemChave();
    AbrePagamento();
}

void TFCaixa::CompletaVendaSemChave() {
    TSessaoUsuario& sessao = GetSessao();
    double desconto = 0;
    // An unreadable discount field counts as no discount.
    try {
        desconto = LeNumero(EditDesconto);
    } catch (const ErroConversao&) {
        desconto = 0;
    }
    const int idVenda = sessao.VendaAtual->Id;
    // The discount is read before TelaPadrao runs and is applied again after the rebuild.
    // ReconstroiVenda sets the status back to scVendaEmAndamento.
    sessao.StatusCaixa = scAberto;
    TelaPadrao();

    QSqlDatabase banco = FDataModuleConexao().Conexao();
    QSqlQuery numeracao(banco);
    QString numero, serie;
    // The first NFE_NUMERO row by ID gives the number and series. With no row, both stay empty and
    // the padded number is all zeros.
    if (numeracao.exec("SELECT FIRST 1 NUMERO, SERIE FROM NFE_NUMERO ORDER BY ID") && numeracao.next()) {
        numero = numeracao.value(0).toString();
        serie = numeracao.value(1).toString();
    }
    // The counter's current number is normally the last sale's: a number another sale of the
    // series holds is not taken twice, a new one is drawn instead.
    if (!numero.isEmpty() && TNfeNumeroController::NumeroEmUso(serie, numero.toLongLong(), idVenda)) {
        Transacao transacao(banco);
        numero = QString::number(TNfeNumeroController::AvancaNumeroLivre(serie));
        transacao.Confirma();
    }
    const TEmpresaVO empresa = sessao.Configuracao ? sessao.Configuracao->EmpresaVO : TEmpresaVO();
    const QDate hoje = GetRelogio().Hoje();
    // The key is the UF code, today's yyMM, the company CNPJ, the fixed text "65", the series, the
    // number padded to 9 digits, the fixed text "1" and the number padded to 8. For example,
    // number 123 appears as 000000123 and then 00000123.
    const QString chave = QString::number(empresa.CodigoIbgeUf) + hoje.toString("yyMM") + empresa.Cnpj +
                          "65" + serie + numero.rightJustified(9, '0') + "1" + numero.rightJustified(8, '0');
    QSqlQuery q(banco);
    q.prepare(
        "UPDATE NFE_CABECALHO SET CODIGO_NUMERICO=:p1,ID_VENDEDOR=:p2,ID_EMPRESA=:p3,UF_EMITENTE=:p4,"
        "NATUREZA_OPERACAO='VENDA',INDICADOR_FORMA_PAGAMENTO=0,CODIGO_MODELO=65,SERIE=:p5,"
        "DATA_HORA_EMISSAO=:p6,DATA_HORA_ENTRADA_SAIDA=:p6,TIPO_OPERACAO=1,NUMERO=:p7,CODIGO_MUNICIPIO=:p8,"
        "FORMATO_IMPRESSAO_DANFE=4,TIPO_EMISSAO=1,CHAVE_ACESSO=:p9,DIGITO_CHAVE_ACESSO=0,AMBIENTE=2,"
        "FINALIDADE_EMISSAO=1,CONSUMIDOR_OPERACAO=0,CONSUMIDOR_PRESENCA=1,PROCESSO_EMISSAO=0,"
        "VERSAO_PROCESSO_EMISSAO=100 WHERE ID=:p0");
    const TNfceMovimentoVO* movimento = sessao.Movimento.get();
    // CODIGO_NUMERICO takes the 8-digit form of the number and NUMERO the 9-digit form, matching
    // the two parts of the key.
    q.bindValue(":p1", numero.rightJustified(8, '0'));
    // With no open movement, the seller and company are stored as 0.
    q.bindValue(":p2", movimento ? movimento->IdNfceOperador : 0);
    q.bindValue(":p3", movimento ? movimento->IdEmpresa : 0);
    q.bindValue(":p4", empresa.CodigoIbgeUf);
    q.bindValue(":p5", serie);
    // Both emission and exit time are today at midnight.
    q.bindValue(":p6", QDateTime(hoje, QTime(0, 0)));
    q.bindValue(":p7", numero.rightJustified(9, '0'));
    q.bindValue(":p8", empresa.CodigoIbgeCidade);
    q.bindValue(":p9", chave);
    q.bindValue(":p0", idVenda);
    if (!q.exec())
        throw ErroBanco(q.lastError().text().toStdString());

    // The sale is reloaded from the database so the session holds the values just written. A
    // missing row throws instead of leaving an empty sale.
    sessao.VendaAtual = ConsultaVenda(idVenda);
    if (!sessao.VendaAtual)
        throw ErroBanco("A venda " + std::to_string(idVenda) + " não foi encontrada.");
    ReconstroiVenda();
    // Only a positive discount is restored, and it replaces any surcharge.
    if (desconto > 0) {
        TotaisVenda.Acrescimo = 0;
        TotaisVenda.Desconto = desconto;
        AtualizaTotais();
    }
}

void TFCaixa::AbrePagamento() {
    TFEfetuaPagamento pagamento(this);
    pagamento.FormaPagamentoDAV = FormaPagamentoDAV;
    pagamento.PesquisaCliente = &TFImportaCliente::PesquisaParaParcelamento;
    // Capturing `pagamento` by reference holds because the dialog runs modally inside this
    // function. The dialog gets back whether the emitter's last document succeeded.
    pagamento.ConcluiEncerramentoVenda = [&pagamento] {
        EmissorFiscal& emissor = GetEmissorFiscal();
        emissor.ObservacaoVenda = pagamento.ObservacaoVenda;
        emissor.ConcluiEncerramentoVenda(*GetSessao().VendaAtual);
        return emissor.UltimoDocumentoOk;
    };
    pagamento.FormShow();
    GetInteracao().AbreTelaModal(pagamento);
    // The screen goes back to its default only when payment was finalised. A dialog that is closed
    // otherwise leaves the sale on screen.
    if (pagamento.Finalizada())
        TelaPadrao();
}
