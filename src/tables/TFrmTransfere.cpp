/*
 * Runs the table-transfer dialog's confirmation. It reads the origin and destination table numbers
 * and checks them with OperacoesMesa. It then moves either the whole table or only the selected
 * lines, depending on the TRANSFCOMPLETO parameter. After the transfer succeeds it notifies the
 * turnstile module. Any exception is shown as a warning, and the dialog stays open unless the
 * transfer itself went through.
 */
#include "tables/TFrmTransfere.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "config/TParametrosSistema.h"
#include "tables/OperacoesMesa.h"
#include "tables/QvCatraca.h"

// The origin arrives as a number but is kept as text in DaMesa, so it can be bound to the same
// kind of property as ParaMesa. The selection list is moved in, not copied.
TFrmTransfere::TFrmTransfere(int origem, QList<int> selecionadas, QObject* pai)
    : TelaDialogo(pai), DaMesa(QString::number(origem)), Selecionadas(std::move(selecionadas)) {}

// Both numbers are parsed before any check, so an unreadable entry in either field raises an error
// before ConfereDestino runs.
void TFrmTransfere::Concluir() {
    try {
        const int origem = OperacoesMesa::LeNumeroMesa(DaMesa);
        const int destino = OperacoesMesa::LeNumeroMesa(ParaMesa);
        OperacoesMesa::ConfereDestino(origem, destino);
        // Any value other than exactly "NAO" means a complete transfer, including an empty or
        // unset parameter.
        const bool completa = ParametrosSistema().TRANSFCOMPLETO != "NAO";
        // A partial transfer with nothing selected is refused before the database is touched. A
        // complete transfer ignores the selection.
        if (!completa && Selecionadas.isEmpty())
            throw ErroMesa("Selecione Pelo Menos um Item Para Ser Transferido...");
        // An empty list is what Transfere receives for a complete transfer, so the selection is
        // never passed when the whole table moves.
        OperacoesMesa::Transfere(FDataModuleConexao().ConexaoBalcao(), origem, destino,
                                 completa ? QList<int>{} : Selecionadas);
        // Transferiu is set before the turnstile call, so it reports the move even if that
        // notification fails.
        Transferiu = true;
        // The turnstile notification has its own try block. Its failure only warns and still lets
        // the dialog close with mrOk, because the tables have already moved.
        try {
            Catraca::MesaTransferida(FDataModuleConexao().ConexaoBalcao(), origem, destino);
        } catch (const std::exception& erro) {
            MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
        }
        Fecha(mrOk);
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
}
