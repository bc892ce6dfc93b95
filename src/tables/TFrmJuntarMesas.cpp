/*
 * Joins tables by handing a list of table numbers and a destination to OperacoesMesa::JuntaMesas.
 * In map mode, MesasEnter collects one number per Enter, and Juntar appends the collected numbers
 * to whatever text is still typed. After a successful join, Juntou and Destino are set for the
 * caller, every moved table is reported to Catraca, and the dialog closes with OK.
 */
#include "tables/TFrmJuntarMesas.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/TFDataModuleConexao.h"
#include "tables/OperacoesMesa.h"
#include "tables/QvCatraca.h"

TFrmJuntarMesas::TFrmJuntarMesas(Modo m, QObject* pai) : TelaDialogo(pai), modo(m) {
    Legenda = Caption;
    Rotulo = "Informe as Mesas Separadas por '/'";
    // In map mode the caption and the label are both replaced by the comandas prompt.
    if (modo == Modo::Mapa)
        Legenda = Rotulo = "Informe o Número das Comandas...";
}

void TFrmJuntarMesas::MesasEnter() {
    if (modo != Modo::Mapa || Mesas.trimmed().isEmpty())
        return;
    try {
        const int mesa = OperacoesMesa::LeNumeroMesa(Mesas);
        // Only the first collected number fills ParaMesa. Later Enters leave the destination
        // alone.
        if (Coletadas.isEmpty())
            ParaMesa = QString::number(mesa);
        Coletadas << mesa;
        Mesas.clear();
    } catch (const ErroMesa& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
    emit Alterada();
}

void TFrmJuntarMesas::Juntar() {
    QString texto = Mesas;
    // The typed text and the collected numbers are joined with '/'. For example, an empty Mesas
    // with Coletadas {5, 7} gives "5/7", and "3" with {5} gives "3/5".
    if (modo == Modo::Mapa)
        for (int mesa : Coletadas)
            texto += (texto.isEmpty() ? "" : "/") + QString::number(mesa);
    try {
        QList<int> lista;
        for (const QString& parte : texto.split('/', Qt::SkipEmptyParts))
            lista << OperacoesMesa::LeNumeroMesa(parte);
        // Only an empty list is rejected here. Each part is validated by LeNumeroMesa, which
        // throws on bad input.
        if (lista.isEmpty())
            throw ErroMesa("Favor Informar mais que 1 (Uma) Mesa separado por \"/\" para efetuar a Junção");
        const int destino = OperacoesMesa::LeNumeroMesa(ParaMesa);
        OperacoesMesa::JuntaMesas(FDataModuleConexao().ConexaoBalcao(), lista, destino);
        Juntou = true;
        Destino = destino;
        // Once JuntaMesas has succeeded, a Catraca failure is reported but does not stop the
        // dialog from closing with OK. The destination itself is skipped.
        try {
            for (int mesa : lista)
                if (mesa != destino)
                    Catraca::MesaTransferida(FDataModuleConexao().ConexaoBalcao(), mesa, destino);
        } catch (const std::exception& erro) {
            MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
        }
        Fecha(mrOk);
    } catch (const std::exception& erro) {
        MensagemAviso(QString::fromStdString(erro.what()), "Aviso do sistema", true);
    }
}
