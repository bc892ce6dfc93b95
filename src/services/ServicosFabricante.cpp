/*
 * Wraps the maker's web service for the checkout: refreshing the SEFAZ address list, reading a
 * state's contingency notice, and fetching the cloud credentials and the schema version, each
 * through Busca. Every failure becomes false or an empty optional, with a log line, instead of an
 * exception escaping. LigaAtualizacaoSchemas plugs two of these answers into the data module's
 * ServicoFabricante.
 */
#include "services/ServicosFabricante.h"

#include "app/Contexto.h"
#include "config/TFDataModule.h"
#include "config/TFDataModuleConexao.h"
#include "fiscal/SefazNFCe.h"
#include "platform/nfe/ClienteSefaz.h"

#include <QFile>
#include <QLoggingCategory>
#include <QRegularExpression>
#include <QSettings>
#include <QSqlError>
#include <QSqlQuery>
#include <cstdio>

Q_LOGGING_CATEGORY(logServicos, "pdv.servicos.caixa")

namespace ServicosFabricante {

namespace {

// Runs ConfiguraBuscaFiscal on every call before handing out the data module's client, so each
// function here configures the client before its request.
TTBuscaFiscal& Busca() {
    TFDataModule& dm = FDataModule();
    dm.ConfiguraBuscaFiscal();
    return dm.TBuscaFiscal1;
}

} // namespace

bool ListaEnderecosValida(const QString& arquivo, QString* motivo) {
    const auto recusa = [&](const QString& texto) {
        if (motivo)
            *motivo = texto;
        return false;
    };
    QSettings lista(arquivo, QSettings::IniFormat);
    if (lista.status() != QSettings::NoError)
        return recusa(QStringLiteral("o arquivo não é uma lista de endereços"));
    // Only groups named like SP_1 or SP_2 (two capital letters, then 1 or 2) are checked; any
    // other group is ignored and does not count.
    static const QRegularExpression secao(QStringLiteral("^([A-Z]{2})_([12])$"));
    int secoes = 0;
    for (const QString& grupo : lista.childGroups()) {
        const QRegularExpressionMatch m = secao.match(grupo);
        if (!m.hasMatch())
            continue;
        try {
            // Each section is parsed with Sefaz::LeEnderecos, and the first section it rejects
            // rejects the whole file with its message.
            Sefaz::LeEnderecos(arquivo, {}, m.captured(1), m.captured(2).toInt());
        } catch (const std::exception& e) {
            return recusa(QString::fromUtf8(e.what()));
        }
        ++secoes;
    }
    return secoes > 0 ? true : recusa(QStringLiteral("nenhum estado na lista"));
}

bool AtualizaURLsSefaz() {
    TTBuscaFiscal& busca = Busca();
    if (!busca.Configurado())
        return false;
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (!q.exec(QStringLiteral("SELECT URLVERSAO FROM NFCE_CONFIGURACAO"))) {
        qCWarning(logServicos).noquote() << "URLVERSAO não lida:" << q.lastError().text();
        return false;
    }
    // An empty table reads as no version, so any announced version differs from it.
    const QString atual = q.next() ? q.value(0).toString().trimmed() : QString();
    q.finish();
    const TRetornoVersaoURLs& versao = busca.ADMConsultaVersaoURLSefaz();
    if (versao.codigo != 200 || versao.Versao.isEmpty() || versao.Versao == atual)
        return false;

    const QString destino = SefazNFCe::ArquivoEnderecosLocal();
    // The download goes to a side file, which is removed first so that no leftover is taken for
    // it; the installed list is touched only by the rename.
    const QString novo = destino + QStringLiteral(".novo");
    QFile::remove(novo);
    const TRetornoPadrao& baixa = busca.ADMBaixarURLsSefaz(novo);
    QString motivo;
    if (baixa.Codigo != 200) {
        // A failed download reports the service's error, or its message when there is no error
        // text.
        motivo = baixa.Erro.isEmpty() ? baixa.Mensagem : baixa.Erro;
    } else if (ListaEnderecosValida(novo, &motivo)) {
        if (std::rename(QFile::encodeName(novo).constData(), QFile::encodeName(destino).constData()) != 0)
            motivo = QStringLiteral("não foi possível substituir %1").arg(destino);
    }
    if (!motivo.isEmpty()) {
        QFile::remove(novo);
        qCWarning(logServicos).noquote()
            << "Lista de web services SEFAZ" << versao.Versao << "não instalada:" << motivo;
        return false;
    }
    // The version is written only after the rename. A failure to write it is logged and the
    // function still returns true, so the next opening downloads the same version again.
    QSqlQuery u(FDataModuleConexao().Conexao());
    u.prepare(QStringLiteral("UPDATE NFCE_CONFIGURACAO SET URLVERSAO=:p1"));
    u.bindValue(QStringLiteral(":p1"), versao.Versao);
    if (!u.exec())
        qCWarning(logServicos).noquote() << "URLVERSAO não gravada:" << u.lastError().text();
    qCInfo(logServicos).noquote() << "Lista de web services SEFAZ atualizada para a versão" << versao.Versao;
    return true;
}

bool ContingenciaAnunciada(const QString& uf) {
    TTBuscaFiscal& busca = Busca();
    if (!busca.Configurado() || uf.trimmed().isEmpty())
        return false;
    const TContingencia& c = busca.ADMContingencia(uf);
    return c.Codigo == 200 && c.Contingencia == QLatin1String("SIM");
}

std::optional<CredenciaisNuvem> ConsultaCredenciaisNuvem() {
    TTBuscaFiscal& busca = Busca();
    const QString codigo = TFDataModule::CodigoCliente();
    // Without a configured service or a client code, no request is made.
    if (!busca.Configurado() || codigo.isEmpty())
        return std::nullopt;
    const TRetornoDropBox& r = busca.ADMTokenDropBox(codigo);
    if (r.Codigo != 200 || r.ClientID.isEmpty()) {
        qCWarning(logServicos).noquote() << "Credenciais da nuvem não obtidas:" << r.Codigo << r.Erro;
        return std::nullopt;
    }
    return CredenciaisNuvem{r.ClientID, r.ClientSecret, r.Token};
}

std::optional<QString> ConsultaVersaoXSD(const QString& tipo) {
    try {
        const TRetornoXSD& r = Busca().ConsultaXSD(tipo);
        // Besides code 200 and a version, the answer must name the type that was asked for.
        if (r.Codigo == 200 && r.Tipo == tipo && !r.Versao.isEmpty())
            return r.Versao;
    } catch (const std::exception& e) {
        qCWarning(logServicos).noquote() << "Versão dos schemas" << tipo << "não consultada:" << e.what();
    }
    return std::nullopt;
}

void LigaAtualizacaoSchemas() {
    ServicoSchemas& servico = FDataModule().ServicoFabricante;
    // Adapts the optional answers to the structs the schema update reads: code 200 with the values
    // on success, a default-constructed value otherwise. The secret and token go as UTF-8 bytes
    // into the global ::CredenciaisNuvem, a type other than this namespace's.
    servico.ConsultaXSD = [](const QString& tipo) {
        const std::optional<QString> versao = ConsultaVersaoXSD(tipo);
        return versao ? VersaoSchemas{200, *versao} : VersaoSchemas{};
    };
    servico.TokenDropBox = [] {
        const std::optional<CredenciaisNuvem> c = ConsultaCredenciaisNuvem();
        return c ? ::CredenciaisNuvem{200, c->ClientID, c->ClientSecret.toUtf8(), c->AccessToken.toUtf8()}
                 : ::CredenciaisNuvem{};
    };
}

} // namespace ServicosFabricante
