#pragma once

// The TEF client simulator program running on two exchange folders with a script, for
// the tests; stopped (killed) when destroyed.

#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

class SimuladorTEF {
public:
    // `pasta`: where the script and the state file go.
    SimuladorTEF(QString pasta, QString req, QString resp);
    ~SimuladorTEF();

    // Starts it with these script lines and waits until it is ready; false with the reason.
    bool Inicia(const QStringList& roteiro, QString* erro = nullptr);
    void Para();
    // The simulator's transactions: NSU -> state (PENDENTE, CONFIRMADA, DESFEITA, ...).
    QMap<QString, QString> Estados() const;

    static QString Programa();

private:
    QString m_pasta, m_req, m_resp;
    QProcess m_processo;
};
