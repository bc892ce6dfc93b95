/*
 * Builds an NFC-e (model 65) NFe from a stored sale. MontaNFCeVenda clears the note and prepares
 * the Consultas lookups: on the local database always, and on the back-office one only when it is
 * open. It then fills identification, issuer, recipient and payments, and spreads the sale's
 * discount and other expenses over the items. For each item it fills product data, ICMS, the fuel
 * group, PIS/COFINS and, when enabled, IBS/CBS, summing the item taxes. The totals use those sums
 * where items carry them and the sale's own fields otherwise. The sale is written back to:
 * emission times, recipient Id, and each item's discount and other-expense share.
 */
#include "fiscal/NFCeVenda.h"

#include "Util/TextoDecimal.h"
#include "fiscal/CFeVenda.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "platform/nfe/NFe.h"

#include <QRegularExpression>
#include <QSqlError>
#include <QSqlQuery>
#include <QVariant>
#include <iterator>
#include <stdexcept>

namespace {

// Cuts the value to `casas` decimals through its decimal text, so 2.349 becomes 2.34 where
// Arredonda2 gives 2.35; the comment in Rateia relies on this difference.
double Corta(double valor, int casas = 2) {
    return TextoDecimal::De(valor).Cortado(casas).ToDouble();
}

double Arredonda2(double valor) {
    return TextoDecimal::De(valor).Arredondado(2).ToDouble();
}

// Currency as double, for the arithmetic and the Corta calls below.
double D(const Currency& c) {
    return c.ToDouble();
}

// CNPJ and CPF as the note takes them: capitals and digits, no punctuation.
QString Documento(const QString& texto) {
    static const QRegularExpression fora(QStringLiteral("[^0-9A-Za-z]"));
    return QString(texto).remove(fora).toUpper();
}

// Keeps only the digits: CEP and CEST go into the note without punctuation.
QString Digitos(const QString& texto) {
    static const QRegularExpression fora(QStringLiteral("[^0-9]"));
    return QString(texto).remove(fora);
}

// Tax fields of the local PRODUTO row for a GTIN; all empty or zero when the GTIN is not found.
struct ProdutoLocal {
    QString CST, CSTPIS, CSTIBSCBS, CClassTrib;
    double PIS = 0, COFINS = 0, IMPOSTO = 0;
};

// Back-office data for a product; the defaults when there is no back-office connection or no
// matching row.
struct ProdutoRetaguarda {
    bool GtinInvalido = false;
    QString ANP;
};

// Each query is prepared once and reused for every item. Each lookup binds, runs and calls finish
// so the next bind starts clean. The back-office queries are prepared only when that connection is
// open; Retaguarda and AliquotaEstado return defaults otherwise, and DescricaoANP is only reached
// with an ANP code that Retaguarda found.
class Consultas {
public:
    Consultas(QSqlDatabase local, QSqlDatabase balcao)
        : m_produto(local), m_pagamento(local), m_retaguarda(balcao), m_retaguardaCurto(balcao),
          m_anp(balcao), m_aliquota(balcao), m_temBalcao(balcao.isOpen()) {
        m_produto.prepare(
            QStringLiteral("SELECT CFOP,CST,CSTPIS,PICMS,PIS,COFINS,IMPOSTO,CST_IBSCBS,CCLASSTRIB FROM "
                           "PRODUTO WHERE GTIN=:p1"));
        m_pagamento.prepare(QStringLiteral("SELECT DESCRICAO FROM NFCE_TIPO_PAGAMENTO WHERE ID=:p1"));
        if (m_temBalcao) {
            m_retaguarda.prepare(
                QStringLiteral("SELECT FIRST 1 GTININVALIDO,ANP FROM TBPRODUTO WHERE CODIGO=:p1"));
            m_retaguardaCurto.prepare(QStringLiteral(
                "SELECT FIRST 1 GTININVALIDO,ANP FROM TBPRODUTO WHERE CODIGO=:p1 OR CODLOJA=:p2"));
            m_anp.prepare(QStringLiteral("SELECT DESCRICAO FROM TBANP WHERE CODIGO=:p1"));
            m_aliquota.prepare(
                QStringLiteral("SELECT ALIQUOTAICMS FROM TBALIQUOTASESTADOS WHERE ESTADO=:p1"));
        }
    }

    // Throws on a database error. A missing GTIN gives an empty ProdutoLocal, which later becomes
    // CSOSN 102 in Simples and PIS/COFINS CST 49 when confPis is set.
    ProdutoLocal Produto(const QString& gtin) {
        m_produto.bindValue(QStringLiteral(":p1"), gtin);
        if (!m_produto.exec())
            throw std::runtime_error("PRODUTO: " + m_produto.lastError().text().toStdString());
        ProdutoLocal p;
        if (m_produto.next()) {
            p.CST = m_produto.value(1).toString().trimmed();
            // CST 101 in the table is read as 102.
            if (p.CST == QLatin1String("101"))
                p.CST = QStringLiteral("102");
            p.CSTPIS = m_produto.value(2).toString().trimmed();
            p.PIS = m_produto.value(4).toDouble();
            p.COFINS = m_produto.value(5).toDouble();
            p.IMPOSTO = m_produto.value(6).toDouble();
            p.CSTIBSCBS = m_produto.value(7).toString().trimmed();
            p.CClassTrib = m_produto.value(8).toString().trimmed();
        }
        m_produto.finish();
        return p;
    }

    ProdutoRetaguarda Retaguarda(const QString& codigo) {
        ProdutoRetaguarda r;
        if (!m_temBalcao)
            return r;
        // Codes of up to 13 characters also match CODLOJA; longer ones match CODIGO only. E.g. a
        // 13-digit EAN is tried against both columns, a 14-digit one against CODIGO alone.
        QSqlQuery& q = codigo.size() <= 13 ? m_retaguardaCurto : m_retaguarda;
        q.bindValue(QStringLiteral(":p1"), codigo);
        if (codigo.size() <= 13)
            q.bindValue(QStringLiteral(":p2"), codigo);
        // Unlike the ANP and rate lookups, a failure here throws and stops the note.
        if (!q.exec())
            throw std::runtime_error("TBPRODUTO: " + q.lastError().text().toStdString());
        if (q.next()) {
            // GTININVALIDO is a text flag; only SIM, in any case and with spaces trimmed, marks
            // the GTIN as invalid.
            r.GtinInvalido = q.value(0).toString().trimmed().toUpper() == QLatin1String("SIM");
            r.ANP = q.value(1).toString().trimmed();
        }
        q.finish();
        return r;
    }

    // Empty when the code is unknown or the query fails; errors here do not throw.
    QString DescricaoANP(const QString& codigo) {
        m_anp.bindValue(QStringLiteral(":p1"), codigo);
        QString r;
        if (m_anp.exec() && m_anp.next())
            r = m_anp.value(0).toString().trimmed();
        m_anp.finish();
        return r;
    }

    // 0 without the back-office connection, when the state has no row, or when the query fails.
    double AliquotaEstado(const QString& uf) {
        if (!m_temBalcao)
            return 0;
        m_aliquota.bindValue(QStringLiteral(":p1"), uf);
        double r = 0;
        if (m_aliquota.exec() && m_aliquota.next())
            r = m_aliquota.value(0).toDouble();
        m_aliquota.finish();
        return r;
    }

    // The payment type's description; empty when the type does not exist.
    QString TipoPagamento(int id) {
        m_pagamento.bindValue(QStringLiteral(":p1"), id);
        QString r;
        if (m_pagamento.exec() && m_pagamento.next())
            r = m_pagamento.value(0).toString();
        m_pagamento.finish();
        return r;
    }

private:
    QSqlQuery m_produto, m_pagamento, m_retaguarda, m_retaguardaCurto, m_anp, m_aliquota;
    bool m_temBalcao;
};

// A sale that is neither offline nor part of a batch resend gets its emission and exit times reset
// to dados.Agora, written back into the sale; the others keep their stored times.
void PreencheIde(NFe& nfe, TNfeCabecalhoVO& venda, const DadosNFCeVenda& dados) {
    NFe::Ide& i = nfe.ide;
    const bool vendaOffline = venda.Contingencia.trimmed().toUpper() == QLatin1String("SIM");
    const bool emLote = dados.ReenvioEmLote.trimmed().toUpper() == QLatin1String("SIM");
    i.cUF = dados.Empresa.CodigoIbgeUf;
    // The number goes through toLongLong so leading zeros and spaces are dropped before "06" is
    // prefixed. E.g. "000001234" gives cNF 061234, and seven digits still fit (61234567); eight
    // digits give 612345678 and throw. A non-numeric Numero gives cNF 60.
    const QString numero = QString::number(venda.Numero.trimmed().toLongLong());
    bool ok = false;
    i.cNF = (QStringLiteral("06") + numero).toInt(&ok);
    if (!ok || i.cNF > 99999999)
        throw std::runtime_error(
            QStringLiteral("O número da venda (%1) não cabe no código numérico da NFC-e.")
                .arg(venda.Numero)
                .toStdString());
    i.natOp = venda.NaturezaOperacao.trimmed().isEmpty() ? QStringLiteral("VENDA") : venda.NaturezaOperacao;
    i.indPag = venda.IndicadorFormaPagamento;
    i.mod = 65;
    i.serie = venda.Serie.trimmed().toInt();
    i.nNF = venda.Numero.trimmed().toInt();
    i.verProc = dados.VersaoPrograma.isEmpty() ? QStringLiteral("1.0") : dados.VersaoPrograma;
    if (!vendaOffline && !emLote) {
        venda.DataHoraEmissao = dados.Agora;
        venda.DataHoraEntradaSaida = dados.Agora;
    }
    i.dhEmi = i.dhSaiEnt = venda.DataHoraEmissao;
    i.tpNF = 1;
    i.cMunFG = venda.CodigoMunicipio > 0 ? venda.CodigoMunicipio : dados.Empresa.CodigoIbgeCidade;
    i.tpImp = 4;
    // Emission type 9 when the terminal is in contingency now or the sale was made offline, 1
    // otherwise. An offline sale dates the contingency from its own emission time; a sale sent
    // while the terminal is in contingency dates it from midnight today.
    const bool offline = dados.ContingenciaAtual.trimmed().toUpper() == QLatin1String("SIM") || vendaOffline;
    i.tpEmis = offline ? 9 : 1;
    if (offline) {
        i.dhCont = vendaOffline ? venda.DataHoraEmissao : QDateTime(dados.Agora.date(), QTime(0, 0));
        i.xJust = QStringLiteral("NOTA FISCAL EMITIDA EM CONTINGENCIA");
    }
    i.tpAmb = dados.tpAmb;
    i.finNFe = 1;
    i.indFinal = 1;
    i.indPres = 1;
    i.indIntermed = 0;
    // autXML gets the configured document only when CNPJXML is SIM and the document is not empty
    // after cleaning.
    if (dados.CNPJXML.trimmed().toUpper() == QLatin1String("SIM") && !Documento(dados.CNPJX).isEmpty())
        nfe.autXML.append(Documento(dados.CNPJX));
}

void PreencheEmitente(NFe& nfe, const DadosNFCeVenda& dados) {
    NFe::Emit& e = nfe.emitente;
    const TEmpresaVO& empresa = dados.Empresa;
    const TEmpresaEnderecoVO& end = dados.Endereco;
    e.CNPJ = Documento(empresa.Cnpj);
    e.xNome = empresa.RazaoSocial;
    e.xFant = empresa.NomeFantasia;
    e.enderEmit.xLgr = end.Logradouro;
    e.enderEmit.nro = end.Numero;
    e.enderEmit.xCpl = end.Complemento;
    e.enderEmit.xBairro = end.Bairro;
    e.enderEmit.cMun = empresa.CodigoIbgeCidade;
    e.enderEmit.xMun = end.Cidade;
    e.enderEmit.UF = dados.UF;
    e.enderEmit.CEP = Digitos(end.Cep);
    e.enderEmit.fone = end.Fone;
    e.IE = Documento(empresa.InscricaoEstadual);
    // REGIME 2 and 3 give CRT 2 and 3; any other value, empty included, gives 1, which
    // MontaNFCeVenda treats as Simples for ICMS.
    e.CRT = dados.REGIME == QLatin1String("2") ? 2 : dados.REGIME == QLatin1String("3") ? 3 : 1;
}

void PreencheDestinatario(NFe& nfe, TNfeCabecalhoVO& venda) {
    TNfeDestinatarioVO& d = venda.NfeDestinatarioVO;
    const QString documento = Documento(d.CpfCnpj);
    // A sale without a usable document loses its recipient Id, written back into the sale.
    if (documento.isEmpty())
        d.Id = 0;
    NFe::Dest& dest = nfe.dest;
    // Only documents longer than nine characters are sent as CNPJ/CPF; the name, address and
    // e-mail go out either way.
    dest.CNPJCPF = documento.size() > 9 ? documento : QString();
    dest.xNome = d.Nome;
    NFe::Endereco a;
    a.xLgr = d.Logradouro;
    a.nro = d.Numero;
    a.xCpl = d.Complemento;
    a.xBairro = d.Bairro;
    a.cMun = d.CodigoMunicipio;
    a.xMun = d.NomeMunicipio;
    a.UF = d.Uf;
    a.CEP = Digitos(d.Cep);
    a.fone = d.Telefone;
    dest.enderDest = a;
    dest.email = d.Email;
    dest.indIEDest = 9;
    nfe.modFrete = 9;
}

void PreenchePagamentos(NFe& nfe, const TNfeCabecalhoVO& venda, Consultas& consultas) {
    for (const auto& pagamento : venda.ListaNfeFormaPagamentoVO) {
        // A payment whose type id has no description is left out of the note.
        const QString descricao = consultas.TipoPagamento(pagamento->IdNfceTipoPagamento);
        if (descricao.isEmpty())
            continue;
        const QString cnpj = Documento(pagamento->Cnpj);
        const PagamentoNFCe tipo = ClassificaPagamento(descricao, cnpj);
        NFe::DetPag p;
        p.tPag = tipo.tPag;
        p.xPag = tipo.xPag;
        p.vPag = Corta(pagamento->Valor);
        // Only payments classified with a tpIntegra get a card group. The CNPJ and the
        // authorisation from the NSU are filled for cards and for tPag 17; the brand is filled for
        // cards only.
        if (tipo.tpIntegra != 0) {
            NFe::Card c;
            c.tpIntegra = tipo.tpIntegra;
            if (tipo.Cartao || tipo.tPag == QLatin1String("17")) {
                c.CNPJ = cnpj.isEmpty() ? QStringLiteral("01027058000191") : cnpj;
                c.cAut = pagamento->Nsu.trimmed();
            }
            if (tipo.Cartao)
                c.tBand = CodigoBandeira(pagamento->Bandeira);
            p.card = c;
        }
        // Change is taken from the sale whenever a cash (01) payment is present; several cash
        // payments write the same value again.
        if (tipo.tPag == QLatin1String("01"))
            nfe.vTroco = Corta(D(venda.Troco));
        nfe.pag.append(p);
    }
}

// Per-item discount and other-expense shares, in item order, as parallel lists.
struct Rateio {
    QList<double> desconto, outras;
};

// Spreads the sale discount in proportion to each item's total and the other expenses evenly. The
// last item takes what cutting left over, so each list adds up to the sale's value.
Rateio Rateia(const TNfeCabecalhoVO& venda) {
    const double d = D(venda.ValorDesconto);
    const double s = D(venda.ValorDespesasAcessorias);
    const double t = D(venda.ValorTotal);
    const qsizetype n = venda.ListaNfeDetalheVO.Quantidade();
    Rateio r;
    if (n == 0)
        return r;
    // E.g. discount 1.00 and ValorTotal 29.00 give 3.33333333%. Three items of 10.00 each then get
    // 0.33, the running remainder ends at 0.01, and the last item gets 0.34.
    const double percentual = d + t > 0 ? Corta(d * 100 / (d + t), 8) : 0;
    double restante = n <= 1 ? 0 : d;
    // E.g. 10.00 of expenses over 3 items: each share is 3.33, sobra is 0.01, so the last item
    // gets 3.34.
    const double parte = Corta(s / double(n));
    // Differences and multiples of two-decimal values are exact at two decimals; cutting
    // their binary value (0.00999... for 3.34 - 3.33) would lose a cent.
    const double sobra = Arredonda2(s - Arredonda2(double(n) * parte));
    qsizetype i = 0;
    for (const auto& item : venda.ListaNfeDetalheVO) {
        const double desconto = Corta(item->ValorTotal * percentual / 100);
        restante = Arredonda2(restante - desconto);
        // Clamped at zero so the last item's share never drops below its own proportional
        // discount.
        if (restante < 0)
            restante = 0;
        ++i;
        // A single item takes the whole discount and expenses directly.
        if (n == 1) {
            r.desconto.append(Corta(d));
            r.outras.append(Corta(s));
        } else if (i < n) {
            r.desconto.append(desconto);
            r.outras.append(parte);
        } else {
            r.desconto.append(Arredonda2(desconto + restante));
            r.outras.append(Arredonda2(parte + sobra));
        }
    }
    return r;
}

// Keeps the last two digits of the CST and left-pads with zero: "000" becomes "00", "5" becomes
// "05".
QString CSTPadrao(const QString& cst) {
    const QString digitos = Digitos(cst);
    return digitos.right(2).rightJustified(2, u'0');
}

// Outside Simples, the item's stored ICMS record gives the two-digit CST and, only for 00 and 20,
// the base, rate, value and reduction. In Simples, the product's CST becomes the CSOSN (empty or
// 101 gives 102), and only 900 carries the ICMS, ST and credit values. Rates are cut to four
// decimals and values to two.
void PreencheICMS(NFe::Det& det, const TNfeDetalheVO& item, const ProdutoLocal& produto, bool simples) {
    const TNfeDetalheImpostoIcmsVO& r = item.NfeDetalheImpostoIcmsVO;
    NFe::ICMS& icms = det.imposto.icms;
    icms.orig = r.OrigemMercadoria;
    if (!simples) {
        const QString cst = r.CstIcms.trimmed();
        icms.CST = CSTPadrao(cst);
        if (cst == QLatin1String("000") || cst == QLatin1String("020") || icms.CST == QLatin1String("00") ||
            icms.CST == QLatin1String("20")) {
            icms.modBC = r.ModalidadeBcIcms;
            icms.vBC = Corta(r.BaseCalculoIcms);
            icms.pICMS = Corta(r.AliquotaIcms, 4);
            icms.vICMS = Corta(r.ValorIcms);
            icms.pRedBC = Corta(r.TaxaReducaoBcIcms, 4);
        }
        return;
    }
    const QString cst = produto.CST.isEmpty() ? QStringLiteral("102") : produto.CST;
    const int codigo = Digitos(cst).toInt();
    icms.CSOSN = QString::number(codigo == 101 ? 102 : codigo);
    if (codigo == 900) {
        icms.modBC = r.ModalidadeBcIcms;
        icms.vBC = Corta(r.BaseCalculoIcms);
        icms.pRedBC = Corta(r.TaxaReducaoBcIcms, 4);
        icms.pICMS = Corta(r.AliquotaIcms, 4);
        icms.vICMS = Corta(r.ValorIcms);
        icms.modBCST = r.ModalidadeBcIcmsSt;
        icms.pMVAST = Corta(r.PercentualMvaIcmsSt, 4);
        icms.pRedBCST = Corta(r.PercentualReducaoBcIcmsSt, 4);
        icms.vBCST = Corta(r.ValorBaseCalculoIcmsSt);
        icms.pICMSST = Corta(r.AliquotaIcmsSt, 4);
        icms.vICMSST = Corta(r.ValorIcmsSt);
        icms.pCredSN = Corta(r.AliquotaCreditoIcmsSn, 4);
        icms.vCredICMSSN = Corta(r.ValorCreditoIcmsSn);
    }
}

// Resets the group and leaves it empty unless confPis is set. A two-character CST from 01 to 09 is
// kept, anything else is written as 49. A source CST of 99 or 49, or a written CST from 04 to 09,
// leaves the CST alone; every other case gets base, rate and value, e.g. base 100.00 at 1.65 gives
// 1.65.
void PreenchePISCOFINS(NFe::PISCOFINS& t, const ProdutoLocal& produto, double taxa, double base,
                       bool confPis) {
    t = {};
    if (!confPis)
        return;
    const QString cst = produto.CSTPIS;
    const int codigo = cst.toInt();
    t.CST = cst.size() == 2 && codigo >= 1 && codigo <= 9 ? cst : QStringLiteral("49");
    if (cst == QLatin1String("99") || cst == QLatin1String("49"))
        return;
    const int escrito = t.CST.toInt();
    if (escrito >= 4 && escrito <= 9)
        return; // not taxed: the group carries the CST alone
    t.vBC = t.qBCProd = Corta(base);
    t.pAliq = t.vAliqProd = Corta(taxa, 4);
    t.vValor = Corta(base * taxa / 100);
}

} // namespace

// Matches the upper-cased description against the keyword table in order, and the first hit wins.
// Accents are not removed, so an accented word does not match its keyword. Card types get
// tpIntegra 1 when the payment carries a CNPJ and 2 otherwise; other keywords get 0. With no
// keyword, DINAMICO gives 17 with 1, ESTATICO gives 99 with 2, and anything else gives 99 with the
// description as xPag.
PagamentoNFCe ClassificaPagamento(const QString& descricao, const QString& cnpjPagamento) {
    const QString d = descricao.toUpper();
    const int integrado = cnpjPagamento.trimmed().isEmpty() ? 2 : 1;
    struct Regra {
        const char* palavra;
        const char* tPag;
        bool cartao;
    };
    static const Regra regras[] = {
        {"DINHEIRO", "01", false}, {"CREDITO", "03", true},      {"DEBITO", "04", true},
        {"REFEICAO", "11", true},  {"ALIMENTACAO", "10", true},  {"CHEQUE", "02", false},
        {"BRINDE", "12", false},   {"COMBUSTIVEL", "13", false}, {"PRAZO", "05", false}};
    for (const Regra& r : regras)
        if (d.contains(QLatin1String(r.palavra)))
            return {QString::fromLatin1(r.tPag), QString(), r.cartao, r.cartao ? integrado : 0};
    if (d.contains(QLatin1String("DINAMICO")))
        return {QStringLiteral("17"), QString(), false, 1};
    if (d.contains(QLatin1String("ESTATICO")))
        return {QStringLiteral("99"), descricao.trimmed(), false, 2};
    return {QStringLiteral("99"), descricao.trimmed(), false, 0};
}

// The code is the brand's one-based position in the list as two digits: the first name gives 01,
// the last 27. The match is exact after trimming and upper-casing; anything else gives 99.
QString CodigoBandeira(const QString& bandeira) {
    static const char* nomes[] = {
        "VISA",        "MASTERCARD", "AMERICANEXPRESS", "SOROCRED",   "DINERSCLUB", "ELO",    "HIPERCARD",
        "AURA",        "CABAL",      "ALELO",           "BANESCARD",  "CALCARD",    "CREDZ",  "DISCOVER",
        "GOODCARD",    "GREENCARD",  "HIPER",           "JCB",        "MAIS",       "MAXVAN", "POLICARD",
        "REDECOMPRAS", "SODEXO",     "VALECARD",        "VEROCHEQUE", "VR",         "TICKET"};
    const QString b = bandeira.trimmed().toUpper();
    for (int i = 0; i < int(std::size(nomes)); ++i)
        if (b == QLatin1String(nomes[i]))
            return QString::number(i + 1).rightJustified(2, u'0');
    return QStringLiteral("99");
}

void MontaNFCeVenda(NFe& nfe, TNfeCabecalhoVO& venda, const DadosNFCeVenda& dados, QSqlDatabase local,
                    QSqlDatabase balcao) {
    // A sale with no payment is refused before the note or the sale is touched.
    if (venda.ListaNfeFormaPagamentoVO.Quantidade() == 0)
        throw std::runtime_error(MensagemSemPagamento);
    // The note starts empty, so building again replaces the earlier content rather than adding
    // items twice.
    nfe = NFe{};
    Consultas consultas(local, balcao);
    PreencheIde(nfe, venda, dados);
    PreencheEmitente(nfe, dados);
    PreencheDestinatario(nfe, venda);
    PreenchePagamentos(nfe, venda, consultas);

    // Shares are computed once and written into each item below, so p.vDesc and p.vOutro carry the
    // spread values.
    const Rateio rateio = Rateia(venda);
    // CRT 1 from PreencheEmitente selects the CSOSN branch of PreencheICMS.
    const bool simples = nfe.emitente.CRT == 1;
    const bool confPis = dados.CONFPIS.trimmed().toUpper() == QLatin1String("SIM");
    const bool deduzIcms = dados.DESCONTAICMSPIS.trimmed().toUpper() == QLatin1String("SIM");
    double vBC = 0, vICMS = 0, vPIS = 0, vCOFINS = 0, vTotTrib = 0;
    NFe::IBSCBSTot ibscbs;
    // -1 means the state rate has not been looked up yet; it is fetched once, on the first GLP
    // item.
    double aliquotaEstado = -1;
    qsizetype indice = 0;
    for (auto& itemPtr : venda.ListaNfeDetalheVO) {
        TNfeDetalheVO& item = *itemPtr;
        // value() gives 0 past the end of a list, though Rateia makes one entry per item.
        item.ValorDesconto = rateio.desconto.value(indice);
        item.ValorOutrasDespesas = rateio.outras.value(indice);
        ++indice;

        const ProdutoLocal produto = consultas.Produto(item.Gtin);
        const ProdutoRetaguarda retaguarda = consultas.Retaguarda(item.Gtin);
        NFe::Det& det = nfe.AdicionaItem();
        NFe::Prod& p = det.prod;
        p.cProd = item.Gtin;
        // An invalid GTIN in the back office, or an empty CEANDoGTIN result, writes SEM GTIN in
        // both EAN fields.
        const QString ean = retaguarda.GtinInvalido ? QString() : CEANDoGTIN(item.Gtin);
        p.cEAN = p.cEANTrib = ean.isEmpty() ? QStringLiteral("SEM GTIN") : ean;
        p.xProd = item.NomeProduto;
        p.NCM = item.Ncm.trimmed();
        p.CEST = Digitos(item.Cest);
        p.CFOP = item.Cfop > 0 ? QString::number(item.Cfop) : QString();
        p.uCom = item.UnidadeComercial.trimmed().isEmpty() ? QStringLiteral("UN")
                                                           : item.UnidadeComercial.trimmed();
        p.qCom = item.QuantidadeComercial;
        p.vUnCom = item.ValorUnitarioComercial;
        p.vProd = Corta(item.ValorTotal);
        p.uTrib = item.UnidadeTributavel.trimmed().isEmpty() ? p.uCom : item.UnidadeTributavel.trimmed();
        // Tributable unit, quantity and unit price fall back to the commercial ones when empty or
        // not positive.
        p.qTrib = item.QuantidadeTributavel > 0 ? item.QuantidadeTributavel : p.qCom;
        p.vUnTrib = item.ValorUnitarioTributavel > 0 ? item.ValorUnitarioTributavel : p.vUnCom;
        p.vFrete = Corta(item.ValorFrete);
        p.vSeg = Corta(item.ValorSeguro);
        p.vDesc = item.ValorDesconto;
        p.vOutro = item.ValorOutrasDespesas;
        p.indTot = item.EntraTotal;
        det.infAdProd = item.InformacoesAdicionais;
        // Per-unit tax from PRODUTO times quantity, cut to cents; the sum becomes vTotTrib in the
        // totals.
        const double tributos = Corta(Corta(produto.IMPOSTO * p.qCom));
        det.imposto.vTotTrib = tributos;
        vTotTrib += tributos;

        PreencheICMS(det, item, produto, simples);
        if (!retaguarda.ANP.isEmpty()) {
            NFe::Comb comb;
            comb.cProdANP = retaguarda.ANP;
            comb.descANP = consultas.DescricaoANP(retaguarda.ANP);
            comb.UFCons = dados.UF;
            static const QStringList cfopsGLP{QStringLiteral("5656"), QStringLiteral("6656"),
                                              QStringLiteral("5909"), QStringLiteral("6909")};
            // For these CFOPs the fuel is recorded as all GLP, and the retained ST base is the
            // item's product value at the state rate: e.g. vProd 100.00 at 18 gives 18.00.
            if (cfopsGLP.contains(p.CFOP)) {
                comb.pGLP = 100;
                comb.pGNn = 0;
                comb.pGNi = 0;
                comb.vPart = Corta(item.ValorUnitarioComercial);
                if (aliquotaEstado < 0)
                    aliquotaEstado = consultas.AliquotaEstado(dados.UF);
                det.imposto.icms.vBCSTRet = det.imposto.icms.vBCSTDest = p.vProd;
                det.imposto.icms.vICMSSTRet = det.imposto.icms.vICMSSTDest =
                    Corta(p.vProd * aliquotaEstado / 100);
            }
            p.comb = comb;
        }
        // Only CST 00 and 20 outside Simples and CSOSN 900 in Simples put values here; other items
        // add zero.
        vBC += det.imposto.icms.vBC;
        vICMS += det.imposto.icms.vICMS;

        // The PIS/COFINS base is the item total, less the item's ICMS when DESCONTAICMSPIS is SIM.
        const double base = item.ValorTotal - (deduzIcms ? item.NfeDetalheImpostoIcmsVO.ValorIcms : 0);
        PreenchePISCOFINS(det.imposto.pis, produto, produto.PIS, base, confPis);
        PreenchePISCOFINS(det.imposto.cofins, produto, produto.COFINS, base, confPis);
        vPIS += det.imposto.pis.vValor;
        vCOFINS += det.imposto.cofins.vValor;

        // The product's CST and cClassTrib override the configured ones when set. The base is
        // rounded and each value cut: e.g. 100.00 - 1.00 + 3.34 = 102.34 at a CBS rate of 0.9
        // gives 0.92.
        if (dados.IBSCBS.Ativo) {
            NFe::IBSCBS t;
            t.CST = produto.CSTIBSCBS.isEmpty() ? dados.IBSCBS.CST : produto.CSTIBSCBS;
            t.cClassTrib = produto.CClassTrib.isEmpty() ? dados.IBSCBS.cClassTrib : produto.CClassTrib;
            t.vBC = Arredonda2(p.vProd - p.vDesc + p.vOutro);
            t.pIBSUF = dados.IBSCBS.pIBSUF;
            t.pIBSMun = dados.IBSCBS.pIBSMun;
            t.pCBS = dados.IBSCBS.pCBS;
            t.vIBSUF = Corta(t.vBC * t.pIBSUF / 100);
            t.vIBSMun = Corta(t.vBC * t.pIBSMun / 100);
            t.vCBS = Corta(t.vBC * t.pCBS / 100);
            det.imposto.ibscbs = t;
            ibscbs.vBCIBSCBS += t.vBC;
            ibscbs.vIBSUF += t.vIBSUF;
            ibscbs.vIBSMun += t.vIBSMun;
            ibscbs.vCBS += t.vCBS;
        }
    }

    // Item sums are rounded to cents. PIS and COFINS come from the items only when confPis is set,
    // and from the sale's fields otherwise; every other total is the sale's own field, cut.
    NFe::ICMSTot& t = nfe.icmsTot;
    t.vBC = Arredonda2(vBC);
    t.vICMS = Arredonda2(vICMS);
    t.vBCST = Corta(D(venda.BaseCalculoIcmsSt));
    t.vST = Corta(D(venda.ValorIcmsSt));
    t.vProd = Corta(D(venda.ValorTotalProdutos));
    t.vFrete = Corta(D(venda.ValorFrete));
    t.vSeg = Corta(D(venda.ValorSeguro));
    t.vDesc = Corta(D(venda.ValorDesconto));
    t.vII = Corta(D(venda.ValorImpostoImportacao));
    t.vIPI = Corta(D(venda.ValorIpi));
    t.vPIS = confPis ? Arredonda2(vPIS) : Corta(D(venda.ValorPis));
    t.vCOFINS = confPis ? Arredonda2(vCOFINS) : Corta(D(venda.ValorCofins));
    t.vOutro = Corta(D(venda.ValorDespesasAcessorias));
    t.vNF = Corta(D(venda.ValorTotal));
    t.vTotTrib = Arredonda2(vTotTrib);
    nfe.issqnTot.vServ = Corta(D(venda.ValorServicos));
    nfe.issqnTot.vBC = Corta(D(venda.BaseCalculoIssqn));
    nfe.issqnTot.vISS = Corta(D(venda.ValorIssqn));
    nfe.issqnTot.vPIS = Corta(D(venda.ValorPisIssqn));
    nfe.issqnTot.vCOFINS = Corta(D(venda.ValorCofinsIssqn));
    nfe.retTrib = {Corta(D(venda.ValorRetidoPis)),        Corta(D(venda.ValorRetidoCofins)),
                   Corta(D(venda.ValorRetidoCsll)),       Corta(D(venda.BaseCalculoIrrf)),
                   Corta(D(venda.ValorRetidoIrrf)),       Corta(D(venda.BaseCalculoPrevidencia)),
                   Corta(D(venda.ValorRetidoPrevidencia))};
    // The IBS/CBS total group is set only when the items carry the group.
    if (dados.IBSCBS.Ativo) {
        ibscbs.vBCIBSCBS = Arredonda2(ibscbs.vBCIBSCBS);
        ibscbs.vIBSUF = Arredonda2(ibscbs.vIBSUF);
        ibscbs.vIBSMun = Arredonda2(ibscbs.vIBSMun);
        ibscbs.vCBS = Arredonda2(ibscbs.vCBS);
        nfe.ibscbsTot = ibscbs;
    }

    // Free-text field joined with ';': operator id and login, PV number, the sale note, a fixed
    // product line and the support text.
    nfe.infCpl = QStringLiteral("Operador do Caixa: ") + QString::number(dados.IdOperador) +
                 QStringLiteral(" - ") + dados.LoginOperador + u';' + QStringLiteral("Numero PV: ") +
                 venda.Npv.trimmed() + u';' + dados.ObservacaoVenda + u';' +
                 QStringLiteral(";NFC-e - Corvanti Sistemas.") + u';' + dados.TelefoneSuporte;
}
