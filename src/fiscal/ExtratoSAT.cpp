/*
 * Builds the text of the SAT receipts (extratos) of a CF-e sale and of its cancellation, as lines
 * marked with the tags the receipt printer takes. Each section is a string from a helper:
 * Cabecalho, Titulo, Consumidor, Item, Totais, Observacoes and Rodape. ExtratoSAT::Texto and
 * TextoCancelamento join the sections in order, sized to the column counts from ColunasDoExtrato.
 * EnviaExtrato either sends that text to the shared printer in FDataModule, or renders it to an
 * image through Desenho and shows or prints it as a one-page report. The three Imprimir functions
 * chain these steps.
 */
#include "fiscal/ExtratoSAT.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "config/TFDataModule.h"
#include "platform/relatorio/Documento.h"
#include "platform/relatorio/Visualizacao.h"
#include "platform/sat/CFe.h"
#include "platform/sat/CFeCanc.h"
#include "platform/sat/FormatoSAT.h"

namespace {

// Printed by Rodape under every QR code, in both the sale and the cancellation receipts.
const QString MensagemQRCode = QStringLiteral(
    "Consulte o QR Code pelo aplicativo  \"De olho na nota\", disponível na AppStore (Apple) e PlayStore "
    "(Android)");

QString Valor(double valor) {
    return FormatFloat(QStringLiteral(",0.00"), valor);
}

// Text at the left and at the right of one line of `colunas`.
QString Linha(const QString& esquerda, const QString& direita, int colunas) {
    // Pads with spaces so the right text ends at the last column, but always keeps at least one
    // space, so text that is too long overflows the line. Example: "Troco R$" (8) and "0,00" (4)
    // in 48 columns give 36 spaces, then the newline.
    const int espacos = qMax(1, colunas - int(esquerda.size()) - int(direita.size()));
    return esquerda + QString(espacos, u' ') + direita + u'\n';
}

// Only the digits are kept. With 14 digits the CNPJ mask is applied ("12345678000190" gives
// "12.345.678/0001-90"), with 11 the CPF mask ("12345678901" gives "123.456.789-01"). Any other
// length is returned as bare digits.
QString Documento(const QString& digitos) {
    const QString d = FormatoSAT::SoDigitos(digitos);
    if (d.size() == 14)
        return QStringLiteral("%1.%2.%3/%4-%5")
            .arg(d.mid(0, 2), d.mid(2, 3), d.mid(5, 3), d.mid(8, 4), d.mid(12));
    if (d.size() == 11)
        return QStringLiteral("%1.%2.%3-%4").arg(d.mid(0, 3), d.mid(3, 3), d.mid(6, 3), d.mid(9));
    return d;
}

QString DataHora(const QDate& data, const QTime& hora) {
    return data.toString(QStringLiteral("dd/MM/yyyy")) + QStringLiteral(" - ") +
           hora.toString(QStringLiteral("hh:mm:ss"));
}

// `config` is null for cancellations, and then the logo tag is never added. The number and the
// complement are left out of the address when they are empty.
QString Cabecalho(const CFe::Emit& e, const ConfiguracaoExtrato* config) {
    QString t = QStringLiteral("</zera></ce>");
    if (config && !config->Logo.isEmpty())
        t += QStringLiteral("</logo>\n");
    if (!e.xFant.isEmpty())
        t += QStringLiteral("<n>") + e.xFant + QStringLiteral("</n>\n");
    t += e.xNome + u'\n';
    const CFe::Endereco& a = e.enderEmit;
    QString endereco = a.xLgr;
    if (!a.nro.isEmpty())
        endereco += QStringLiteral(", ") + a.nro;
    if (!a.xCpl.isEmpty())
        endereco += u' ' + a.xCpl;
    t += endereco + QStringLiteral(" - ") + a.xBairro + u'\n' + a.xMun + QStringLiteral(" - CEP ") + a.CEP +
         u'\n';
    t += QStringLiteral("CNPJ: ") + Documento(e.CNPJ) + QStringLiteral("  IE: ") + e.IE;
    if (!e.IM.isEmpty())
        t += QStringLiteral("  IM: ") + e.IM;
    return t + QStringLiteral("\n</linha_simples>");
}

// The number is zero-padded to six digits (123 gives "000123"). The callers pass `teste` true when
// tpAmb is 2.
QString Titulo(int nCFe, bool teste, const QString& subtitulo) {
    QString t = QStringLiteral("<n>Extrato No. ") + QString::number(nCFe).rightJustified(6, u'0') +
                QStringLiteral("</n>\nCUPOM FISCAL ELETRÔNICO - SAT\n");
    if (!subtitulo.isEmpty())
        t += subtitulo + u'\n';
    if (teste)
        t += QStringLiteral("= T E S T E =\n");
    return t + QStringLiteral("</linha_simples>");
}

// The document line is printed even without a document, with nothing after the label.
QString Consumidor(const CFe::Dest& dest) {
    QString t = QStringLiteral("</ae>CPF/CNPJ do Consumidor: ") +
                (dest.CNPJCPF.isEmpty() ? QString() : Documento(dest.CNPJCPF)) + u'\n';
    if (!dest.xNome.isEmpty())
        t += QStringLiteral("Razão Social/Nome: ") + dest.xNome + u'\n';
    return t + QStringLiteral("</linha_simples>");
}

// When vProd is not positive the value is recomputed as qCom times vUnCom (2 × 3.50 gives 7,00).
// ImprimeEmUmaLinha puts description and calculation on one line, otherwise the calculation goes
// on an indented second line.
QString Item(const CFe::Det& d, const ConfiguracaoExtrato& config, int colunas) {
    const CFe::Prod& p = d.prod;
    const QString quantidade = FormatFloat(config.MascaraQuantidade, p.qCom);
    const QString valor = Valor(p.vProd > 0 ? p.vProd : p.qCom * p.vUnCom);
    const QString inicio = QString::number(d.nItem).rightJustified(3, u'0') + u' ' + p.cProd + u' ';
    const QString conta = quantidade + u' ' + p.uCom + QStringLiteral(" X ") + Valor(p.vUnCom);
    QString t;
    if (config.ImprimeEmUmaLinha)
        t = Linha(inicio + p.xProd + u' ' + conta, valor, colunas);
    else
        t = inicio + p.xProd + u'\n' + Linha(QStringLiteral("    ") + conta, valor, colunas);
    if (p.vDesc > 0)
        t += Linha(QStringLiteral("    desconto sobre item"), u'-' + Valor(p.vDesc), colunas);
    if (p.vOutro > 0)
        t += Linha(QStringLiteral("    acréscimo sobre item"), u'+' + Valor(p.vOutro), colunas);
    return t;
}

// Any code not listed, including 0 and negative ones, prints as "Outros".
QString NomeMeioPagamento(int cMP) {
    switch (cMP) {
    case 1:
        return QStringLiteral("Dinheiro");
    case 2:
        return QStringLiteral("Cheque");
    case 3:
        return QStringLiteral("Cartão de Crédito");
    case 4:
        return QStringLiteral("Cartão de Débito");
    case 5:
        return QStringLiteral("Crédito Loja");
    case 10:
        return QStringLiteral("Vale Alimentação");
    case 11:
        return QStringLiteral("Vale Refeição");
    case 12:
        return QStringLiteral("Vale Presente");
    case 13:
        return QStringLiteral("Vale Combustível");
    case 17:
        return QStringLiteral("PIX");
    default:
        return QStringLiteral("Outros");
    }
}

// The summary form skips the gross total and the subtotal adjustments. The gross total uses the
// same vProd fallback as Item, so it matches the item values printed above it.
QString Totais(const CFe& cfe, int colunas, bool resumido) {
    const CFe::Total& t = cfe.total;
    QString texto;
    if (!resumido) {
        double bruto = 0;
        for (const CFe::Det& d : cfe.det)
            bruto += d.prod.vProd > 0 ? d.prod.vProd : d.prod.qCom * d.prod.vUnCom;
        texto += Linha(QStringLiteral("Total bruto de itens"), Valor(bruto), colunas);
        if (t.vDescSubtot > 0)
            texto += Linha(QStringLiteral("Desconto sobre subtotal"), u'-' + Valor(t.vDescSubtot), colunas);
        if (t.vAcresSubtot > 0)
            texto += Linha(QStringLiteral("Acréscimo sobre subtotal"), u'+' + Valor(t.vAcresSubtot), colunas);
    }
    // chopped(1) drops the newline Linha adds, so the closing tag stays on the TOTAL line and the
    // newline is added after it.
    texto += QStringLiteral("<n>") + Linha(QStringLiteral("TOTAL R$"), Valor(t.vCFe), colunas).chopped(1) +
             QStringLiteral("</n>\n");
    for (const CFe::MP& mp : cfe.pgto.MPs)
        texto += Linha(NomeMeioPagamento(mp.cMP), Valor(mp.vMP), colunas);
    texto += Linha(QStringLiteral("Troco R$"), Valor(cfe.pgto.vTroco), colunas);
    return texto + QStringLiteral("</linha_simples>");
}

QString Observacoes(const CFe& cfe, int colunasCondensada) {
    QString t = QStringLiteral("<c>OBSERVAÇÕES DO CONTRIBUINTE\n");
    // CRLF is turned into LF before trimming, so lines from Windows text don't leave stray
    // carriage returns.
    const QString cpl =
        QString(cfe.infAdic.infCpl).replace(QStringLiteral("\r\n"), QStringLiteral("\n")).trimmed();
    if (!cpl.isEmpty())
        t += cpl + u'\n';
    // The approximate-tax line appears only for a positive value, and it uses the condensed column
    // count.
    if (cfe.total.vCFeLei12741 > 0)
        t += Linha(QStringLiteral("Valor aproximado dos tributos deste cupom R$"),
                   Valor(cfe.total.vCFeLei12741), colunasCondensada) +
             QStringLiteral("(conforme Lei Fed. 12.741/2012)\n");
    for (const CFe::ObsFisco& obs : cfe.infAdic.obsFisco)
        t += obs.xCampo + QStringLiteral(": ") + obs.xTexto + u'\n';
    return t + QStringLiteral("</c></linha_simples>");
}

// Device, date, key in blocks and the QR code of a document.
QString Rodape(int nserieSAT, const QDate& data, const QTime& hora, const QString& chave,
               const QString& qrcode) {
    // The device serial is zero-padded to nine digits. The key is printed in four-digit blocks.
    return QStringLiteral("</ce><n>SAT No. ") + QString::number(nserieSAT).rightJustified(9, u'0') +
           QStringLiteral("</n>\n") + DataHora(data, hora) + QStringLiteral("\n<c>") +
           ExtratoSAT::ChaveEmBlocos(chave) + QStringLiteral("</c>\n<qrcode>") + qrcode +
           QStringLiteral("</qrcode>\n<c>") + MensagemQRCode + QStringLiteral("</c>\n");
}

// The report form is drawn as an ESC/POS printer with the receipt printer's settings would
// print it.
PosPrinter::ImpressoraPos Desenho() {
    PosPrinter::ImpressoraPos desenho;
    desenho.Config() = FDataModule().ACBrPosPrinter1.Config();
    // The model is forced to Epson ESC/POS whatever the configured one is. Only the other
    // settings, such as the columns, come from the shared printer.
    desenho.Config().modelo = PosPrinter::ModeloImpressora::ppEscPosEpson;
    return desenho;
}

} // namespace

// With ESCPOS the text goes straight to the shared printer, which is activated first when
// inactive. Otherwise it is rendered to a document and either shown modally or printed on
// config.Impressora.
void EnviaExtrato(const QString& texto, const ConfiguracaoExtrato& config) {
    if (config.ESCPOS) {
        PosPrinter::ImpressoraPos& impressora = FDataModule().ACBrPosPrinter1;
        if (!impressora.Ativo())
            impressora.Ativar();
        impressora.Imprimir(texto);
        return;
    }
    const Relatorio::Documento documento = ExtratoSAT::Documento(texto, config);
    if (config.MostraPreview) {
        Relatorio::Visualizacao visualizacao(documento);
        GetInteracao().AbreTelaModal(visualizacao);
    } else {
        documento.Imprime(config.Impressora);
    }
}

namespace ExtratoSAT {

// Non-digits are dropped and the rest is split into groups of four, the last group possibly
// shorter ("123456789" gives "1234 5678 9").
QString ChaveEmBlocos(const QString& chave) {
    const QString digitos = FormatoSAT::SoDigitos(chave);
    QStringList blocos;
    for (int i = 0; i < digitos.size(); i += 4)
        blocos << digitos.mid(i, 4);
    return blocos.join(u' ');
}

// Sections follow a fixed order: header, title, consumer, items, totals, observations, footer,
// optional system line, final tag. Items and observations appear only in the full form. A tpAmb of
// 2 prints the test mark.
QString Texto(const CFe& cfe, const ConfiguracaoExtrato& config, Colunas colunas, bool resumido) {
    QString t = Cabecalho(cfe.emitente, &config) + u'\n' +
                Titulo(cfe.ide.nCFe, cfe.ide.tpAmb == 2, QString()) + u'\n' + Consumidor(cfe.dest) + u'\n';
    if (!resumido) {
        t += QStringLiteral("<c>#|COD|DESC|QTD|UN|VL UN R$|VL ITEM R$</c>\n</linha_simples>\n<c>");
        for (const CFe::Det& d : cfe.det)
            t += Item(d, config, colunas.condensada);
        t += QStringLiteral("</c></linha_simples>\n");
    }
    t += Totais(cfe, colunas.normal, resumido) + u'\n';
    if (!resumido)
        t += Observacoes(cfe, colunas.condensada) + u'\n';
    t += Rodape(cfe.ide.nserieSAT, cfe.ide.dEmi, cfe.ide.hEmi, cfe.Chave(), cfe.DadosQRCode());
    if (!config.Sistema.isEmpty())
        t += QStringLiteral("<c>") + config.Sistema + QStringLiteral("</c>\n");
    return t + QStringLiteral("</corte_total>");
}

// The emitter and consumer fall back to the sale's when the cancellation leaves their CNPJ empty.
// The first footer describes the cancelled CF-e with chCanc and the sale's QR code. Its date and
// time come from the cancellation's dEmi and hEmi when valid, otherwise from the sale, and its
// serial comes from the sale unless that is 0.
QString TextoCancelamento(const CFe& venda, const CFeCanc& cancelamento, Colunas colunas) {
    QString t =
        Cabecalho(cancelamento.emitente.CNPJ.isEmpty() ? venda.emitente : cancelamento.emitente, nullptr) +
        u'\n' + Titulo(cancelamento.ide.nCFe, cancelamento.ide.tpAmb == 2, QStringLiteral("CANCELAMENTO")) +
        u'\n' + QStringLiteral("<n>DADOS DO CUPOM FISCAL ELETRÔNICO CANCELADO</n>\n") +
        Consumidor(cancelamento.dest.CNPJCPF.isEmpty() ? venda.dest : cancelamento.dest) + u'\n';
    t += QStringLiteral("<n>") +
         Linha(QStringLiteral("TOTAL R$"), Valor(cancelamento.vCFe), colunas.normal).chopped(1) +
         QStringLiteral("</n>\n");
    const QDate dataVenda = cancelamento.dEmi.isValid() ? cancelamento.dEmi : venda.ide.dEmi;
    const QTime horaVenda = cancelamento.hEmi.isValid() ? cancelamento.hEmi : venda.ide.hEmi;
    t += Rodape(venda.ide.nserieSAT ? venda.ide.nserieSAT : cancelamento.ide.nserieSAT, dataVenda, horaVenda,
                cancelamento.infCFe.chCanc, venda.DadosQRCode());
    t += QStringLiteral("</linha_simples>\n<n>DADOS DO CUPOM FISCAL ELETRÔNICO DE CANCELAMENTO</n>\n");
    t += Rodape(cancelamento.ide.nserieSAT, cancelamento.ide.dEmi, cancelamento.ide.hEmi,
                cancelamento.Chave(), cancelamento.DadosQRCode());
    return t + QStringLiteral("</corte_total>");
}

Colunas ColunasDoExtrato(const ConfiguracaoExtrato& config) {
    const auto colunas = [](const PosPrinter::ImpressoraPos& impressora) {
        return Colunas{impressora.ColunasFonteNormal(), impressora.ColunasFonteCondensada()};
    };
    // The columns come from the printer that will output the text, so the padding in Linha fits
    // the real paper or the rendered image.
    return config.ESCPOS ? colunas(FDataModule().ACBrPosPrinter1) : colunas(Desenho());
}

Relatorio::Documento Documento(const QString& texto, const ConfiguracaoExtrato& config) {
    // Width in mm is Largura over UnidadesPorMm. The usable width (at least 10 mm) is that minus
    // the side margins, and the height keeps the image's aspect ratio. Example: 80 mm with 3 mm
    // margins gives 74 mm, and a 576×1200 image then gives about 154.2 mm. An image of zero width
    // gives zero height.
    const QImage imagem = Desenho().PreVisualizaImagem(texto);

    const double larguraMm = config.Largura / Relatorio::UnidadesPorMm;
    const double util = qMax(10.0, larguraMm - config.Esquerda - config.Direita);
    const double alturaUtil = imagem.width() > 0 ? util * imagem.height() / imagem.width() : 0;

    Relatorio::Elemento elemento;
    elemento.tipo = Relatorio::Elemento::Tipo::Imagem;
    elemento.imagem = imagem;
    elemento.geometria =
        QRectF(config.Esquerda * Relatorio::UnidadesPorMm, config.Topo * Relatorio::UnidadesPorMm,
               util * Relatorio::UnidadesPorMm, alturaUtil * Relatorio::UnidadesPorMm);
    Relatorio::Documento documento;
    documento.titulo = QStringLiteral("Extrato CF-e SAT");
    // One continuous page, sized to the image plus the top and bottom margins.
    documento.continuo = true;
    documento.tamanhoPagina = QSizeF(larguraMm, alturaUtil + config.Topo + config.Fundo);
    documento.paginas.append({{elemento}});
    return documento;
}

} // namespace ExtratoSAT

void ImprimirExtrato(const CFe& cfe, const ConfiguracaoExtrato& config) {
    EnviaExtrato(ExtratoSAT::Texto(cfe, config, ExtratoSAT::ColunasDoExtrato(config), false), config);
}

// Same path as ImprimirExtrato, but without items, subtotal adjustments and observations.
void ImprimirExtratoResumido(const CFe& cfe, const ConfiguracaoExtrato& config) {
    EnviaExtrato(ExtratoSAT::Texto(cfe, config, ExtratoSAT::ColunasDoExtrato(config), true), config);
}

// The cancellation uses both documents: the sale for fallbacks and its QR code, the cancellation
// for its own footer.
void ImprimirExtratoCancelamento(const CFe& venda, const CFeCanc& cancelamento,
                                 const ConfiguracaoExtrato& config) {
    EnviaExtrato(ExtratoSAT::TextoCancelamento(venda, cancelamento, ExtratoSAT::ColunasDoExtrato(config)),
                 config);
}
