#pragma once

#include <QSqlDatabase>

// Statements that belong together: everything between the constructor and
// Confirma is committed at once, or rolled back when the scope is left early.
class Transacao {
public:
    explicit Transacao(QSqlDatabase banco);
    ~Transacao();
    Transacao(const Transacao&) = delete;
    Transacao& operator=(const Transacao&) = delete;

    void Confirma();

private:
    QSqlDatabase m_banco;
    bool m_aberta = false;
};
