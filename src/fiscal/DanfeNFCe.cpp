/*
 * Builds and prints the DANFE of an NFC-e. Texto composes one copy as text carrying printer tags
 * (centring, bold, condensed, separators, QR code, cut) from a parsed NFe and its Situacao.
 * ImprimirDANFE sends that text to the ESC/POS printer, or Documento lays it out as one continuous
 * report page for preview or printing. XMLDaNota finds a stored note in the XML store and then in
 * the Vendas folder, and LeNotaArmazenada and NotaParaReimpressao fill the Situacao with the
 * authorisation and cancellation protocols. Vias decides how many copies an emission prints, and
 * the column widths come from ExtratoSAT::ColunasDoExtrato.
 */
#include "fiscal/DanfeNFCe.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "config/TFDataModule.h"
#include "fiscal/ExtratoSAT.h"
#include "fiscal/XMLBanco.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/LeituraNFe.h"
#include "platform/nfe/NFe.h"
#include "platform/posprinter/ImpressoraPos.h"
#include "platform/relatorio/Documento.h"
#include "platform/relatorio/Visualizacao.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace {

// A money value formatted with the ",0.00" mask: grouped thousands and two decimals.
QString Valor(double valor) {
    return FormatFloat(QStringLiteral(",0.00"), valor);
}

QString Linha(const QString& esquerda, const QString& direita, int colunas) {
    // The padding fills the line to `colunas` but always keeps at least one space, so an overlong
    // pair runs past the width instead of touching. For example, "Troco R$" (8) and "5,00" (4) in
    // 48 columns get 36 spaces.
    const int espacos = qMax(1, colunas - int(esquerda.size()) - int(direita.size()));
    return esquerda + QString(espacos, u' ') + direita + u'\n';
}

QString NomePagamento(const NFe::DetPag& p) {
    static const QHash<QString, QString> nomes{{QStringLiteral("01"), QStringLiteral("Dinheiro")},
                                               {QStringLiteral("02"), QStringLiteral("Cheque")},
                                               {QStringLiteral("03"), QStringLiteral("Cartão de Crédito")},
                                               {QStringLiteral("04"), QStringLiteral("Cartão de Débito")},
                                               {QStringLiteral("05"), QStringLiteral("Crédito Loja")},
                                               {QStringLiteral("10"), QStringLiteral("Vale Alimentação")},
                                               {QStringLiteral("11"), QStringLiteral("Vale Refeição")},
                                               {QStringLiteral("12"), QStringLiteral("Vale Presente")},
                                               {QStringLiteral("13"), QStringLiteral("Vale Combustível")},
                                               {QStringLiteral("17"), QStringLiteral("PIX")}};
    // Code "99" shows the payment's own description, or "Outros" when that is empty; a code
    // missing from the table also shows "Outros".
    if (p.tPag == QLatin1String("99"))
        return p.xPag.isEmpty() ? QStringLiteral("Outros") : p.xPag;
    return nomes.value(p.tPag, QStringLiteral("Outros"));
}

QString Cabecalho(const NFe::Emit& e, const ConfiguracaoExtrato& config) {
    // The header starts by resetting and centring. The logo tag is added only when a logo is set,
    // the bold trade name only when present, and the number and complement join the street only
    // when given.
    QString t = QStringLiteral("</zera></ce>");
    if (!config.Logo.isEmpty())
        t += QStringLiteral("</logo>\n");
    if (!e.xFant.isEmpty())
        t += QStringLiteral("<n>") + e.xFant + QStringLiteral("</n>\n");
    t += e.xNome + u'\n';
    t +=
        QStringLiteral("CNPJ: ") + ChaveNFe::FormataCNPJCPF(e.CNPJ) + QStringLiteral("  IE: ") + e.IE + u'\n';
    const NFe::Endereco& a = e.enderEmit;
    QString endereco = a.xLgr;
    if (!a.nro.isEmpty())
        endereco += QStringLiteral(", ") + a.nro;
    if (!a.xCpl.isEmpty())
        endereco += u' ' + a.xCpl;
    t += endereco + QStringLiteral(" - ") + a.xBairro + u'\n' + a.xMun + QStringLiteral(" - ") + a.UF + u'\n';
    return t + QStringLiteral("</linha_simples>\n");
}

QString Itens(const NFe& nfe, const ConfiguracaoExtrato& config, int colunas) {
    QString t = QStringLiteral("<c>#|COD|DESC|QTD|UN|VL UN R$|VL TOTAL R$\n");
    for (const NFe::Det& d : nfe.det) {
        const NFe::Prod& p = d.prod;
        // The item number is padded to three digits, so item 7 starts "007 ".
        const QString inicio = QString::number(d.nItem).rightJustified(3, u'0') + u' ' + p.cProd + u' ';
        const QString conta = FormatFloat(config.MascaraQuantidade, p.qCom) + u' ' + p.uCom +
                              QStringLiteral(" X ") + Valor(p.vUnCom);
        // On one line, the description and "quantity unit X unit price" share a line with the item
        // total at the right. Otherwise the description stands alone and the calculation follows
        // on an indented line.
        if (config.ImprimeEmUmaLinha)
            t += Linha(inicio + p.xProd + u' ' + conta, Valor(p.vProd), colunas);
        else
            t += inicio + p.xProd + u'\n' + Linha(QStringLiteral("    ") + conta, Valor(p.vProd), colunas);
    }
    return t + QStringLiteral("</c></linha_simples>\n");
}

QString Totais(const NFe& nfe, int colunas) {
    const NFe::ICMSTot& t = nfe.icmsTot;
    QString texto = Linha(QStringLiteral("Qtde. total de itens"), QString::number(nfe.det.size()), colunas);
    texto += Linha(QStringLiteral("Valor total R$"), Valor(t.vProd), colunas);
    if (t.vDesc > 0)
        texto += Linha(QStringLiteral("Desconto R$"), u'-' + Valor(t.vDesc), colunas);
    if (t.vOutro > 0)
        texto += Linha(QStringLiteral("Acréscimo R$"), u'+' + Valor(t.vOutro), colunas);
    // The newline is chopped so that </n> closes on the same line. Documento lays out the text
    // line by line, so a lone "</n>" would otherwise become an extra blank line.
    texto += QStringLiteral("<n>") +
             Linha(QStringLiteral("Valor a Pagar R$"), Valor(t.vNF), colunas).chopped(1) +
             QStringLiteral("</n>\n");
    texto += Linha(QStringLiteral("FORMA PAGAMENTO"), QStringLiteral("VALOR PAGO R$"), colunas);
    for (const NFe::DetPag& p : nfe.pag)
        texto += Linha(NomePagamento(p), Valor(p.vPag), colunas);
    if (nfe.vTroco > 0)
        texto += Linha(QStringLiteral("Troco R$"), Valor(nfe.vTroco), colunas);
    return texto + QStringLiteral("</linha_simples>\n");
}

QString Consumidor(const NFe::Dest& d) {
    // Without a CNPJ/CPF the consumer is printed as unidentified. A 14-digit document is labelled
    // CNPJ, and any other length CPF.
    if (d.CNPJCPF.isEmpty())
        return QStringLiteral("<n>CONSUMIDOR NÃO IDENTIFICADO</n>\n</linha_simples>\n");
    QString t = QStringLiteral("<n>CONSUMIDOR - ") +
                (d.CNPJCPF.size() == 14 ? QStringLiteral("CNPJ ") : QStringLiteral("CPF ")) +
                ChaveNFe::FormataCNPJCPF(d.CNPJCPF) + QStringLiteral("</n>\n");
    if (!d.xNome.isEmpty())
        t += d.xNome + u'\n';
    return t + QStringLiteral("</linha_simples>\n");
}

} // namespace

namespace DanfeNFCe {

QString ChaveEmBlocos(const QString& chave) {
    // Splits into groups of four joined by spaces, so a 44-digit key gives 11 blocks. A length
    // that is not a multiple of four leaves a shorter last block.
    QStringList blocos;
    for (int i = 0; i < chave.size(); i += 4)
        blocos << chave.mid(i, 4);
    return blocos.join(u' ');
}

QList<Via> Vias(bool offlineNestaEmissao, bool offlineAntes, const QString& vias) {
    // Two copies come only when this emission went offline while the previous one did not and vias
    // reads "SIM" (case and spaces ignored). Offline without "SIM" prints the establishment copy
    // alone, and any other case prints a single unlabelled copy.
    if (offlineNestaEmissao && !offlineAntes) {
        if (vias.trimmed().toUpper() == QLatin1String("SIM"))
            return {Via::Consumidor, Via::Estabelecimento};
        return {Via::Estabelecimento};
    }
    return {Via::Unica};
}

QString Texto(const NFe& nfe, const Situacao& situacao, const ConfiguracaoExtrato& config,
              ExtratoSAT::Colunas colunas, bool resumido, Via via) {
    QString t = Cabecalho(nfe.emitente, config);
    t += QStringLiteral("<n>DANFE NFC-e - Documento Auxiliar da Nota Fiscal de Consumidor Eletrônica</n>\n");
    if (situacao.Cancelada) {
        t += QStringLiteral("<n>NFC-e CANCELADA</n>\n");
        if (!situacao.ProtocoloCancelamento.isEmpty())
            t += QStringLiteral("Protocolo de cancelamento: ") + situacao.ProtocoloCancelamento + u'\n';
        if (situacao.DataCancelamento.isValid())
            t += QStringLiteral("Data do cancelamento: ") +
                 situacao.DataCancelamento.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + u'\n';
    }
    // A tpAmb of 2 adds the no-fiscal-value line. A tpEmis of 9 adds the contingency line, and
    // also "Pendente de autorização" when there is no authorisation protocol.
    if (nfe.ide.tpAmb == 2)
        t += QStringLiteral("<n>EMITIDA EM AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL</n>\n");
    if (nfe.ide.tpEmis == 9) {
        t += QStringLiteral("<n>EMITIDA EM CONTINGÊNCIA</n>\n");
        if (situacao.Protocolo.isEmpty())
            t += QStringLiteral("Pendente de autorização\n");
    }
    t += QStringLiteral("</linha_simples>\n");
    // The summary form leaves out the item lines. The items use the condensed width, and the
    // totals use the normal width.
    if (!resumido)
        t += Itens(nfe, config, colunas.condensada);
    t += Totais(nfe, colunas.normal);
    // The tax total is optional and is printed only when present and positive.
    if (nfe.icmsTot.vTotTrib && *nfe.icmsTot.vTotTrib > 0)
        t += QStringLiteral("<c>") +
             Linha(QStringLiteral("Informação dos Tributos Totais Incidentes (Lei Federal 12.741/2012) R$"),
                   Valor(*nfe.icmsTot.vTotTrib), colunas.condensada) +
             QStringLiteral("</c></linha_simples>\n");
    // The key is cut from the QR code text between "?p=" and the first '|'. For example,
    // "...?p=K|2|1|..." gives K, and a QR text with no "?p=" gives an empty key.
    const QString chave =
        QString(nfe.infNFeSupl.qrCode).section(QStringLiteral("?p="), 1).section(u'|', 0, 0);
    t += QStringLiteral("<c>Consulte pela Chave de Acesso em\n") + nfe.infNFeSupl.urlChave + u'\n' +
         ChaveEmBlocos(chave) + QStringLiteral("</c>\n</linha_simples>\n");
    t += Consumidor(nfe.dest);
    t += QStringLiteral("<n>NFC-e nº ") + QString::number(nfe.ide.nNF).rightJustified(9, u'0') +
         QStringLiteral(" Série ") + QString::number(nfe.ide.serie).rightJustified(3, u'0') + u' ' +
         nfe.ide.dhEmi.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + QStringLiteral("</n>\n");
    if (!situacao.Protocolo.isEmpty())
        t += QStringLiteral("Protocolo de autorização: ") + situacao.Protocolo + u'\n' +
             QStringLiteral("Data de autorização: ") +
             situacao.DataProtocolo.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + u'\n';
    if (via == Via::Consumidor)
        t += QStringLiteral("Via consumidor\n");
    else if (via == Via::Estabelecimento)
        t += QStringLiteral("Via estabelecimento\n");
    t += QStringLiteral("<qrcode>") + nfe.infNFeSupl.qrCode + QStringLiteral("</qrcode>\n");
    // Semicolons in the complementary note become line breaks.
    const QString cpl = nfe.infCpl.trimmed();
    if (!cpl.isEmpty())
        t += QStringLiteral("<c>") + QString(cpl).replace(u';', u'\n') + QStringLiteral("</c>\n");
    if (!config.Sistema.isEmpty())
        t += QStringLiteral("<c>") + config.Sistema + QStringLiteral("</c>\n");
    return t + QStringLiteral("</corte_total>");
}

Relatorio::Documento Documento(const QString& texto, const ConfiguracaoExtrato& config) {
    // Tag pattern: any lowercase-and-underscore tag, opening or closing, is stripped before
    // layout.
    static const QRegularExpression marca(QStringLiteral("</?[a-z_]+>"));
    static const QRegularExpression qr(QStringLiteral("<qrcode>(.*)</qrcode>"));
    // The paper width is kept in report units (302 for a roll of 80 mm); a small value is
    // an older row that gave it in millimetres.
    const double larguraMm =
        config.Largura > 120 ? config.Largura / Relatorio::UnidadesPorMm : config.Largura;
    // The usable width is the paper width minus both margins, never below 10 mm; for example, 80 −
    // 0.8 − 0.8 = 78.4.
    const double util = qMax(10.0, larguraMm - config.Esquerda - config.Direita);
    const double alturaLinha = 3.2;
    Relatorio::Pagina pagina;
    double y = config.Topo;
    for (const QString& linha : texto.split(u'\n')) {
        const auto m = qr.match(linha);
        // A QR line is drawn as a picture through an Epson ESC/POS preview. The picture is scaled
        // to the usable width with its aspect kept, and y grows by that height rather than by a
        // line height. A zero-width picture gets height 0.
        if (m.hasMatch()) {
            PosPrinter::ImpressoraPos desenho;
            desenho.Config().modelo = PosPrinter::ModeloImpressora::ppEscPosEpson;
            const QImage imagem = desenho.PreVisualizaImagem(QStringLiteral("</ce><qrcode>") + m.captured(1) +
                                                             QStringLiteral("</qrcode>"));
            const double altura = imagem.width() > 0 ? util * imagem.height() / imagem.width() : 0;
            Relatorio::Elemento e;
            e.tipo = Relatorio::Elemento::Tipo::Imagem;
            e.imagem = imagem;
            e.geometria = QRectF(config.Esquerda * Relatorio::UnidadesPorMm, y * Relatorio::UnidadesPorMm,
                                 util * Relatorio::UnidadesPorMm, altura * Relatorio::UnidadesPorMm);
            pagina.itens.append(e);
            y += altura;
            continue;
        }
        const QString limpa = QString(linha).remove(marca);
        // Bold and centring are decided per line from the raw tags. Blank lines place nothing but
        // still advance y by 3.2 mm, so they keep the spacing.
        if (!limpa.trimmed().isEmpty()) {
            Relatorio::Elemento e;
            e.texto = limpa;
            e.fonte.familia = QStringLiteral("DejaVu Sans Mono");
            e.fonte.tamanho = 5.5;
            e.fonte.negrito = linha.contains(QStringLiteral("<n>"));
            e.alinhamento = linha.contains(QStringLiteral("</ce>")) ? Relatorio::Alinhamento::Centro
                                                                    : Relatorio::Alinhamento::Esquerda;
            e.geometria = QRectF(config.Esquerda * Relatorio::UnidadesPorMm, y * Relatorio::UnidadesPorMm,
                                 util * Relatorio::UnidadesPorMm, alturaLinha * Relatorio::UnidadesPorMm);
            pagina.itens.append(e);
        }
        y += alturaLinha;
    }
    Relatorio::Documento documento;
    documento.titulo = QStringLiteral("DANFE NFC-e");
    documento.continuo = true;
    // The single continuous page is as tall as the laid-out content plus the bottom margin, so the
    // roll length follows the text.
    documento.tamanhoPagina = QSizeF(larguraMm, y + config.Fundo);
    documento.paginas.append(pagina);
    return documento;
}

NotaArmazenada LeNotaArmazenada(const QByteArray& xml) {
    NotaArmazenada nota;
    nota.Nota = LeituraNFe::LeNFe(xml);
    // Only a processed note containing <protNFe> fills the authorisation protocol and its date. A
    // bare note leaves Protocolo empty, which Texto shows as pending under contingency.
    if (xml.contains("<protNFe")) {
        const LeituraNFe::Protocolo p = LeituraNFe::LeNfeProc(xml).Protocolo;
        nota.Estado.Protocolo = p.nProt;
        nota.Estado.DataProtocolo = QDateTime::fromString(p.dhRecbto, Qt::ISODate);
    }
    return nota;
}

QByteArray XMLDaNota(const QString& chave) {
    // An empty key throws before any lookup. The XML store is tried first; an exception there is
    // logged and an empty answer falls through. The folder files -procNfe.xml and then -nfe.xml
    // follow, with empty files skipped. When all fail, the error names the procNfe path.
    if (chave.trimmed().isEmpty())
        throw std::runtime_error("A venda não tem a chave da NFC-e.");
    try {
        const QByteArray xml = XMLBanco::LeXMLBanco(chave, XMLBanco::Tipo::tpNfce);
        if (!xml.trimmed().isEmpty())
            return xml;
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "NFC-e" << chave << "não lida do banco de XML:" << e.what();
    }
    const QString pasta = PastaPrograma() + QStringLiteral("Vendas/");
    for (const QString& nome : {chave + QStringLiteral("-procNfe.xml"), chave + QStringLiteral("-nfe.xml")}) {
        QFile arquivo(pasta + nome);
        if (arquivo.open(QIODevice::ReadOnly)) {
            const QByteArray xml = arquivo.readAll();
            if (!xml.trimmed().isEmpty())
                return xml;
        }
    }
    throw std::runtime_error(QStringLiteral("O XML da NFC-e %1 não foi encontrado no banco de XML nem em %2.")
                                 .arg(chave, pasta + chave + QStringLiteral("-procNfe.xml"))
                                 .toStdString());
}

NotaArmazenada NotaParaReimpressao(const QString& chave, bool cancelada,
                                   const QString& protocoloCancelamento) {
    NotaArmazenada nota = LeNotaArmazenada(XMLDaNota(chave));
    if (!cancelada)
        return nota;
    // The protocol passed in is kept unless the stored cancellation event can be read; then its
    // protocol and receipt time replace it. A failed read is logged and leaves DataCancelamento
    // invalid, and Texto then omits the date line.
    nota.Estado.Cancelada = true;
    nota.Estado.ProtocoloCancelamento = protocoloCancelamento;
    try {
        const QByteArray evento = XMLBanco::LeXMLBanco(chave, XMLBanco::Tipo::tpNfceCanc);
        if (!evento.trimmed().isEmpty()) {
            const LeituraNFe::Protocolo p = LeituraNFe::LeProcEventoNFe(evento).Protocolo;
            nota.Estado.ProtocoloCancelamento = p.nProt;
            nota.Estado.DataCancelamento = QDateTime::fromString(p.dhRecbto, Qt::ISODate);
        }
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Cancelamento da NFC-e" << chave << "não lido do banco de XML:" << e.what();
    }
    return nota;
}

} // namespace DanfeNFCe

void ImprimirDANFE(const NFe& nfe, const DanfeNFCe::Situacao& situacao, const ConfiguracaoExtrato& config,
                   bool resumido, const QList<DanfeNFCe::Via>& vias) {
    // Each requested copy gets its own text. ESC/POS sends each copy at once; otherwise each copy
    // becomes a separate document that is either previewed modally, one after another, or printed
    // on the configured printer. An empty list prints nothing.
    const ExtratoSAT::Colunas colunas = ExtratoSAT::ColunasDoExtrato(config);
    for (DanfeNFCe::Via via : vias) {
        const QString texto = DanfeNFCe::Texto(nfe, situacao, config, colunas, resumido, via);
        if (config.ESCPOS) {
            EnviaExtrato(texto, config);
            continue;
        }
        const Relatorio::Documento documento = DanfeNFCe::Documento(texto, config);
        if (config.MostraPreview) {
            Relatorio::Visualizacao visualizacao(documento);
            GetInteracao().AbreTelaModal(visualizacao);
        } else {
            documento.Imprime(config.Impressora);
        }
    }
}
