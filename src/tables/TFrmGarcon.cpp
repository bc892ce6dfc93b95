/*
 * Lists the waiters from TBVENDEDORES and returns the ID of the one chosen. FormShow fills
 * Garcons, then Escolhe stores the ID and closes with OK.
 */
#include "tables/TFrmGarcon.h"

#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_DECLARE_LOGGING_CATEGORY(lcMesas)

void TFrmGarcon::FormShow() {
    Garcons.clear();
    try {
        QSqlQuery q = ExecutaSql(FDataModuleConexao().ConexaoBalcao(),
                                 "Select ID,NOME,APELIDO AS VULGO FROM TBVENDEDORES  ORDER BY NOME");
        while (q.next())
            Garcons.append({q.value(0).toInt(), q.value(2).toString()});
    } catch (const std::exception& erro) {
        // A failed query is only logged and leaves the list empty.
        qCWarning(lcMesas) << "garçons:" << erro.what();
    }
    emit Alterada();
}

void TFrmGarcon::Escolhe(int i) {
    if (i < 0 || i >= Garcons.size())
        return;
    // An out-of-range index leaves IdEscolhido unchanged and the dialog open.
    IdEscolhido = Garcons[i].first;
    Fecha(mrOk);
}
