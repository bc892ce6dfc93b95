#pragma once

#include <QString>

// Sends the program's log messages (every logging category) to stderr and to
// "Log/pdv.log" under the program folder. The file is rotated when it passes
// `tamanhoMaximo` bytes, keeping `copias` older files (pdv.1.log is the newest).
void InstalaRegistroLog(const QString& pastaPrograma, qint64 tamanhoMaximo = 2 * 1024 * 1024, int copias = 5);

// Back to Qt's own message handler (stderr only).
void RemoveRegistroLog();
