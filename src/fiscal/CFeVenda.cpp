/*
 * Fills a SAT CF-e from a stored sale. MontaCFeVenda sets the emitter regime, checkout number,
 * buyer and delivery address. It then adds one item per sale detail, with taxes read from PRODUTO
 * by GTIN, the totals, the payments mapped to SAT codes from the NFCE_TIPO_PAGAMENTO descriptions,
 * and a free-text note. The regime must be set before the items, because the ICMS group of each
 * item depends on it. The item values must exist before the tax total, which sums them.
 */
#include "fiscal/CFeVenda.h"

#include "Util/TextoDecimal.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "platform/sat/CFe.h"
#include "platform/sat/FormatoSAT.h"

#include <QSqlQuery>
#include <QVariant>

namespace {

// Cut (not rounded) after two decimals, through the decimal text.
double Corta2(double valor) {
    // For example, 10.459 becomes 10.45, where rounding would give 10.46.
    return TextoDecimal::De(valor).Cortado(2).ToDouble();
}

struct TributosProduto {
    QString CST, CSTPIS;
    double PICMS = 0, PIS = 0, COFINS = 0, IMPOSTO = 0;
};

// The tax columns of the products, read by GTIN with one prepared statement; a product that
// is not found gives empty and zero values.
class TributosPorGTIN {
public:
    // The statement is prepared once and rebound for each item, so a sale with many items reuses
    // one query.
    explicit TributosPorGTIN(QSqlDatabase banco) : m_q(banco) {
        m_q.prepare(
            QStringLiteral("SELECT CFOP,CST,CSTPIS,PICMS,PIS,COFINS,IMPOSTO FROM PRODUTO WHERE GTIN=:p1"));
    }
    TributosProduto Le(const QString& gtin) {
        m_q.bindValue(QStringLiteral(":p1"), gtin);
        TributosProduto t;
        if (m_q.exec() && m_q.next()) {
            t.CST = m_q.value(QStringLiteral("CST")).toString().trimmed();
            t.CSTPIS = m_q.value(QStringLiteral("CSTPIS")).toString().trimmed();
            t.PICMS = m_q.value(QStringLiteral("PICMS")).toDouble();
            t.PIS = m_q.value(QStringLiteral("PIS")).toDouble();
            t.COFINS = m_q.value(QStringLiteral("COFINS")).toDouble();
            t.IMPOSTO = m_q.value(QStringLiteral("IMPOSTO")).toDouble();
        }
        // Finishing releases the result, so the same prepared statement can run again for the next
        // GTIN.
        m_q.finish();
        return t;
    }

private:
    QSqlQuery m_q;
};

void AplicaRegime(CFe& cfe, const QString& regime) {
    // Only "1" and "3" set a regime; any other text leaves both regime fields as the CF-e already
    // had them.
    if (regime == QLatin1String("1"))
        cfe.emitente.cRegTrib = 1;
    else if (regime == QLatin1String("3"))
        cfe.emitente.cRegTrib = 3;
    else
        return;
    cfe.emitente.cRegTribISSQN = 1; // micro-enterprise, municipal
}

void AplicaICMS(CFe::ICMS& icms, const TributosProduto& t, bool simplesNacional) {
    icms.Orig = 0;
    if (simplesNacional) {
        // The stored CST is read as a number and mapped to a CSOSN and, when it is one of the
        // accepted codes, to a CST. For example, "101" gives CSOSN 102 and an empty CST.
        const int cst = t.CST.toInt();
        icms.CSOSN = QString::number(CSOSNDoCST(cst));
        icms.CST = CSTSimplesNacional(cst);
    } else {
        // The stored code is read as an origin digit followed by a two-digit CST, so "060" gives
        // "60", and the product's ICMS rate is used.
        icms.CST = t.CST.mid(1, 2);
        icms.pICMS = t.PICMS;
    }
}

void AplicaPISCOFINS(CFe::Imposto& imposto, const TributosProduto& t, double base) {
    // Both 49 and 99 reset the PIS and COFINS groups and send only CST 49, with no base, rate or
    // value.
    if (t.CSTPIS == QLatin1String("49") || t.CSTPIS == QLatin1String("99")) {
        imposto.pis = {};
        imposto.cofins = {};
        imposto.pis.CST = imposto.cofins.CST = QStringLiteral("49");
        return;
    }
    imposto.pis.CST = imposto.cofins.CST = t.CSTPIS;
    imposto.pis.vBC = imposto.cofins.vBC = base;
    // Rates are stored as percentages and sent as fractions. For example, PIS 1.65 on a base of
    // 100 gives pPIS 0.0165 and vPIS 1.65.
    imposto.pis.pPIS = t.PIS / 100;
    imposto.cofins.pCOFINS = t.COFINS / 100;
    imposto.pis.vPIS = base * t.PIS / 100;
    imposto.cofins.vCOFINS = base * t.COFINS / 100;
}

void AdicionaItem(CFe& cfe, const TNfeDetalheVO& item, TributosPorGTIN& tributos) {
    const TributosProduto t = tributos.Le(item.Gtin);
    CFe::Det& det = cfe.AdicionaItem();
    CFe::Prod& p = det.prod;
    p.cProd = item.Gtin;
    p.cEAN = CEANDoGTIN(item.Gtin);
    p.xProd = item.NomeProduto;
    p.NCM = item.Ncm;
    p.CFOP = QString::number(item.Cfop);
    p.indRegra = QStringLiteral("T");
    // A blank unit is sent as "UN".
    p.uCom = item.UnidadeComercial.trimmed().isEmpty() ? QStringLiteral("UN") : item.UnidadeComercial;
    p.qCom = item.QuantidadeComercial;
    p.vUnCom = Corta2(item.ValorUnitarioComercial);
    p.EhCombustivel = true;
    p.vDesc = item.ValorDesconto;
    p.vOutro = item.ValorOutrasDespesas;
    det.infAdProd = item.InformacoesAdicionais;
    // IMPOSTO is multiplied by the quantity and then cut, e.g. 1.237 × 3 = 3.711 becomes 3.71.
    det.imposto.vItem12741 = Corta2(t.IMPOSTO * p.qCom);
    AplicaICMS(det.imposto.icms, t, cfe.emitente.cRegTrib == 1);
    AplicaPISCOFINS(det.imposto, t, item.ValorTotal);
}

void AdicionaPagamentos(CFe& cfe, const TNfeCabecalhoVO& venda, QSqlDatabase banco) {
    // A sale with no payment lines is paid in full with code 1.
    if (venda.ListaNfeFormaPagamentoVO.Quantidade() == 0) {
        cfe.pgto.MPs.append({1, venda.ValorTotal.ToDouble(), 0});
        return;
    }
    QSqlQuery q(banco);
    q.prepare(QStringLiteral("SELECT * FROM NFCE_TIPO_PAGAMENTO WHERE ID=:p1"));
    for (const auto& pagamento : venda.ListaNfeFormaPagamentoVO) {
        q.bindValue(QStringLiteral(":p1"), pagamento->IdNfceTipoPagamento);
        // A payment whose type ID is not found adds no entry.
        if (q.exec() && q.next())
            cfe.pgto.MPs.append(
                {CodigoMeioPagamento(q.value(QStringLiteral("DESCRICAO")).toString()), pagamento->Valor, 0});
        q.finish();
    }
}

} // namespace

int CodigoMeioPagamento(const QString& descricao) {
    // The description is upper-cased, and the first word in list order that it contains decides
    // the code. For example, "Cartão de Credito" gives 3, "pix" gives 17, and a text with no
    // listed word, such as "Vale", gives 1.
    const QString d = descricao.toUpper();
    static const QList<QPair<QString, int>> codigos{
        {QStringLiteral("DINHEIRO"), 1}, {QStringLiteral("CREDITO"), 3}, {QStringLiteral("DEBITO"), 4},
        {QStringLiteral("CHEQUE"), 2},   {QStringLiteral("PRAZO"), 5},   {QStringLiteral("PIX"), 17}};
    for (const auto& [palavra, codigo] : codigos)
        if (d.contains(palavra))
            return codigo;
    return 1;
}

int CSOSNDoCST(int cst) {
    // Any code not listed gives 400, including a normal-regime CST such as 0.
    switch (cst) {
    case 101:
    case 102:
        return 102;
    case 201:
    case 202:
        return 202;
    case 103:
    case 203:
    case 300:
    case 500:
    case 900:
        return cst;
    default:
        return 400;
    }
}

QString CSTSimplesNacional(int cst) {
    static const QList<int> validos{0, 10, 20, 30, 40, 41, 45, 50, 51, 60, 70, 80, 81, 90};
    // Accepted codes are padded to two digits, so 0 gives "00"; any other code gives an empty
    // text.
    return validos.contains(cst) ? QString::number(cst).rightJustified(2, u'0') : QString();
}

QString CEANDoGTIN(const QString& gtin) {
    // Only a GTIN of at least 8 characters that passes the SAT check is sent as the EAN; otherwise
    // the EAN is left empty.
    return gtin.size() >= 8 && FormatoSAT::GTINValido(gtin) ? gtin : QString();
}

void MontaCFeVenda(CFe& cfe, const TNfeCabecalhoVO& venda, const DadosCFeVenda& dados, QSqlDatabase banco) {
    AplicaRegime(cfe, dados.REGIME);
    cfe.ide.numeroCaixa = dados.NumeroCaixa;

    const TNfeDestinatarioVO& d = venda.NfeDestinatarioVO;
    cfe.dest.CNPJCPF = FormatoSAT::SoDigitos(d.CpfCnpj);
    cfe.dest.xNome = d.Nome;
    cfe.entrega = {d.Logradouro, d.Numero, d.Complemento, d.Bairro, d.NomeMunicipio, QString(), d.Uf};

    double lei12741 = 0;
    // The per-item values, each already cut, are summed here, and the sum is cut again for the
    // total.
    TributosPorGTIN tributos(banco);
    for (const auto& item : venda.ListaNfeDetalheVO) {
        AdicionaItem(cfe, *item, tributos);
        lei12741 += cfe.det.last().imposto.vItem12741;
    }
    cfe.total.vDescSubtot = venda.ValorDesconto.ToDouble();
    cfe.total.vAcresSubtot = venda.ValorDespesasAcessorias.ToDouble();
    cfe.total.vCFeLei12741 = Corta2(lei12741);

    AdicionaPagamentos(cfe, venda, banco);

    const QString crlf = QStringLiteral("\r\n");
    // The note joins the operator's ID and login, the sale's remark, a fixed signature line and
    // the support phone, separated by CR LF.
    cfe.infAdic.infCpl = QStringLiteral("Operador do Caixa: ") + QString::number(dados.IdOperador) +
                         QStringLiteral(" - ") + dados.LoginOperador + crlf + dados.ObservacaoVenda + crlf +
                         QStringLiteral("SAT - Corvanti Sistemas.") + crlf + dados.TelefoneSuporte;
}
