#include "checkout/dialogos/ApoioDialogos.h"

#include "Util/Biblioteca.h"
#include "app/Contexto.h"
#include "config/BancoFirebird.h"
#include "config/TFDataModuleConexao.h"

#include <QSqlError>
#include <QStringList>
#include <algorithm>

QSqlQuery ExecutaConsulta(QSqlDatabase banco, const QString& sql, const QVariantList& valores) {
    QSqlQuery consulta(banco);
    consulta.setForwardOnly(true);
    if (!consulta.prepare(sql))
        throw ErroBanco(consulta.lastError().text().toStdString());
    for (const QVariant& valor : valores)
        consulta.addBindValue(valor);
    if (!consulta.exec())
        throw ErroBanco(consulta.lastError().text().toStdString());
    return consulta;
}

void MostraErro(const std::exception& erro) {
    MensagemAviso(QString::fromUtf8(erro.what()), "Aviso do sistema", true);
}

namespace {

bool SoDigitos(const QString& texto) {
    return !texto.isEmpty() &&
           std::all_of(texto.begin(), texto.end(), [](QChar c) { return c >= u'0' && c <= u'9'; });
}

} // namespace

std::optional<QList<int>> LeNumerosDAV(const QString& texto) {
    QList<int> numeros;
    for (const QString& parte : texto.split('|')) {
        const QString numero = parte.trimmed();
        bool ok = false;
        const int valor = SoDigitos(numero) ? numero.toInt(&ok) : 0;
        if (!ok || valor <= 0)
            return std::nullopt;
        numeros << valor;
    }
    return numeros;
}

QString TextoNumerosDAV(const QList<int>& numeros) {
    QStringList partes;
    for (int numero : numeros)
        partes << QString::number(numero);
    return partes.join('|');
}

bool CpfCnpjValido(const QString& texto) {
    if (!SoDigitos(texto))
        return false;
    if (texto.size() == 11)
        return ValidaCPF(texto);
    return texto.size() == 14 && ValidaCNPJ(texto);
}

QList<QVariantMap> PreVendasPendentes(const QDate& inicio, const QDate& fim) {
    QSqlQuery consulta = ExecutaConsulta(
        FDataModuleConexao().ConexaoBalcao(),
        "SELECT P.DATA_PV,P.ID,P.NOME_DESTINATARIO,P.VALOR,P.DESCONTO,P.ACRESCIMO,P.FPGTO,F.DESCRICAO "
        "FROM PRE_VENDA_CABECALHO AS P INNER JOIN TBFORMAPGTO AS F ON F.ID=P.FPGTO "
        "WHERE SITUACAO='P' AND P.DATA_PV>=? AND P.DATA_PV<=? ORDER BY P.DATA_PV,P.ID DESC",
        {inicio, fim});
    QList<QVariantMap> linhas;
    while (consulta.next()) {
        const Currency valor = Currency(consulta.value("VALOR").toDouble()) -
                               Currency(consulta.value("DESCONTO").toDouble()) +
                               Currency(consulta.value("ACRESCIMO").toDouble());
        linhas << QVariantMap{{"DATA", consulta.value("DATA_PV").toDate()},
                              {"DAV", consulta.value("ID").toInt()},
                              {"CLIENTE", consulta.value("NOME_DESTINATARIO").toString()},
                              {"FPGTO", QVariant()},
                              {"DESCFORMA", consulta.value("DESCRICAO").toString()},
                              {"VALOR", valor.ToDouble()},
                              {"TPFORMA", consulta.value("FPGTO").toString()},
                              {"SEL", "N"}};
    }
    return linhas;
}
