#pragma once

class QCoreApplication;

// Brazilian Portuguese for the whole program: the default locale (dates, numbers and
// day and month names Qt writes) and Qt's own translations of its standard dialogs
// and buttons ("Cancelar", "Sim", "Não"). False when the translations are missing;
// the locale is set anyway.
bool InstalaIdioma(QCoreApplication& app);
