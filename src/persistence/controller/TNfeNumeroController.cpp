#include "persistence/controller/TNfeNumeroController.h"

#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QSqlError>

std::unique_ptr<TNfeNumeroVO> TNfeNumeroController::ConsultaObjeto(const Filtro&) {
    if (TVornORM::SelectMax("NFE_NUMERO") <= 0) {
        TNfeNumeroVO numero;
        numero.Serie = "001";
        numero.Numero = 1;
        numero.IdEmpresa = 1;
        const int chave = TVornORM::Inserir(numero);
        return TVornORM::ConsultarObjeto<TNfeNumeroVO>(Filtro::Igual("ID", chave), true);
    }
    QSqlQuery q(FDataModuleConexao().Conexao());
    if (!q.exec("UPDATE NFE_NUMERO SET NUMERO = COALESCE(NUMERO, 0) + 1 "
                "WHERE ID = (SELECT MIN(ID) FROM NFE_NUMERO) RETURNING ID") ||
        !q.next())
        throw ErroBanco(
            ("Não foi possível reservar o número do documento: " + q.lastError().text()).toStdString());
    return TVornORM::ConsultarObjeto<TNfeNumeroVO>(Filtro::Igual("ID", q.value(0)), true);
}
