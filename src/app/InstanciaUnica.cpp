/*
 * Enforces one running instance with an exclusive, non-blocking flock on a lock file holding the
 * holder's PID. The descriptor stays open while the object lives, so the lock lasts until
 * destruction or process exit.
 */
#include "app/InstanciaUnica.h"

#include "app/Processos.h"

#include <QFile>
#include <QFileInfo>
#include <fcntl.h>
#include <stdexcept>
#include <sys/file.h>
#include <unistd.h>

InstanciaUnica::InstanciaUnica(const QString& pastaPrograma)
    : m_arquivo((pastaPrograma.endsWith('/') ? pastaPrograma : pastaPrograma + '/') +
                "InstanciaIniciada.lock") {}

InstanciaUnica::~InstanciaUnica() {
    if (m_fd >= 0)
        close(m_fd);
}

bool InstanciaUnica::Adquire() {
    if (m_fd < 0)
        m_fd = open(QFile::encodeName(m_arquivo).constData(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
    if (m_fd < 0)
        throw std::runtime_error(("Não foi possível criar o arquivo " + m_arquivo).toStdString());
    // LOCK_NB makes a taken lock fail at once instead of waiting for the other instance.
    if (flock(m_fd, LOCK_EX | LOCK_NB) == 0) {
        const QByteArray pid = QByteArray::number(getpid()) + "\n";
        // Truncating first keeps no digits of a longer earlier PID: "12345\n" written over
        // "987654\n" would otherwise leave "12345\n\n".
        if (ftruncate(m_fd, 0) != 0 || pwrite(m_fd, pid.constData(), pid.size(), 0) != pid.size())
            throw std::runtime_error(("Não foi possível gravar o arquivo " + m_arquivo).toStdString());
        return true;
    }
    char texto[32] = {};
    const ssize_t lidos = pread(m_fd, texto, sizeof texto - 1, 0);
    // Empty or unreadable content gives 0, and then no process is ended.
    const pid_t outro = lidos > 0 ? pid_t(QByteArray(texto, int(lidos)).trimmed().toInt()) : 0;
    // Only a process running this same program is ended: the PID may have been reused.
    const QString meuExe = QFileInfo(ExecutavelDoProcesso(getpid())).fileName();
    if (outro > 0 && outro != getpid() && QFileInfo(ExecutavelDoProcesso(outro)).fileName() == meuExe)
        EncerraProcesso(outro);
    close(m_fd);
    m_fd = -1;
    return false;
}
