/*
 * Runs integrations for the sale screen on an Integrador thread, one run at a time. Inicia builds
 * the settings and starts the thread. The thread's progress and end come back as queued signals.
 * Termina joins and deletes the thread, copies its outcome into the public fields and emits
 * Concluida. Encerra stops a run without reporting its end.
 */
#include "integration/ExecucaoIntegracao.h"

#include "integration/Integrador.h"

#include <QLoggingCategory>

// Defined in Integrador.cpp; declared here so both files log under the same category.
Q_DECLARE_LOGGING_CATEGORY(logIntegracao)

ExecucaoIntegracao::ExecucaoIntegracao(QObject* pai) : QObject(pai) {}

ExecucaoIntegracao::~ExecucaoIntegracao() {
    // Joins any running thread, so no Integrador outlives this object.
    Encerra();
}

bool ExecucaoIntegracao::Inicia() {
    if (m_integrador)
        return false;
    ConfiguracaoIntegrador configuracao;
    try {
        // A settings error ends here before any thread exists. Concluida is emitted synchronously,
        // from inside Inicia.
        configuracao = ConfiguracaoIntegrador::DoPrograma(EmpresaIntegrada);
    } catch (const std::exception& erro) {
        // nothing to run on: the screen shows why and counts down again
        FalhouIntegracao = true;
        ErroIntegracao = "Conexão  - " + QString::fromUtf8(erro.what());
        qCWarning(logIntegracao).noquote() << ErroIntegracao;
        emit Concluida(ErroIntegracao);
        return false;
    }
    m_integrador = std::make_unique<Integrador>(configuracao);
    // Integrador emits from its own thread. Queued connections make Progresso and Termina run on
    // this object's thread.
    connect(m_integrador.get(), &Integrador::Progresso, this, &ExecucaoIntegracao::Progresso,
            Qt::QueuedConnection);
    connect(m_integrador.get(), &Integrador::Concluido, this, &ExecucaoIntegracao::Termina,
            Qt::QueuedConnection);
    m_integrador->start(QThread::HighestPriority);
    return true;
}

void ExecucaoIntegracao::Termina(const QString& estado, bool falhou, bool empresaIntegrada) {
    if (!m_integrador)
        return; // the end of a run already stopped by Encerra
    // Concluido is the run's last act, so wait returns promptly. Deleting the object joins the
    // thread for good.
    m_integrador->wait();
    m_integrador.reset();
    FalhouIntegracao = falhou;
    if (falhou)
        ErroIntegracao = estado;
    EmpresaIntegrada = empresaIntegrada;
    emit Concluida(estado);
}

// The stopped run still queues its Concluido, but Termina then finds m_integrador empty. Encerra
// therefore leaves ErroIntegracao, FalhouIntegracao and EmpresaIntegrada untouched and emits no
// Concluida.
void ExecucaoIntegracao::Encerra() {
    if (!m_integrador)
        return;
    m_integrador->requestInterruption();
    m_integrador->wait();
    m_integrador.reset();
}
