/*
 * Builds and prints the report of a homologated voiding of NFC-e numbers. Le turns a procInutNFe
 * into an Inutilizacao, taking the protocol fields from LeituraNFe and the request's Id, CNPJ,
 * model and justification from its own scan of the XML; Texto lays them out as tagged lines;
 * Imprime sends those lines to the thermal printer or renders them as a report. Reimprime finds
 * the stored XML through XMLDaInutilizacao, first in the XML store and then in the program folder,
 * and turns any failure into a message for the operator.
 */
#include "fiscal/RelatorioInutilizacao.h"

#include "Util/Biblioteca.h"
#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "config/TParametrosSistema.h"
#include "fiscal/DanfeNFCe.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/ExtratoSAT.h"
#include "fiscal/XMLBanco.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/LeituraNFe.h"
#include "platform/relatorio/Documento.h"
#include "platform/relatorio/Visualizacao.h"

#include <QFile>
#include <QLoggingCategory>
#include <QXmlStreamReader>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace RelatorioInutilizacao {

namespace {

// Trims, then removes a leading "ID" in any case, so "IDabc" and "idabc" both give "abc"; only
// those two characters are removed.
QString SemPrefixo(const QString& id) {
    const QString t = id.trimmed();
    return t.startsWith(QLatin1String("ID"), Qt::CaseInsensitive) ? t.mid(2) : t;
}

QString Numero(int n) {
    // Pads to nine digits: 123 gives "000000123".
    return QString::number(n).rightJustified(9, u'0');
}

} // namespace

Inutilizacao Le(const QByteArray& procInutNFe) {
    const LeituraNFe::Processado proc = LeituraNFe::LeProcInutNFe(procInutNFe);
    Inutilizacao r;
    const LeituraNFe::Protocolo& p = proc.Protocolo;
    // A protocol field that is not a number becomes 0 through toInt.
    r.tpAmb = p.tpAmb.toInt();
    r.ano = p.ano.toInt();
    r.serie = p.serie.toInt();
    r.nNFIni = p.nNFIni.toInt();
    r.nNFFin = p.nNFFin.toInt();
    r.cStat = p.cStat;
    r.xMotivo = p.xMotivo;
    r.nProt = p.nProt;
    // A dhRecbto that is not ISO gives an invalid QDateTime, and Texto then leaves out the date
    // line.
    r.dhRecbto = QDateTime::fromString(p.dhRecbto, Qt::ISODate);
    // the request: its Id, CNPJ, model and justification
    QXmlStreamReader xml(proc.Documento);
    while (!xml.atEnd()) {
        // Only start elements are looked at; the request's tpAmb is taken only when the protocol's
        // gave 0.
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        const QStringView nome = xml.name();
        if (nome == QLatin1String("infInut"))
            r.Id = SemPrefixo(xml.attributes().value(QLatin1String("Id")).toString());
        else if (nome == QLatin1String("CNPJ"))
            r.CNPJ = xml.readElementText().trimmed();
        else if (nome == QLatin1String("mod"))
            r.mod = xml.readElementText().toInt();
        else if (nome == QLatin1String("xJust"))
            r.xJust = xml.readElementText().trimmed();
        else if (nome == QLatin1String("tpAmb") && r.tpAmb == 0)
            r.tpAmb = xml.readElementText().toInt();
    }
    // Without an Id on infInut, the protocol's Id is used, with its prefix removed too.
    if (r.Id.isEmpty())
        r.Id = SemPrefixo(p.Id);
    return r;
}

QString Texto(const Inutilizacao& i, const QString& empresa) {
    QString t = QStringLiteral("</zera></ce><n>INUTILIZAÇÃO DE NUMERAÇÃO</n>\n");
    t += QStringLiteral("NFC-e - Modelo ") + QString::number(i.mod) + u'\n';
    if (!empresa.trimmed().isEmpty())
        t += empresa.trimmed() + u'\n';
    t += QStringLiteral("CNPJ: ") + ChaveNFe::FormataCNPJCPF(i.CNPJ) + u'\n';
    // Only tpAmb 2 adds the test-environment line; 1 or any other value adds nothing.
    if (i.tpAmb == 2)
        t += QStringLiteral("<n>AMBIENTE DE HOMOLOGAÇÃO - SEM VALOR FISCAL</n>\n");
    t += QStringLiteral("</linha_simples>\n");
    // The year is padded to two digits and the series to three: ano 5 and serie 1 print "05" and
    // "001".
    t += QStringLiteral("Ano: ") + QString::number(i.ano).rightJustified(2, u'0') +
         QStringLiteral("   Série: ") + QString::number(i.serie).rightJustified(3, u'0') + u'\n';
    t += QStringLiteral("<n>Numeração: ") + Numero(i.nNFIni) + QStringLiteral(" a ") + Numero(i.nNFFin) +
         QStringLiteral("</n>\n");
    t += QStringLiteral("Justificativa: ") + i.xJust + u'\n';
    t += QStringLiteral("</linha_simples>\n");
    t += QStringLiteral("Situação: ") + i.cStat + QStringLiteral(" - ") + i.xMotivo + u'\n';
    t += QStringLiteral("Protocolo: ") + i.nProt + u'\n';
    if (i.dhRecbto.isValid())
        t += QStringLiteral("Data: ") + i.dhRecbto.toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")) + u'\n';
    t += QStringLiteral("</linha_simples>\n<c>") + i.Id + QStringLiteral("</c>\n");
    return t + QStringLiteral("</corte_total>");
}

QByteArray XMLDaInutilizacao(const QString& id) {
    const QString chave = SemPrefixo(id);
    if (chave.isEmpty())
        throw std::runtime_error("A inutilização não tem a chave do XML.");
    // Tries the key as given and then with "ID" before it, so a record kept under either form is
    // found; a blank record moves on to the next key, while an exception is logged and ends the
    // store search at once, leaving the files below.
    for (const QString& k : {chave, QStringLiteral("ID") + chave}) {
        try {
            const QByteArray xml = XMLBanco::LeXMLBanco(k, XMLBanco::Tipo::tpInutilizacao);
            if (!xml.trimmed().isEmpty())
                return xml;
        } catch (const std::exception& e) {
            qCWarning(logFiscal) << "Inutilização" << k << "não lida do banco de XML:" << e.what();
            break;
        }
    }
    const QString pasta = PastaPrograma() + QStringLiteral("Vendas/Inutilizadas/");
    // The same two names are tried in the folder as <name>-Inu.xml; a file that cannot be opened
    // or is blank is skipped.
    for (const QString& nome : {chave, QStringLiteral("ID") + chave}) {
        QFile arquivo(pasta + nome + QStringLiteral("-Inu.xml"));
        if (arquivo.open(QIODevice::ReadOnly)) {
            const QByteArray xml = arquivo.readAll();
            if (!xml.trimmed().isEmpty())
                return xml;
        }
    }
    // Reached only when neither the store nor the files gave non-blank XML.
    throw std::runtime_error(
        QStringLiteral("O XML da inutilização %1 não foi encontrado no banco de XML nem em %2.")
            .arg(chave, pasta)
            .toStdString());
}

void Imprime(const QByteArray& procInutNFe, const ConfiguracaoExtrato& config) {
    const QString texto = Texto(Le(procInutNFe), ParametrosSistema().RAZAOSOCIAL);
    // With ESCPOS the tagged text goes to the printer as it is; otherwise DanfeNFCe builds a
    // report from the same text, which is previewed modally or printed to config.Impressora.
    if (config.ESCPOS) {
        EnviaExtrato(texto, config);
        return;
    }
    Relatorio::Documento documento = DanfeNFCe::Documento(texto, config);
    documento.titulo = QStringLiteral("Inutilização NFC-e");
    if (config.MostraPreview) {
        Relatorio::Visualizacao visualizacao(documento);
        GetInteracao().AbreTelaModal(visualizacao);
    } else {
        documento.Imprime(config.Impressora);
    }
}

bool Reimprime(const QString& id, const QString& contexto) {
    try {
        EmissorFiscal& emissor = GetEmissorFiscal();
        // Loads the fiscal configuration when it is still empty, before its Extrato settings are
        // read.
        if (emissor.Configuracao().APLICACAO.isEmpty())
            emissor.ConfiguraSAT();
        Imprime(XMLDaInutilizacao(id), emissor.Configuracao().Extrato);
        return true;
    } catch (const std::exception& e) {
        qCWarning(logFiscal) << "Inutilização" << id << "não impressa:" << e.what();
        // With a context the message is the context, a blank line and then the exception text;
        // without one it is the exception text alone.
        MensagemAviso(contexto.isEmpty() ? QString::fromUtf8(e.what())
                                         : contexto + QStringLiteral("\n\n") + QString::fromUtf8(e.what()),
                      QStringLiteral("Aviso do sistema"), true);
        return false;
    }
}

} // namespace RelatorioInutilizacao
