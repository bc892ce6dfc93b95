#pragma once

#include <QList>
#include <QSqlDatabase>
#include <QString>

enum TModeloCatraca { ctHenry, ctBlantech, ctOtton, ctNenhum };
enum TStatusCatraca { stcLivre, stcBloqueada };

// The exchange files read by the turnstile's own software: one file per comanda
// (ctHenry) or the list of free comandas (ctBlantech). Every file is written whole
// under a temporary name and then renamed, so a reader never sees half of one.
// Writing errors are raised as std::runtime_error with a message for the person.
class TQvCatraca {
public:
    void DefinePasta(const QString& pasta) { m_pasta = pasta; }
    void DefineModelo(TModeloCatraca modelo) { m_modelo = modelo; }
    QString Pasta() const { return m_pasta; }
    TModeloCatraca Modelo() const { return m_modelo; }

    // "0000000042.xml" with EVENTO "L" (free) or "C" (locked); the text written.
    QString GravaComanda(int comanda, TStatusCatraca status) const;
    // "Comandas.xml" with one "Comanda" per free number; the text written.
    QString GravaComandasLivres(const QList<int>& comandas) const;

    // INICOMANDA..TOTCOMANDA less the comandas in use (TBCOMANDA and open lines).
    static QList<int> ComandasLivres(const QSqlDatabase& banco, int inicio, int fim);

private:
    void Grava(const QString& nome, const QByteArray& conteudo) const;
    QString m_pasta;
    TModeloCatraca m_modelo = ctHenry;
};

// When the order screens and the table operations call the turnstile (ATIVACATRACA "SIM").
namespace Catraca {

struct Configuracao {
    bool ativa = false;
    bool mcc = false; // the table number is the comanda number
    TModeloCatraca modelo = ctHenry;
    QString pasta;
    int inicio = 0, fim = -1;
};
Configuracao Le(const QSqlDatabase& banco);

// The comandas (> 0) of the table's open lines.
QList<int> ComandasDaMesa(const QSqlDatabase& banco, int mesa);

// A line added: the table (MCC) or the typed comanda locked; Blantech rewrites its list.
void LinhaLancada(const QSqlDatabase& banco, int mesa, int comanda);
// A table closed or cancelled: the table (MCC) or each of its comandas freed
// (`comandas`, read before the lines were finished); Blantech rewrites its list.
void MesaLiberada(const QSqlDatabase& banco, int mesa, const QList<int>& comandas);
// A transfer or a join: with MCC, the source freed and the destination locked.
void MesaTransferida(const QSqlDatabase& banco, int origem, int destino);

} // namespace Catraca
