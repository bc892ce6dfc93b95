#pragma once

// The journal of the TEF transactions not yet finished, kept on disk (written whole,
// synced and renamed at each step) so that a crash never leaves a charged card that
// nobody confirms or undoes. It also keeps the last request identification (001-000),
// which must differ from request to request across restarts.

#include <QList>
#include <QString>

namespace tef {

enum class EstadoTransacao {
    Requisitada, // request written, no response read yet
    Respondida,  // approved, waiting for the sale's document
    Confirmada,  // confirmed before the next card of the same sale (its sale not issued yet)
    Emitida,     // the sale's document is issued: receipts and confirmation follow
};

struct TransacaoDiario {
    qlonglong Id = 0;
    QString Comando;
    qlonglong Valor = 0; // cents
    QString Venda;       // the sale the card pays (the caller's reference)
    EstadoTransacao Estado = EstadoTransacao::Requisitada;
    QString Resposta; // the response file's text, once read
    bool Impressa = false;
};

class DiarioTEF {
public:
    // Empty path: kept in memory only.
    explicit DiarioTEF(QString arquivo = {});

    // Reads the file; false (and an empty journal) when it is unreadable.
    bool Carrega(QString* erro = nullptr);
    // Writes the file; false with the reason when it cannot be written.
    bool Grava(QString* erro = nullptr);

    qlonglong ProximoId();

    QList<TransacaoDiario> Transacoes;
    QString Arquivo() const { return m_arquivo; }

private:
    QString m_arquivo;
    qlonglong m_ultimoId = 0;
};

} // namespace tef
