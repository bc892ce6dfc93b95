/*
 * Copies the files carried as Qt resources into the program folder, one table entry at a time in
 * table order, never overwriting a file that already exists.
 */
#include "app/ArquivosExecucao.h"

#include "Util/Interacao.h"
#include "app/Contexto.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <stdexcept>

QList<QPair<QString, QString>> TabelaArquivosExecucao() {
    return {
        {"imgSplash/imgPrincipal.jpg", "imgSplash/imgPrincipal.jpg"},
        {"imgSplash/imgBanco.jpg", "imgSplash/imgBanco.jpg"},
        {"imgSplash/imgECF.jpg", "imgSplash/imgECF.jpg"},
        {"imgSplash/imgTEF.jpg", "imgSplash/imgTEF.jpg"},
        {"imgSplash/imgOperadoras.jpg", "imgSplash/imgOperadoras.jpg"},
    };
}

void ExtraiArquivoRecurso(const QString& arquivo, const QString& recurso) {
    const QString pasta = PastaPrograma();
    // The marker file skips the whole entry, including the event processing below.
    if (QFile::exists(pasta + "Desabilita.txt"))
        return;
    const QString destino = pasta + arquivo;
    if (!QFileInfo::exists(destino)) {
        QFile origem(":/recursos/" + recurso);
        if (!origem.open(QIODevice::ReadOnly))
            throw std::runtime_error(("Recurso não encontrado: " + recurso).toStdString());
        QDir().mkpath(QFileInfo(destino).absolutePath());
        // QSaveFile writes to a temporary file and replaces the destination only on commit, so a
        // failed write leaves no partial file at the destination.
        QSaveFile saida(destino);
        if (!saida.open(QIODevice::WriteOnly) || saida.write(origem.readAll()) < 0 || !saida.commit())
            throw std::runtime_error(("Não foi possível gravar o arquivo " + destino).toStdString());
    }
    // Runs also when the file already existed, so pending events are handled between every pair of
    // entries.
    GetInteracao().ProcessaMensagens();
}

void ExtraiArquivosExecucao() {
    for (const auto& [arquivo, recurso] : TabelaArquivosExecucao())
        ExtraiArquivoRecurso(arquivo, recurso);
}
