// Time of one refresh of the table map (it runs every 3 s on every station): a map of
// 213 tables (a 1920 × 1080 screen) of which 60 are open with 20 lines each, on the
// demo's embedded back office and on a back office served by a Firebird server over
// loopback.
#include "Comum.h"
#include "ServidorFirebirdLocal.h"
#include "config/ArquivoIni.h"
#include "tables/TFrmMesas.h"

#include <QFile>

namespace {

// Opens 60 tables, 100 to 159, with 20 identical lines each (1 200 rows) in one transaction.
// Tables whose number is a multiple of 10 (100, 110 … 150, six in all) get BLOQUEADO 'SIM', and
// the rest get 'NAO'.
void MesasAbertas(QSqlDatabase banco) {
    QSqlQuery q(banco);
    q.prepare(
        "INSERT INTO TBCOMANDA_DETALHE (MESA, DATA, HORA, ITEM, ID_COMANDA, TIPO_COMANDA, COMANDA, "
        "ID_VENDEDOR, "
        "CODIGO_INTERNO, GTIN, PRODUTO, UNIDADE, ECF_ICMS_ST, CODGRUPO, QTDE, VALOR, TOTAL, ACRESCIMO, "
        "STATUS, "
        "CANCELADO, SEL, MEIAPIZZA, IDPIZZA, PROMO, NOME, BLOQUEADO) VALUES (?, CURRENT_DATE, '20:00:00', 0, "
        "0, "
        "'MESA', 0, 3, '201', '201', 'X-BURGUER', 'UN', 'NN', 2, 1, 24.9, 24.9, 0, 'A', 'N', 'S', 'NAO', 0, "
        "'N', '', ?)");
    banco.transaction();
    for (int mesa = 100; mesa < 160; ++mesa)
        for (int linha = 0; linha < 20; ++linha) {
            q.bindValue(0, mesa);
            q.bindValue(1, mesa % 10 == 0 ? "SIM" : "NAO");
            if (!q.exec())
                qFatal("%s", qPrintable(q.lastError().text()));
        }
    banco.commit();
}

// Writes the open tables on whatever back-office connection is current. It then builds the map for
// 1920 × 1080 and stops its timer, so only the timed Atualiza calls refresh it.
void MedeAtualizacao(benchmark::State& estado) {
    MesasAbertas(FDataModuleConexao().ConexaoBalcao());
    TFrmMesas mapa;
    mapa.Constroi(1920, 1080);
    mapa.Temporizador.stop();
    bench::MedePassos(estado, [&] { mapa.Atualiza(); });
    // After the runs, the occupied and blocked counts together must cover the 60 opened tables.
    if (mapa.Ocupadas + mapa.Bloqueadas < 60)
        estado.SkipWithError("o mapa não mostrou as 60 mesas abertas");
}

// The embedded back office of the demo. `loja` must stay alive while MedeAtualizacao runs, so it
// is a local here.
void BM_AtualizaMapaEmbarcado(benchmark::State& estado) {
    bench::LojaDemo loja;
    MedeAtualizacao(estado);
}
BENCHMARK(BM_AtualizaMapaEmbarcado)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

void BM_AtualizaMapaServidor(benchmark::State& estado) {
    if (const QString motivo = ServidorFirebirdLocal::Indisponivel(); !motivo.isEmpty()) {
        estado.SkipWithError(motivo.toStdString().c_str());
        return;
    }
    ServidorFirebirdLocal servidor;
    if (!servidor.Inicia(60)) {
        estado.SkipWithError("o servidor Firebird não subiu");
        return;
    }
    const QString local = servidor.Local("TALVORA.FDB");
    // The server database gets only the back-office scripts. Its open tables come from
    // MesasAbertas.
    BancoFirebird::CriaBancoComScripts(LocalBanco::DeTexto(local), servidor.Senha, {":/db/backoffice"});
    bench::LojaDemo loja;
    ArquivoIni::Grava(loja.Pasta() + "Conexao.ini", "BancoDados", "Senha", servidor.Senha);
    // Points the back-office connection at the server database and reopens it before measuring.
    QFile conn(loja.Pasta() + "Firebird_Balcao_conn.txt");
    conn.open(QIODevice::WriteOnly | QIODevice::Truncate);
    conn.write(("DriverName=Firebird\nHostName=localhost\nDatabase=" + local + "\n").toUtf8());
    conn.close();
    FDataModuleConexao().ConectarBalcao("Firebird");
    MedeAtualizacao(estado);
}
BENCHMARK(BM_AtualizaMapaServidor)->Unit(benchmark::kMillisecond)->UseManualTime()->Iterations(50);

} // namespace

int main(int argc, char** argv) {
    return bench::Principal(argc, argv);
}
