#pragma once
#include <QLocale>

class QCoreApplication;

// Loads Qt's own translations for locale (file and folder dialogs, standard buttons) from Qt's
// translations folder and installs them in application. false: none found for that language,
// Qt's texts stay English.
bool InstallQtTranslations(QCoreApplication& application, const QLocale& locale = QLocale::system());
