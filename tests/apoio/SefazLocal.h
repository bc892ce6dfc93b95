#pragma once

// The local SEFAZ program (tools/sefazsimulador) for the tests: its own authority,
// server certificate and state in a folder, a free loopback port; stopped when destroyed.

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QStringList>

class SefazLocal {
public:
    // `pasta`: the state goes to pasta/estado, the certificates to pasta/certificados.
    explicit SefazLocal(const QString& pasta);
    ~SefazLocal();

    // Starts it (again on the same port after a stop) and waits until it answers.
    bool Inicia(QString* erro = nullptr);
    void Para();
    // Ends the process at once (SIGKILL), as a crash would.
    void Mata();

    int Porta() const { return m_porta; }
    QString Endereco(const QString& servico) const; // "https://localhost:port/ws/<servico>4"
    QString ArquivoCA() const;                      // the authority's certificate (PEM)
    QString PastaEstado() const;

    // An A1 issued by this SEFAZ's authority (accepted as client certificate).
    QByteArray A1(const QString& razaoSocial, const QString& cnpj, const QByteArray& senha) const;
    // Writes the web-service list of `uf`, homologation, pointing here.
    void EscreveEnderecos(const QString& arquivoIni, const QString& uf) const;

    // The faults of the next requests, one line each (see SimuladorSefaz.h).
    void Falhas(const QStringList& linhas) const;
    // Keys of the authorised notes, of the cancelled ones, and the voiding IDs.
    QStringList Autorizadas() const;
    QStringList Canceladas() const;
    QStringList Inutilizadas() const;

    static QString Programa();

private:
    QString m_pasta;
    int m_porta = 0;
    QProcess m_processo;
};
