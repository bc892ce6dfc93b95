#pragma once

#include <QString>

// The single-instance rule: a lock file "InstanciaIniciada.lock" in the program
// folder, held for the life of the process and holding its PID. A second start
// finds the lock taken, ends the process named in the file (when it still runs
// this program) and must then end itself.
class InstanciaUnica {
public:
    explicit InstanciaUnica(const QString& pastaPrograma);
    ~InstanciaUnica();
    InstanciaUnica(const InstanciaUnica&) = delete;
    InstanciaUnica& operator=(const InstanciaUnica&) = delete;

    // True when this process is now the one instance; false when another held the
    // lock (that one has been ended). Throws std::runtime_error when the lock file
    // cannot be created.
    bool Adquire();

    QString ArquivoTrava() const { return m_arquivo; }

private:
    QString m_arquivo;
    int m_fd = -1;
};
