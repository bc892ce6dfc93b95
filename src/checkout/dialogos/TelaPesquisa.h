#pragma once

#include "Util/TelaDialogo.h"
#include "checkout/dialogos/GradePesquisa.h"

#include <functional>

class QSqlQuery;

// A search dialog: the search box (upper case), the grid of what was found and
// its current row. F2 searches again, Up and Down go to the grid.
class TelaPesquisa : public TelaConfirmacao {
    Q_OBJECT
    Q_PROPERTY(QString EditLocaliza READ EditLocaliza WRITE DefineLocaliza NOTIFY Alterada)
    Q_PROPERTY(int LinhaAtual READ LinhaAtual WRITE DefineLinhaAtual NOTIFY Alterada)
public:
    GradePesquisa Grade;

    QString EditLocaliza() const { return m_localiza; }
    void DefineLocaliza(const QString& texto);
    int LinhaAtual() const { return m_linha; }
    void DefineLinhaAtual(int linha);

    // Fills the grid with the search text.
    virtual void Localiza() = 0;
    // The search button: the grid takes the focus when something was found.
    void BotaoLocalizaClick();
    // Enter in the search box.
    void EnterLocaliza();
    bool TeclaPressionada(int tecla, Qt::KeyboardModifiers modificadores) override;

protected:
    TelaPesquisa(QList<GradePesquisa::Coluna> colunas, QObject* pai);

    // The search text was changed.
    virtual void LocalizaAlterada() {}
    // The grid from the query, its first row current; a failure is shown and leaves it empty.
    void PreencheGrade(const std::function<QSqlQuery()>& consulta);

private:
    QString m_localiza;
    int m_linha = -1;
};
