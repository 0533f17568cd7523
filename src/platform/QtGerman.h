#pragma once

class QCoreApplication;

// Qt's own texts (file dialogs, context menus of fields, standard buttons) in German, from the
// translations the system's Qt ships. False when they are not installed: the program still
// runs, with those texts in English.
bool InstallQtGerman(QCoreApplication& app);
