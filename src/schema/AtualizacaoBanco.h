#pragma once

// The local database brought up to the program's version at start: when the version
// recorded in VERSAO is not this program's, its structure is compared with the reference
// database that ships with the program (TQvComparer), the one-time corrections run (each
// once per database, in its own transaction) and the version is recorded last, so a
// start interrupted anywhere in between does it all again. The program then restarts.
//
// The reference database: "Atualizacao.ini" in the installation folder, section
// "Atualizacao", key "BancoReferencia"; by default "ATUALIZACAO/SAT.FDB" beside the
// program (made from db/ when the program is built).

#include <QSqlDatabase>
#include <QString>

class TFSplash;

QString VersaoAplicacao();
QString BancoReferencia();

// The comparer's progress on the splash window: message, progress bar, window events.
void QvComparer1Status(TFSplash& splash, const QString& mensagem, int total, int posicao);

// True when the database was updated and the program must restart. Throws when the
// comparison could not be made (the reference cannot be opened, the database cannot be
// read): start-up ends and the next start tries again.
bool AtualizaBanco(TFSplash& splash);

// A database made from the current scripts is up to date: its version is recorded with
// every one-time correction marked done.
void RegistraVersaoAtual(QSqlDatabase banco);

// The reference database at `arquivo`, made from the program's scripts (written under a
// temporary name and renamed, so an interrupted build leaves none).
void CriaBancoReferencia(const QString& arquivo);

// Ends this program and starts it afresh with the same arguments, in the same process:
// every open file (databases, the single-instance lock) is closed first.
[[noreturn]] void ReiniciaPrograma();
