/*
 * Opens a database transaction when constructed and throws ErroBanco if it cannot start. The
 * destructor rolls it back unless Confirma committed it first.
 */
#include "persistence/Transacao.h"

#include "config/BancoFirebird.h"

#include <QSqlError>

Transacao::Transacao(QSqlDatabase banco) : m_banco(banco) {
    if (!m_banco.transaction())
        throw ErroBanco(
            ("Não foi possível iniciar a transação: " + m_banco.lastError().text()).toStdString());
    m_aberta = true;
}

Transacao::~Transacao() {
    if (m_aberta)
        m_banco.rollback();
}

void Transacao::Confirma() {
    if (!m_banco.commit())
        throw ErroBanco(("Não foi possível gravar a transação: " + m_banco.lastError().text()).toStdString());
    // Cleared only after a successful commit, so a failed Confirma still leaves the destructor to
    // roll back.
    m_aberta = false;
}
