#pragma once

#include <QObject>
#include <QString>
#include <memory>

class Integrador;

// The sale screen's side of the integration thread: starts one run at a time on a thread
// of its own, passes its progress and its end on (queued, on the user-interface thread) and
// keeps the program-wide values a run leaves behind.
class ExecucaoIntegracao : public QObject {
    Q_OBJECT
public:
    explicit ExecucaoIntegracao(QObject* pai = nullptr);
    // A run still going is asked to stop after its current record and waited for.
    ~ExecucaoIntegracao() override;

    // Starts a run; false (nothing started) while one is going.
    bool Inicia();
    bool EmAndamento() const { return m_integrador != nullptr; }
    // Asks a running run to stop after its current record and waits for its end.
    void Encerra();

    QString ErroIntegracao;
    bool FalhouIntegracao = false;
    bool EmpresaIntegrada = false; // cleared when the sale screen is shown

signals:
    void Progresso(const QString& texto);
    void Concluida(const QString& estado);

private:
    void Termina(const QString& estado, bool falhou, bool empresaIntegrada);

    std::unique_ptr<Integrador> m_integrador;
};
