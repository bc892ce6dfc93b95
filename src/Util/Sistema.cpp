/*
 * Gathers system helpers: writing and removing desktop-entry shortcuts in the user's desktop
 * folder, reporting the program version and host name, and extracting a zip archive with libzip.
 * Shortcut names are checked before any path is built from them. Exec arguments are quoted and
 * then escaped again as desktop-entry values. Extraction resolves and checks every entry's
 * destination before ExtraiEntrada writes any of them, and failures are thrown as
 * std::runtime_error.
 */
#include "Util/Biblioteca.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QStringList>
#include <QSysInfo>
#include <algorithm>
#include <memory>
#include <zip.h>

namespace {

bool NomeAtalhoValido(const QString& nome) {
    // A name containing "/", or equal to "." or "..", would put the file outside the desktop
    // folder.
    return !nome.trimmed().isEmpty() && !nome.contains('/') && nome != "." && nome != "..";
}

QString ArquivoAtalho(const QString& nome) {
    return PastaDesktop() + "/" + nome + ".desktop";
}

// A value of a desktop entry: backslashes and control characters escaped.
QString ValorDesktop(QString valor) {
    return valor.replace('\\', "\\\\").replace('\n', "\\n").replace('\r', "\\r").replace('\t', "\\t");
}

// One argument of the Exec key, quoted when it holds anything but plain characters.
QString ArgumentoExec(QString argumento) {
    // A "%" is doubled so it is not read as an Exec field code; an empty argument is quoted so it
    // stays one argument.
    argumento.replace('%', "%%");
    static const QString reservados = " \t\n\"'\\><~|&;$*?#()`";
    if (!argumento.isEmpty() &&
        std::none_of(argumento.begin(), argumento.end(), [](QChar c) { return reservados.contains(c); }))
        return argumento;
    // Inside double quotes only these four characters get a backslash, and that backslash is
    // doubled again when the whole line passes through ValorDesktop.
    for (const char c : {'\\', '"', '`', '$'})
        argumento.replace(QChar(c), QString("\\") + c);
    return '"' + argumento + '"';
}

[[noreturn]] void ErroZip(const QString& mensagem) {
    throw std::runtime_error(mensagem.toStdString());
}

// Where an entry of the zip goes; refuses names that would leave the folder.
QString DestinoEntrada(const QDir& pasta, QString nome) {
    nome.replace('\\', '/');
    // A leading "/" or a drive letter such as "C:" makes the name absolute. The prefix check on
    // the cleaned path also refuses a name that resolves to the folder itself, as "./" does.
    const bool absoluto = nome.startsWith('/') || (nome.size() > 1 && nome[1] == ':');
    const bool sobe = nome.split('/').contains("..");
    const QString destino = QDir::cleanPath(pasta.absoluteFilePath(nome));
    if (absoluto || sobe || !destino.startsWith(QDir::cleanPath(pasta.absolutePath()) + "/"))
        ErroZip("O arquivo zip contém um caminho fora da pasta de destino: " + nome);
    return destino;
}

void ExtraiEntrada(zip_t* zip, zip_uint64_t indice, const QString& destino, const QString& arquivoZip) {
    if (destino.endsWith('/') || QFileInfo(destino).isDir()) {
        QDir().mkpath(destino);
        return;
    }
    QDir().mkpath(QFileInfo(destino).absolutePath());
    std::unique_ptr<zip_file_t, decltype(&zip_fclose)> entrada(zip_fopen_index(zip, indice, 0), &zip_fclose);
    QFile saida(destino);
    if (!entrada || !saida.open(QIODevice::WriteOnly | QIODevice::Truncate))
        ErroZip("Não foi possível extrair " + destino + " de " + arquivoZip);
    char bloco[65536];
    zip_int64_t lidos;
    // Copies in 64 KiB blocks. A short write or a negative read from zip_fread throws, and files
    // already written stay in place.
    while ((lidos = zip_fread(entrada.get(), bloco, sizeof bloco)) > 0)
        if (saida.write(bloco, lidos) != lidos)
            ErroZip("Não foi possível gravar " + destino + ": " + saida.errorString());
    if (lidos < 0)
        ErroZip("Arquivo zip danificado: " + arquivoZip);
}

} // namespace

QString PastaDesktop() {
    return QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
}

QString CriaAtalho(const QString& alvo, const QString& argumentos, const QString& pastaTrabalho,
                   const QString& nome) {
    if (!NomeAtalhoValido(nome))
        return "Nome de atalho inválido: " + nome;
    QStringList exec{ArgumentoExec(alvo)};
    for (const QString& argumento : QProcess::splitCommand(argumentos))
        exec << ArgumentoExec(argumento);
    QDir().mkpath(PastaDesktop());
    QFile arquivo(ArquivoAtalho(nome));
    if (!arquivo.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return arquivo.errorString();
    const QString texto = "[Desktop Entry]\nType=Application\nName=" + ValorDesktop(nome) +
                          "\nExec=" + ValorDesktop(exec.join(' ')) + "\nPath=" + ValorDesktop(pastaTrabalho) +
                          "\nTerminal=false\n";
    arquivo.write(texto.toUtf8());
    arquivo.close();
    arquivo.setPermissions(arquivo.permissions() | QFileDevice::ExeOwner | QFileDevice::ExeUser);
    // After close, error() tells whether writing or closing failed; the caller gets "OK" or the
    // error text.
    return arquivo.error() == QFileDevice::NoError ? "OK" : arquivo.errorString();
}

void RemoveAtalho(const QString& nome) {
    if (NomeAtalhoValido(nome))
        QFile::remove(ArquivoAtalho(nome));
}

QString VersaoPrograma() {
    QStringList partes = QString(PDV_VERSAO).split('.');
    while (partes.size() < 4)
        partes << "0";
    return QString("%1.%2.%3.%4")
        .arg(partes[0].toInt())
        .arg(partes[1].toInt())
        .arg(partes[2].toInt())
        .arg(partes[3].toInt());
}

void DescompactaZip(const QString& arquivoZip, const QString& pasta) {
    if (!QFileInfo(arquivoZip).isFile())
        ErroZip("Não encontrei: " + arquivoZip);
    int erro = 0;
    std::unique_ptr<zip_t, decltype(&zip_discard)> zip(
        zip_open(QFile::encodeName(arquivoZip).constData(), ZIP_RDONLY, &erro), &zip_discard);
    if (!zip)
        ErroZip("Arquivo zip inválido: " + arquivoZip);
    QDir destino(pasta);
    if (!QDir().mkpath(pasta))
        ErroZip("Não foi possível criar a pasta " + pasta);

    // Every name is checked before anything is written.
    const zip_int64_t total = zip_get_num_entries(zip.get(), 0);
    QStringList destinos;
    for (zip_int64_t i = 0; i < total; ++i)
        destinos << DestinoEntrada(destino, QString::fromUtf8(zip_get_name(zip.get(), i, ZIP_FL_ENC_GUESS)));
    for (zip_int64_t i = 0; i < total; ++i) {
        const QString nome = QString::fromUtf8(zip_get_name(zip.get(), i, ZIP_FL_ENC_GUESS));
        // cleanPath drops the trailing slash of a folder entry, so it is put back for
        // ExtraiEntrada to recognise the folder.
        ExtraiEntrada(zip.get(), zip_uint64_t(i),
                      nome.endsWith('/') ? destinos[int(i)] + "/" : destinos[int(i)], arquivoZip);
    }
}

QString NomeComputador() {
    return QSysInfo::machineHostName().left(128);
}
