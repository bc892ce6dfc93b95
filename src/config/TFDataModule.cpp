#include "config/TFDataModule.h"

#include "Util/Relogio.h"
#include "app/Contexto.h"
#include "app/Processos.h"
#include "config/ArquivoIni.h"

#include <QFile>
#include <QLoggingCategory>
#include <QProcess>

Q_LOGGING_CATEGORY(logDataModule, "pdv.datamodule")

namespace {
const char* const PrefixoPadrao = "PV";
constexpr qint64 MultiplicadorPadrao = 7919;
} // namespace

QString TFDataModule::CalculaSenhaADM(const QDate& dia, const QString& prefixo, qint64 multiplicador) {
    const qint64 n = dia.day() * 100 + dia.month();
    return prefixo + QString::number(n * multiplicador);
}

QString TFDataModule::PrefixoSenhaADM() {
    const QString prefixo = ArquivoIni::Le(PastaPrograma() + "Conexao.ini", "Administrador", "Prefixo");
    return prefixo.isEmpty() ? PrefixoPadrao : prefixo.toUpper();
}

qint64 TFDataModule::MultiplicadorSenhaADM() {
    bool ok = false;
    const qint64 m =
        ArquivoIni::Le(PastaPrograma() + "Conexao.ini", "Administrador", "Multiplicador").toLongLong(&ok);
    return ok && m > 0 ? m : MultiplicadorPadrao;
}

void TFDataModule::DataModuleCreate() {
    SenhaADM = CalculaSenhaADM(GetRelogio().Hoje(), PrefixoSenhaADM(), MultiplicadorSenhaADM());
    HigieneAtualizador();
}

void TFDataModule::HigieneAtualizador() {
    try {
        const QString pasta = PastaPrograma();
        for (int i = 0; i < 10; ++i) {
            const QString nome = "CorvantiUpdateQv" + (i == 0 ? QString() : QString::number(i)) + ".exe";
            if (!QFile::exists(pasta + nome) || !ProcessoEmExecucao(nome))
                continue;
            for (int vez = 0; vez < 4; ++vez)
                FinalizaProcesso(nome);
            if (!QFile::remove(pasta + nome))
                qCWarning(logDataModule) << "Não foi possível apagar" << nome;
        }
        const QString atualizador = "QvUpdatePDV.exe";
        if (QFile::exists(pasta + atualizador) && !ProcessoEmExecucao(atualizador) &&
            !QProcess::startDetached(pasta + atualizador, {}, pasta))
            qCWarning(logDataModule) << "Não foi possível iniciar" << atualizador;
    } catch (const std::exception& e) {
        qCWarning(logDataModule) << "Atualizador:" << e.what();
    }
}
