#include "platform/QtGerman.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QTranslator>

bool InstallQtGerman(QCoreApplication& app)
{
    // "qt_de" pulls in qtbase_de and the other modules' files the system has.
    auto* translator = new QTranslator(&app);
    if (!translator->load(QStringLiteral("qt_de"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    QCoreApplication::installTranslator(translator);
    return true;
}
