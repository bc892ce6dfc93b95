/*
 * Parses a script file into a list of steps and hands them out in file order. Carrega appends the
 * lines it understands, and Proximo moves a cursor forward through that list. Opcao and Inteiro
 * read a step's options and fall back to the given default.
 */
#include "Roteiro.h"

#include <QFile>
#include <QRegularExpression>

QString PassoRoteiro::Opcao(const QString& nome, const QString& padrao) const {
    return Opcoes.value(nome, padrao);
}

int PassoRoteiro::Inteiro(const QString& nome, int padrao) const {
    bool ok = false;
    // Returns the default both for a missing option and for one whose value is not a number, such
    // as "parcelas=abc" or a bare "parcelas".
    const int v = Opcoes.value(nome).toInt(&ok);
    return ok ? v : padrao;
}

bool Roteiro::Carrega(const QString& arquivo, QString& erro) {
    QFile f(arquivo);
    if (!f.open(QIODevice::ReadOnly | QIODevice::Text)) {
        erro = f.errorString();
        return false;
    }
    int numero = 0;
    const QStringList acoes{"aprova", "recusa", "pix", "lixo"};
    while (!f.atEnd()) {
        ++numero;
        const QString linha = QString::fromUtf8(f.readLine()).trimmed();
        if (linha.isEmpty() || linha.startsWith('#'))
            continue;
        // The line is trimmed and not empty here, so the first word, the action, is always
        // present.
        const QStringList partes = linha.split(QRegularExpression("\\s+"));
        PassoRoteiro passo;
        passo.Acao = partes.first().toLower();
        if (!acoes.contains(passo.Acao)) {
            erro = QStringLiteral("linha %1: ação desconhecida \"%2\"").arg(numero).arg(passo.Acao);
            return false;
        }
        for (int i = 1; i < partes.size(); ++i) {
            const int igual = partes[i].indexOf('=');
            // A bare word such as "incompleto" is stored with an empty value so that Tem finds it.
            // Names are lowercased but values keep their case, and "mensagem=SALDO_INSUFICIENTE"
            // is stored as "SALDO INSUFICIENTE".
            if (igual < 0)
                passo.Opcoes.insert(partes[i].toLower(), QString());
            else
                passo.Opcoes.insert(partes[i].left(igual).toLower(),
                                    partes[i].mid(igual + 1).replace('_', ' '));
        }
        m_passos.append(passo);
    }
    return true;
}

PassoRoteiro Roteiro::Proximo() {
    // Past the last step a default step is returned, whose Acao is "aprova" and which has no
    // options, so a used-up script approves everything.
    if (m_proximo < m_passos.size())
        return m_passos.at(m_proximo++);
    return {};
}
