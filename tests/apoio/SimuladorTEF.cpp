/*
 * Runs the TEF simulator program on the two exchange folders. Inicia writes the script lines to
 * roteiro-tef.txt in the work folder, starts the program with that script and a state file path,
 * and waits for "pronto" on its standard error. Estados later reads that state file. Para kills
 * the process outright, and the destructor calls it.
 */
#include "SimuladorTEF.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>

SimuladorTEF::SimuladorTEF(QString pasta, QString req, QString resp)
    : m_pasta(std::move(pasta)), m_req(std::move(req)), m_resp(std::move(resp)) {}

SimuladorTEF::~SimuladorTEF() {
    Para();
}

QString SimuladorTEF::Programa() {
    return QStringLiteral(TEFSIMULADOR_PROGRAMA);
}

bool SimuladorTEF::Inicia(const QStringList& roteiro, QString* erro) {
    const QString arquivo = QDir(m_pasta).filePath("roteiro-tef.txt");
    QFile f(arquivo);
    // The script file is rewritten at each start.
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
        if (erro)
            *erro = f.errorString();
        return false;
    }
    f.write(roteiro.join('\n').toUtf8());
    f.close();
    m_processo.start(Programa(), {"--req", m_req, "--resp", m_resp, "--roteiro", arquivo, "--estado",
                                  QDir(m_pasta).filePath("simulador-tef.txt")});
    if (!m_processo.waitForStarted(5000)) {
        if (erro)
            *erro = m_processo.errorString();
        return false;
    }
    QElapsedTimer t;
    t.start();
    QByteArray saida;
    // Waits up to 10 seconds, reading standard error in 200 ms waits, and stops early if the
    // process exits.
    while (!saida.contains("pronto") && t.elapsed() < 10000 && m_processo.state() == QProcess::Running) {
        m_processo.waitForReadyRead(200);
        saida += m_processo.readAllStandardError();
    }
    // On failure the collected standard error becomes the reason. The process is not stopped here.
    if (!saida.contains("pronto")) {
        if (erro)
            *erro = QString::fromUtf8(saida);
        return false;
    }
    return true;
}

void SimuladorTEF::Para() {
    if (m_processo.state() == QProcess::NotRunning)
        return;
    m_processo.kill();
    m_processo.waitForFinished(5000);
}

QMap<QString, QString> SimuladorTEF::Estados() const {
    QMap<QString, QString> estados;
    QFile f(QDir(m_pasta).filePath("simulador-tef.txt"));
    // With no state file the map is empty.
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text))
        return estados;
    while (!f.atEnd()) {
        // Each line is split on spaces: field 0 is the key and field 2 the state, so "123 x
        // CONFIRMADA" maps 123 to CONFIRMADA. Lines with fewer than three fields are skipped.
        const QStringList p = QString::fromUtf8(f.readLine()).trimmed().split(' ');
        if (p.size() >= 3)
            estados.insert(p[0], p[2]);
    }
    return estados;
}
