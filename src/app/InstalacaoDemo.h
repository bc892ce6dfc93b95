#pragma once

#include <QString>
#include <QStringList>

// Builds the demonstration installation in a folder: the local and back-office
// embedded databases from the carried scripts (with the demo store), the XML and
// LOG stores when their scripts exist, the connection and settings files, and the
// SAT emulator as the SAT library when it is found beside the program.
// Databases and files that already exist are kept. Returns the lines to print:
// where things are and the demo logins.
QStringList CriaInstalacaoDemo(const QString& pasta, const QString& bibliotecaSat);
