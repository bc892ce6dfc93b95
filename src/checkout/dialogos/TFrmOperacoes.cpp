/*
 * Runs the sale screen's operations menu: F1 opens the pre-sale list and F2 the batch loader, each
 * as a modal dialog through GetInteracao. Whichever one runs copies its result into DAVs (and, for
 * a batch, PreVendasAgrupadas) and then closes this menu. The menu closes with mrOk only when DAVs
 * ended up non-empty.
 */
#include "checkout/dialogos/TFrmOperacoes.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"
#include "checkout/dialogos/ApoioDialogos.h"
#include "checkout/dialogos/TFrmCarregaVendas.h"
#include "checkout/dialogos/TFrmF3Dav.h"

// Built once on the first call and shared by every caller afterwards.
const QList<TFrmOperacoes::Entrada>& TFrmOperacoes::Entradas() {
    static const QList<Entrada> entradas{{Qt::Key_F1, "F1 - Carregar pré-venda"},
                                         {Qt::Key_F2, "F2 - Carregar Davs em lote"}};
    return entradas;
}

TFrmOperacoes::TFrmOperacoes(QObject* pai) : TelaDialogo(pai) {}

void TFrmOperacoes::CarregarPreVenda() {
    TFrmF3Dav lista;
    lista.FormShow();
    if (GetInteracao().AbreTelaModal(lista) == mrOk)
        DAVs = lista.DAV;
    // The close result follows DAVs, not the list's result: a cancelled list with DAVs still empty
    // closes the menu with mrCancel.
    Fecha(DAVs.isEmpty() ? mrCancel : mrOk);
}

void TFrmOperacoes::CarregarDavsEmLote() {
    TFrmCarregaVendas lote;
    lote.FormShow();
    if (GetInteracao().AbreTelaModal(lote) == mrOk) {
        PreVendasAgrupadas = lote.PreVendasAgrupadas;
        DAVs = TextoNumerosDAV(PreVendasAgrupadas);
    }
    Fecha(DAVs.isEmpty() ? mrCancel : mrOk);
}

bool TFrmOperacoes::TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) {
    switch (tecla) {
    case Qt::Key_F1:
        CarregarPreVenda();
        return true;
    case Qt::Key_F2:
        CarregarDavsEmLote();
        return true;
    default:
        return TelaDialogo::TeclaPressionada(tecla, modificadores);
    }
}
