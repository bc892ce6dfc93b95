/*
 * Sets Brazilian Portuguese as the default QLocale and installs Qt's qtbase translation for it,
 * with the application object as parent.
 */
#include "gui/app/Idioma.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QTranslator>

Q_LOGGING_CATEGORY(logIdioma, "pdv.idioma")

bool InstalaIdioma(QCoreApplication& app) {
    const QLocale brasil(QLocale::Portuguese, QLocale::Brazil);
    QLocale::setDefault(brasil);
    auto* traducao = new QTranslator(&app);
    if (!traducao->load(brasil, "qtbase", "_", QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        qCWarning(logIdioma) << "traduções do Qt para pt_BR não encontradas em"
                             << QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        // Deleted at once on failure, so no unused translator stays as a child of app.
        delete traducao;
        return false;
    }
    return QCoreApplication::installTranslator(traducao);
}
