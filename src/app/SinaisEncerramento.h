#pragma once

#include <QObject>

class QSocketNotifier;

// SIGTERM, SIGINT and SIGHUP (a log-out, a shutdown, the single-instance rule, Ctrl+C)
// end the program in order. The handler only writes the signal's number to a pipe; on
// the event loop the notifier then leaves every running loop (the modal screens) and no
// new one runs, so the start-up sequence unwinds and main() closes the databases as on
// a normal exit. Nothing is cut off midway: a step that is writing finishes first.
class SinaisEncerramento : public QObject {
    Q_OBJECT
public:
    explicit SinaisEncerramento(QObject* pai = nullptr);
    ~SinaisEncerramento() override;
    SinaisEncerramento(const SinaisEncerramento&) = delete;
    SinaisEncerramento& operator=(const SinaisEncerramento&) = delete;

    // Sets the handlers again. The database client library sets its own for SIGINT and
    // SIGTERM on the first connection (to shut its engine down and nothing more): this
    // runs again once the databases are open.
    void Instala();

    // The signal that ended the program; 0 while none came.
    int Recebido() const { return m_recebido; }

signals:
    void Encerrando(int sinal);

private:
    void Le();

    QSocketNotifier* m_notificador = nullptr;
    int m_recebido = 0;
};
