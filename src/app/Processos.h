#pragma once

#include <QString>
#include <sys/types.h>

// The processes of this machine, from /proc. A process matches a name when the
// file-name part of its executable, or its whole executable path, equals the name
// without regard to case.

// Ends every matching process (SIGTERM, then SIGKILL after a short wait); true
// when the last attempt succeeded, false when there was none.
bool FinalizaProcesso(const QString& executavel);
// True when at least one process matches.
bool ProcessoEmExecucao(const QString& executavel);

// Ends one process: SIGTERM, then SIGKILL when it is still there after `esperaMs`.
bool EncerraProcesso(pid_t pid, int esperaMs = 2000);
// The executable path of a process (empty when it cannot be read).
QString ExecutavelDoProcesso(pid_t pid);
