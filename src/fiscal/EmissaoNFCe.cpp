/*
 * Builds, signs, validates and stores the NFC-e of a sale for EmissorFiscal. GeraChaveNFCe works
 * out an access key ahead of the note. GerarXmlNfce fills DadosNFCeVenda from the company, the
 * configuration and the operator, and builds the note with MontaNFCeVenda. In one transaction it
 * writes back the apportioned item values and the issue time, then serialises the note, signs it
 * with the configured certificate, checks it against the chosen schemas and records its key in
 * CHAVECFE. It finally saves Vendas/<chave>-nfe.xml. Each failure is logged and shown through
 * Erro. A note that could not be signed is still saved, but the call then returns false.
 */
#include "Util/Biblioteca.h"
#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "fiscal/CFeVenda.h"
#include "fiscal/EmissorFiscal.h"
#include "fiscal/Fabricante.h"
#include "fiscal/NFCeVenda.h"
#include "fiscal/VendaFiscal.h"
#include "persistence/Transacao.h"
#include "persistence/vo/TNfeCabecalhoVO.h"
#include "platform/nfe/AssinaturaNFe.h"
#include "platform/nfe/ChaveNFe.h"
#include "platform/nfe/ErroNFe.h"
#include "platform/nfe/EsquemaNFe.h"
#include "platform/nfe/NFCeAssinada.h"
#include "platform/nfe/QRCodeNFCe.h"
#include "platform/nfe/XmlNFe.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSaveFile>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <stdexcept>

Q_DECLARE_LOGGING_CATEGORY(logFiscal)

namespace {

// Turns a failed statement into std::runtime_error carrying the driver's text, so every query step
// here fails the same way and lands in the caller's catch.
void Executa(QSqlQuery& q) {
    if (!q.exec())
        throw std::runtime_error(q.lastError().text().toStdString());
}

// The sale's company and its main address (the first address when none is marked).
void LeEmpresa(DadosNFCeVenda& dados, int idEmpresa) {
    QSqlDatabase banco = FDataModuleConexao().Conexao();
    QSqlQuery q(banco);
    // The requested company sorts first; when no row has that ID, the lowest ID is used instead.
    // For example, with idEmpresa 5 missing and companies 1 and 2 stored, company 1 is read.
    q.prepare(
        QStringLiteral("SELECT RAZAO_SOCIAL,NOME_FANTASIA,CNPJ,INSCRICAO_ESTADUAL,CODIGO_IBGE_CIDADE,"
                       "CODIGO_IBGE_UF,ID FROM EMPRESA ORDER BY CASE WHEN ID=:p1 THEN 0 ELSE 1 END,ID"));
    q.bindValue(QStringLiteral(":p1"), idEmpresa);
    Executa(q);
    // Only reached when EMPRESA has no rows at all.
    if (!q.next())
        throw std::runtime_error("A empresa emitente não está cadastrada.");
    TEmpresaVO& e = dados.Empresa;
    e.RazaoSocial = q.value(0).toString().trimmed();
    e.NomeFantasia = q.value(1).toString().trimmed();
    e.Cnpj = q.value(2).toString().trimmed();
    e.InscricaoEstadual = q.value(3).toString().trimmed();
    e.CodigoIbgeCidade = q.value(4).toInt();
    e.CodigoIbgeUf = q.value(5).toInt();
    e.Id = q.value(6).toInt();

    q.prepare(
        QStringLiteral("SELECT LOGRADOURO,NUMERO,COMPLEMENTO,BAIRRO,CIDADE,CEP,FONE FROM EMPRESA_ENDERECO "
                       "WHERE ID_EMPRESA=:p1 ORDER BY CASE WHEN PRINCIPAL='S' THEN 0 ELSE 1 END,ID"));
    // Uses the ID actually read, which can differ from idEmpresa after the fallback above.
    q.bindValue(QStringLiteral(":p1"), e.Id);
    Executa(q);
    // With no address row, dados.Endereco keeps its default values and no error is raised.
    if (q.next()) {
        TEmpresaEnderecoVO& a = dados.Endereco;
        a.Logradouro = q.value(0).toString().trimmed();
        a.Numero = q.value(1).toString().trimmed();
        a.Complemento = q.value(2).toString().trimmed();
        a.Bairro = q.value(3).toString().trimmed();
        a.Cidade = q.value(4).toString().trimmed();
        a.Cep = q.value(5).toString().trimmed();
        a.Fone = q.value(6).toString().trimmed();
    }
}

CertificadoNFe AbreCertificado(const ConfiguracaoNFCe& n) {
    const QByteArray senha = n.SenhaCertificado.toUtf8();
    // Certificate bytes stored in the database take precedence over any file; the password is
    // passed as UTF-8.
    if (!n.DadosCertificado.isEmpty())
        return CertificadoNFe::DeDados(n.DadosCertificado, senha);
    // a relative file is one of the installation
    const QString arquivo =
        n.ArquivoCertificado.trimmed().isEmpty() || QDir::isAbsolutePath(n.ArquivoCertificado)
            ? n.ArquivoCertificado
            : PastaPrograma() + n.ArquivoCertificado;
    // An empty or absolute path is passed as it is; "cert.pfx" becomes PastaPrograma() +
    // "cert.pfx".
    return CertificadoNFe::Abre(arquivo, senha);
}

QString PastaSchemasNFe(const ConfiguracaoNFCe& n) {
    // Without a configured folder the default is Vendas/XSD<VersaoXSD>/. EsquemaNFe::Escolhe then
    // picks among that folder, the built-in resource and Vendas/XSDPrograma/, and fills aviso when
    // it had to fall back.
    const QString pasta = n.PastaSchemas.isEmpty()
                              ? PastaPrograma() + QStringLiteral("Vendas/XSD") + n.VersaoXSD + u'/'
                              : n.PastaSchemas;
    QString aviso;
    const QString escolhida =
        EsquemaNFe::Escolhe(pasta, QStringLiteral(":/recursos/fiscal/nfe"),
                            PastaPrograma() + QStringLiteral("Vendas/XSDPrograma/"), &aviso);
    if (!aviso.isEmpty())
        qCWarning(logFiscal).noquote() << "schemas baixados com defeito, usando os do programa:" << aviso;
    return escolhida;
}

// Logs and shows a modal message; it does not throw, so each caller decides whether to return.
void Erro(const QString& primeiraLinha, const QString& texto) {
    qCWarning(logFiscal).noquote() << primeiraLinha << texto;
    MensagemAviso(primeiraLinha + QStringLiteral("\n\n") + texto, QStringLiteral("Erro do sistema"), true);
}

} // namespace

void EmissorFiscal::GeraChaveNFCe(TNfeCabecalhoVO& venda) {
    // Offline when either the whole caixa is in contingency or this sale is marked "SIM"; tpEmis
    // is then 9, otherwise 1.
    const bool offline = ContingenciaAtual == QLatin1String("SIM") ||
                         venda.Contingencia.trimmed().toUpper() == QLatin1String("SIM");
    const int tpEmis = offline ? 9 : 1;
    EmissaoSilenciosa = false;
    // Leading zeros are dropped, so " 000123" gives "123", and the code field of the key becomes
    // (\"6\" + \"123\").toInt() = 6123.
    const QString numero = QString::number(venda.Numero.trimmed().toLongLong());
    DadosNFCeVenda dados;
    LeEmpresa(dados, venda.IdEmpresa);
    const QString chave = ChaveNFe::Gera(
        dados.Empresa.CodigoIbgeUf, GetRelogio().Agora().date(),
        QString(dados.Empresa.Cnpj).remove(QRegularExpression(QStringLiteral("[^0-9A-Za-z]"))).toUpper(), 65,
        venda.Serie.trimmed().toInt(), venda.Numero.trimmed().toInt(), tpEmis,
        (QStringLiteral("6") + numero).toInt());
    // The key's last character is stored separately as its check digit.
    venda.ChaveAcesso = chave;
    venda.DigitoChaveAcesso = chave.right(1);
}

bool EmissorFiscal::GerarXmlNfce(TNfeCabecalhoVO& venda) {
    // The observation is taken and cleared before anything can fail, so it is never carried over
    // to the next sale.
    MemoXmlNfce.clear();
    const QString observacao = ObservacaoVenda;
    ObservacaoVenda.clear();
    if (!ConfiguraSAT())
        return false;
    // A sale without payments is stopped with EmissaoAbortada after its message;
    // ConcluiEncerramentoVenda only logs that exception, so the message is not shown twice.
    if (venda.ListaNfeFormaPagamentoVO.Quantidade() == 0) {
        MensagemAviso(QString::fromUtf8(MensagemSemPagamento), QStringLiteral("Aviso do Sistema..."), true);
        throw EmissaoAbortada(MensagemSemPagamento);
    }
    const ConfiguracaoNFCe& n = m_config.NFCe;
    // Reset so that a failure below cannot leave the previous sale's note in NotaNFCe.
    NotaNFCe = NFe{};
    QByteArray xml;
    QString chave;
    NFCeAssinada::Parametros parametros;
    try {
        DadosNFCeVenda dados;
        LeEmpresa(dados, venda.IdEmpresa);
        dados.REGIME = m_config.REGIME;
        dados.UF = m_config.UF;
        dados.CONFPIS = m_config.CONFPIS;
        dados.DESCONTAICMSPIS = ParametrosSistema().DESCONTAICMSPIS;
        dados.CNPJXML = FDataModule().EmailNFe.CNPJXML;
        dados.CNPJX = FDataModule().EmailNFe.CNPJX;
        dados.ContingenciaAtual = ContingenciaAtual;
        dados.ReenvioEmLote = ReenvioEmLote;
        // Only "1" selects production; any other AMBIENTE value issues with tpAmb 2.
        dados.tpAmb = m_config.AMBIENTE == QLatin1String("1") ? 1 : 2;
        DadosCFeVenda operador;
        VendaFiscal::DadosOperador(operador);
        dados.IdOperador = operador.IdOperador;
        dados.LoginOperador = operador.LoginOperador;
        dados.ObservacaoVenda = observacao;
        dados.TelefoneSuporte = QStringLiteral(PDV_TELEFONE_SUPORTE);
        dados.VersaoPrograma = VersaoPrograma();
        dados.Agora = GetRelogio().Agora();
        dados.IBSCBS = n.IBSCBS;
        MontaNFCeVenda(NotaNFCe, venda, dados, FDataModuleConexao().Conexao(),
                       FDataModuleConexao().ConexaoBalcao());

        // The key is taken from the note as built and replaces any key set earlier by
        // GeraChaveNFCe; a difference is only logged.
        chave = NotaNFCe.Chave();
        if (!venda.ChaveAcesso.trimmed().isEmpty() && venda.ChaveAcesso.trimmed() != chave)
            qCWarning(logFiscal) << "Chave da venda" << venda.ChaveAcesso << "refeita como" << chave;
        venda.ChaveAcesso = chave;
        venda.DigitoChaveAcesso = chave.right(1);

        // The apportioned discount and surcharge, and the issue time, with the note.
        QSqlDatabase banco = FDataModuleConexao().Conexao();
        // If any Executa below throws, Confirma is never reached and the writes are not confirmed.
        Transacao transacao(banco);
        QSqlQuery q(banco);
        q.prepare(QStringLiteral(
            "UPDATE NFE_DETALHE SET VALOR_DESCONTO=:p1,VALOR_OUTRAS_DESPESAS=:p2 WHERE ID=:p3"));
        for (const auto& item : venda.ListaNfeDetalheVO) {
            q.bindValue(QStringLiteral(":p1"), item->ValorDesconto);
            q.bindValue(QStringLiteral(":p2"), item->ValorOutrasDespesas);
            q.bindValue(QStringLiteral(":p3"), item->Id);
            Executa(q);
        }
        q.prepare(QStringLiteral("UPDATE NFE_CABECALHO SET DATA_HORA_EMISSAO=:p1,DATA_HORA_ENTRADA_SAIDA=:p2 "
                                 "WHERE ID=:p3"));
        q.bindValue(QStringLiteral(":p1"), venda.DataHoraEmissao);
        q.bindValue(QStringLiteral(":p2"), venda.DataHoraEntradaSaida);
        q.bindValue(QStringLiteral(":p3"), venda.Id);
        Executa(q);
        transacao.Confirma();

        // Serialised before signing. The QR code addresses come from the built-in web-service list
        // for this UF and the note's tpAmb.
        xml = XmlNFe::Escreve(NotaNFCe);
        parametros.VersaoQR = n.VersaoQR;
        parametros.IdCSC = n.IdCSC;
        parametros.CSC = n.CSC;
        const QRCodeNFCe::Enderecos enderecos = QRCodeNFCe::LeEnderecos(
            QStringLiteral(":/recursos/fiscal/nfce-webservices.ini"), m_config.UF, NotaNFCe.ide.tpAmb);
        parametros.ConsultaQR = enderecos.ConsultaQR;
        parametros.UrlChave = enderecos.UrlChave;
        parametros.PastaSchemas = PastaSchemasNFe(n);
    } catch (const std::exception& e) {
        Erro(QStringLiteral("Ocorreu um erro ao gerar o arquivo XML da NFC-e."),
             QString::fromStdString(e.what()));
        return false;
    }

    bool assinada = false;
    // ConfereUso checks the certificate against the emitter's CNPJ at the current UTC time before
    // signing.
    try {
        const CertificadoNFe certificado = AbreCertificado(n);
        certificado.ConfereUso(NotaNFCe.emitente.CNPJ, GetRelogio().Agora().toUTC());
        xml = NFCeAssinada::Assina(xml, NotaNFCe, certificado, parametros);
        assinada = true;
    } catch (const std::exception& e) {
        // The unsigned note is still written, as it was built.
        Erro(QStringLiteral("Ocorreu um erro ao tentar assinar a NF-e."), QString::fromStdString(e.what()));
    }

    // Only a signed note is validated, and only a valid one has its key stored in CHAVECFE and in
    // ChavedeAcessoCFE.
    if (assinada) {
        try {
            NFCeAssinada::Valida(xml, parametros.PastaSchemas);
        } catch (const std::exception& e) {
            Erro(QStringLiteral("Ocorreu um erro ao gerar o arquivo XML da NFC-e."),
                 QString::fromStdString(e.what()));
            return false;
        }
        try {
            QSqlQuery q(FDataModuleConexao().Conexao());
            q.prepare(QStringLiteral("UPDATE NFE_CABECALHO SET CHAVECFE=:p1 WHERE ID=:p2"));
            q.bindValue(QStringLiteral(":p1"), chave);
            q.bindValue(QStringLiteral(":p2"), venda.Id);
            Executa(q);
            venda.ChavedeAcessoCFE = chave;
        } catch (const std::exception& e) {
            Erro(QStringLiteral("Ocorreu um erro ao gerar o arquivo XML da NFC-e."),
                 QString::fromStdString(e.what()));
            return false;
        }
    }

    const QString pasta = PastaPrograma() + QStringLiteral("Vendas/");
    // QSaveFile only replaces the file on commit, so a failed write leaves any earlier file
    // intact. The XML declaration is prepended to the serialised note.
    QSaveFile arquivo(pasta + chave + QStringLiteral("-nfe.xml"));
    if (!QDir().mkpath(pasta) || !arquivo.open(QIODevice::WriteOnly) ||
        arquivo.write("<?xml version=\"1.0\" encoding=\"UTF-8\"?>" + xml) < 0 || !arquivo.commit()) {
        Erro(QStringLiteral("Ocorreu um erro ao salvar o arquivo XML da NFC-e."), arquivo.errorString());
        return false;
    }
    // MemoXmlNfce is set only once the file is saved; the result still tells whether the note was
    // signed, so an unsigned saved note returns false.
    MemoXmlNfce = xml;
    return assinada;
}
