#pragma once

#include "Util/Tela.h"
#include "reports/GradeDados.h"

#include <QDate>
#include <QStandardItemModel>

class TQvFast;

// "Consulta Movimentos Fechados": the closed cash sessions opened between two
// dates, newest first, their printed list and the reprint of a closing report.
class TFrmMovimento : public Tela {
    Q_OBJECT
    Q_PROPERTY(QDate DataInicial MEMBER DataInicial NOTIFY Alterada)
    Q_PROPERTY(QDate DataFinal MEMBER DataFinal NOTIFY Alterada)
    Q_PROPERTY(int LinhaSelecionada MEMBER LinhaSelecionada NOTIFY Alterada)
public:
    static constexpr const char* Caption = "Consulta Movimentos Fechados";
    static constexpr const char* Titulo = "RELATÓRIO DE MOVIMENTOS FECHADOS";

    // The printed list's header variables and logo file.
    struct CabecalhoRelatorio {
        QString Empresa, Cnpj, DataExtenso, Usuario, Logotipo;
    };
    // Prepares the list's report on `grade` from the template `arquivo`: header, the
    // nine columns with the money ones totalled, frames, grand total, white background.
    static void PreparaRelatorio(TQvFast& qv, const QString& arquivo, GradeDados& grade,
                                 const CabecalhoRelatorio& cabecalho);

    explicit TFrmMovimento(QObject* pai = nullptr);

    // Both dates today, then the list.
    void FormShow();
    // The refresh button.
    void Atualiza();
    // "Imprimir": the list as a report in the preview.
    void Imprimir();
    // "Reimprimir Fechamento": the closing report of the selected session again.
    void ReimprimirFechamento();
    void Cancela() { Fecha(mrCancel); }
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

    QDate DataInicial, DataFinal;
    int LinhaSelecionada = -1;
    // ID, OPERADOR, DATA, STATUS, HORAABERT, HORAFECH, DATAFEC, SUPRIMENTO,
    // SANGRIA, VENDA, VALORINFORMADO, DIF, under the fields' titles; the grid
    // (Grade) finds a field's column.
    QStandardItemModel Movimentos;
    // The grid over Movimentos, with the fields' titles and types.
    const GradeDados& Grade() const { return m_grade; }

private:
    QVariant Campo(int linha, const QString& campo) const;

    GradeDados m_grade;
};
