/*
 * Two pickers over a product's rows in TBOPCOES, both read by LeOpcoes. TFrmOpcoes lists every
 * option, and Escolhe takes one option's description and price and closes with OK. TFrmSabores
 * lists only the pizza flavours (MPIZZA 'SIM'), and Alterna toggles their marks. Novo accepts
 * exactly NSabores marked flavours, building the half-and-half text and the price.
 */
#include "tables/TFrmOpcoes.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/ConsultaSql.h"
#include "config/TFDataModuleConexao.h"

#include <QLoggingCategory>
#include <QSqlQuery>

Q_DECLARE_LOGGING_CATEGORY(lcMesas)

namespace {
// Columns are read by name, and descriptions are trimmed. A failed query is logged and yields an
// empty list.
QList<OpcaoProduto> LeOpcoes(const QString& sql, const QString& codigo) {
    QList<OpcaoProduto> opcoes;
    try {
        QSqlQuery q = ExecutaSql(FDataModuleConexao().ConexaoBalcao(), sql, {codigo});
        while (q.next())
            opcoes.append({q.value("DESCRICAO").toString().trimmed(), q.value("VALOR").toDouble()});
    } catch (const std::exception& erro) {
        qCWarning(lcMesas) << "opções do produto:" << erro.what();
    }
    return opcoes;
}
} // namespace

TFrmOpcoes::TFrmOpcoes(const QString& codigo, QObject* pai) : TelaDialogo(pai), Codigo(codigo) {}

void TFrmOpcoes::FormShow() {
    Opcoes = LeOpcoes("SELECT * FROM TBOPCOES WHERE CODPRODUTO=? ORDER BY DESCRICAO", Codigo);
    emit Alterada();
}

QString TFrmOpcoes::Legenda(int i) const {
    // Expects i to be a valid index of Opcoes.
    return Opcoes[i].descricao + " (" + FormatFloat("#,##0.00", Opcoes[i].valor) + ")";
}

void TFrmOpcoes::Escolhe(int i) {
    // An option with an empty description cannot be chosen.
    if (i < 0 || i >= Opcoes.size() || Opcoes[i].descricao.isEmpty())
        return;
    Preco = Opcoes[i].valor;
    Texto = Opcoes[i].descricao;
    Fecha(mrOk);
}

TFrmSabores::TFrmSabores(const QString& codigo, int nSabores, bool maiorPreco, QObject* pai)
    : TelaDialogo(pai), Codigo(codigo),
      Caption("Selecione " + QString::number(nSabores) + " opções obrigatórias"), NSabores(nSabores),
      MaiorPreco(maiorPreco) {}

void TFrmSabores::FormShow() {
    Sabores =
        LeOpcoes("SELECT * FROM TBOPCOES WHERE CODPRODUTO=? AND MPIZZA='SIM' ORDER BY DESCRICAO", Codigo);
    emit Alterada();
}

void TFrmSabores::Alterna(int i) {
    if (i < 0 || i >= Sabores.size())
        return;
    // Marks live in Sabores itself, so reloading with FormShow drops them.
    Sabores[i].marcada = !Sabores[i].marcada;
    emit Alterada();
}

void TFrmSabores::Novo() {
    QString texto;
    double maior = 0, soma = 0;
    int escolhidos = 0;
    for (const OpcaoProduto& s : Sabores) {
        if (!s.marcada)
            continue;
        ++escolhidos;
        // Builds the text in list order. A then B gives "Meia A / Meia B", and a third flavour C
        // gives "Meia Meia A / Meia B / Meia C".
        texto = escolhidos == 1 ? s.descricao : "Meia " + texto + " / Meia " + s.descricao;
        if (s.valor > maior)
            maior = s.valor;
        soma += s.valor;
    }
    // A wrong count does not just warn: it closes the dialog with Cancel, leaving Texto and Preco
    // unset.
    if (escolhidos < NSabores) {
        MensagemAviso("É necessário ter " + QString::number(NSabores) + " sabores selecionados",
                      "Aviso do sitema");
        Fecha(mrCancel);
        return;
    }
    if (escolhidos > NSabores) {
        MensagemAviso("É permitido apenas " + QString::number(NSabores) +
                          " sabores, ajuste para poder continuar",
                      "Aviso do sitema");
        Fecha(mrCancel);
        return;
    }
    Texto = texto;
    // Flavours priced 30 and 40 give 40 with MaiorPreco, or their average of 35 without it.
    Preco = MaiorPreco ? maior : soma / escolhidos;
    Fecha(mrOk);
}
