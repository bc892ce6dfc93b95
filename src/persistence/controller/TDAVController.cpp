/*
 * Inserts and updates DAV headers together with their details, each call inside one transaction.
 * Every row gets its LOGSS mark through Marca just before it is written.
 */
#include "persistence/controller/TDAVController.h"

#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/Transacao.h"

#include <QCryptographicHash>

QString TDAVController::Md5(const QString& texto) {
    return QString::fromLatin1(QCryptographicHash::hash(texto.toUtf8(), QCryptographicHash::Md5).toHex());
}

int TDAVController::Insere(TDavCabecalhoVO& dav) {
    Transacao transacao(FDataModuleConexao().Conexao());
    // The number is derived from the key, so the header is inserted first and then numbered,
    // marked and updated. For example, key 42 gives NumeroDav 0000000042.
    const int chave = TVornORM::Inserir(dav);
    dav.Id = chave;
    dav.NumeroDav = QString::number(chave).rightJustified(10, '0');
    // Marked only after Id and NumeroDav are set, because the mark is taken over the JSON that
    // holds them.
    Marca(dav);
    TVornORM::Alterar(dav);
    for (const auto& detalhe : dav.ListaDavDetalheVO) {
        detalhe->IdDavCabecalho = chave;
        detalhe->NumeroDav = dav.NumeroDav;
        // Each detail is marked after it takes the header's key and number, and before its own
        // insert.
        Marca(*detalhe);
        detalhe->Id = TVornORM::Inserir(*detalhe);
    }
    transacao.Confirma();
    // Runs after the commit; Insere answers only the key.
    Consulta(Filtro::Igual("ID", chave), "0", false);
    return chave;
}

bool TDAVController::Altera(TDavCabecalhoVO& dav) {
    Transacao transacao(FDataModuleConexao().Conexao());
    // The header and every detail are marked again before their update, so each mark covers the
    // current contents.
    Marca(dav);
    TVornORM::Alterar(dav);
    for (const auto& detalhe : dav.ListaDavDetalheVO) {
        Marca(*detalhe);
        TVornORM::Alterar(*detalhe);
    }
    transacao.Confirma();
    return true;
}

DescritorController TDAVController::Descritor() {
    namespace P = ParametroController;
    DescritorController d = Comuns(Leitura | Exclusao);
    d.metodos["Insere"] = [](const QVariantList& p) {
        // Insere fills in the keys of the passed object, but the reply carries no value.
        Insere(P::Como<TDavCabecalhoVO>(p, 0));
        return RetornoController{};
    };
    d.metodos["Altera"] = [](const QVariantList& p) {
        return RetornoController{nullptr, nullptr, Altera(P::Como<TDavCabecalhoVO>(p, 0))};
    };
    return d;
}
