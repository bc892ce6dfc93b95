/*
 * Adds touch controls on top of the keyboard order screen: group tiles, product tiles for the
 * chosen group and a numeric pad that edits EditQuantidade. FormShow runs the base show, loads the
 * groups and selects the first. TocaProduto either makes the product the second half of the
 * current line, or passes it through the base flow: EntraCodigo, then SaiQuantidade, then
 * AdicionaItem. After each touch the pad returns to "1".
 */
#include "tables/TFrmTouch.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"

#include <QDebug>
#include <QSqlQuery>

TFrmTouch::TFrmTouch(int mesa, QObject* pai) : TFrmAdicionaItem(mesa, true, pai) {
    // The pad starts at a quantity of 1.
    EditQuantidade = "1";
}

void TFrmTouch::FormShow() {
    // The base show runs first, then the groups are loaded.
    TFrmAdicionaItem::FormShow();
    Grupos.clear();
    try {
        QSqlQuery q =
            ExecutaSql(FDataModuleConexao().ConexaoBalcao(),
                       "SELECT ID,DESCRICAO,IMAGEM FROM TBGRUPOS WHERE ENVIA<>'SIM' ORDER BY DESCRICAO");
        while (q.next())
            Grupos.append({q.value(0).toInt(), q.value(1).toString().trimmed(), q.value(2).toByteArray()});
    } catch (const std::exception& erro) {
        qWarning() << "grupos do pedido:" << erro.what();
    }
    // The first group is selected, or none when the list is empty.
    EscolheGrupo(Grupos.isEmpty() ? -1 : 0);
}

void TFrmTouch::EscolheGrupo(int indice) {
    Produtos.clear();
    // An out-of-range index clears the selection and leaves the product list empty.
    GrupoAtual = indice >= 0 && indice < Grupos.size() ? indice : -1;
    if (GrupoAtual >= 0) {
        try {
            QSqlQuery q = ExecutaSql(FDataModuleConexao().ConexaoBalcao(),
                                     "SELECT CODIGO,DESCRICAO,VENDA FROM TBPRODUTO WHERE GRUPO=? AND "
                                     "COALESCE(EXCLU,'0')<>'1' ORDER BY DESCRICAO",
                                     {Grupos[GrupoAtual].id});
            while (q.next())
                Produtos.append({q.value(0).toString().trimmed(), q.value(1).toString().trimmed(),
                                 q.value(2).toDouble()});
        } catch (const std::exception& erro) {
            qWarning() << "produtos do grupo:" << erro.what();
        }
    }
    emit Alterada();
}

QString TFrmTouch::LegendaProduto(int indice) const {
    // The index must be valid, since at() does not accept one outside Produtos.
    const ProdutoTile& p = Produtos.at(indice);
    return p.descricao + "\n" + FormatFloat("#,##0.00", p.preco);
}

bool TFrmTouch::TocaProduto(int indice) {
    if (Bloqueada || indice < 0 || indice >= Produtos.size())
        return false;
    double quantidade = 0;
    try {
        // Text that cannot be read as a number counts as 0 and is rejected below.
        quantidade = LeNumero(EditQuantidade);
    } catch (const ErroConversao&) {
    }
    if (quantidade < 0.01) {
        MensagemAviso("Informe a quantidade no teclado numérico (no mínimo 0,01).", "Aviso do sistema", true);
        EditQuantidade = "1";
        emit Alterada();
        return false;
    }
    bool lancou = false;
    // Half pizza applies only when a current line exists. The check box is cleared after one use,
    // whether or not it worked.
    if (ChkMeiaPizza && LinhaAtual >= 0 && LinhaAtual < Linhas.rowCount()) {
        lancou = MeiaPizza(LinhaAtual, Produtos[indice].codigo);
        ChkMeiaPizza = false;
    } else {
        // The quantity is formatted before EntraCodigo runs and written back after it, so
        // SaiQuantidade and AdicionaItem see the pad's value.
        const QString quantidadeTexto = FormatFloat("#,###0.000", quantidade);
        editCodigo = Produtos[indice].codigo;
        if (EntraCodigo()) {
            EditQuantidade = quantidadeTexto;
            SaiQuantidade();
            lancou = AdicionaItem();
        }
    }
    EditQuantidade = "1";
    // The code is kept only when a line was added.
    if (!lancou)
        editCodigo.clear();
    emit Alterada();
    return lancou;
}

void TFrmTouch::TeclaNumerica(const QString& tecla) {
    // "C" clears the pad and "<" drops the last character. A comma is added only once, as "0," on
    // an empty pad. Digits stop at 9 characters, and a lone "0" is replaced, so "0" then "5" gives
    // "5".
    if (tecla == "C")
        EditQuantidade.clear();
    else if (tecla == "<")
        EditQuantidade.chop(1);
    else if (tecla == ",")
        EditQuantidade +=
            EditQuantidade.contains(',') ? QString() : QString(EditQuantidade.isEmpty() ? "0," : ",");
    else if (tecla.size() == 1 && tecla[0].isDigit() && EditQuantidade.size() < 9)
        EditQuantidade = (EditQuantidade == "0" ? QString() : EditQuantidade) + tecla;
    emit Alterada();
}
