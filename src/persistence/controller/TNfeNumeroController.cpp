#include "persistence/controller/TNfeNumeroController.h"

#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"
#include "persistence/Transacao.h"

std::unique_ptr<TNfeNumeroVO> TNfeNumeroController::ConsultaObjeto(const Filtro&) {
    if (TVornORM::SelectMax("NFE_NUMERO") <= 0) {
        TNfeNumeroVO numero;
        numero.Serie = "001";
        numero.Numero = 1;
        numero.IdEmpresa = 1;
        const int chave = TVornORM::Inserir(numero);
        return TVornORM::ConsultarObjeto<TNfeNumeroVO>(Filtro::Igual("ID", chave), true);
    }
    // The update locks the row until the commit, so concurrent draws wait for each other.
    Transacao transacao(FDataModuleConexao().Conexao());
    const QString primeira = "ID = (SELECT MIN(ID) FROM NFE_NUMERO)";
    if (!TVornORM::ComandoSQL("UPDATE NFE_NUMERO SET NUMERO = COALESCE(NUMERO, 0) + 1 WHERE " + primeira))
        throw ErroBanco("Não foi possível reservar o número do documento");
    auto numero = TVornORM::ConsultarObjeto<TNfeNumeroVO>(Filtro(primeira), true);
    transacao.Confirma();
    return numero;
}
