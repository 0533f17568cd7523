#include "app/MainForm.h"
#include "app/Areas.h"
#include "app/ImportHooks.h"
#include "app/ProgramInfo.h"
#include "platform/QuitOnSignal.h"
#include "app/SingleInstance.h"
#include "app/SplashForm.h"
#include "app/Startup.h"
#include "app/TipsForm.h"
#include "app/VersionCheck.h"
#include "data/ProgramState.h"
#include "data/dbForm.h"
#include "documents/launchers/ListLaunchers.h"
#include "platform/Paths.h"
#include "platform/QtGerman.h"
#include "platform/Settings.h"
#include "platform/SystemInfo.h"
#include "platform/widgets/MessageBoxPrompter.h"
#include "shows/SchauForm.h"
#include "trials/ErgebnissePage.h"
#include "trials/MeldungenPage.h"
#include "trials/PruefForm.h"

#include <QApplication>
#include <QTimer>

#include <cstdio>
#include <memory>

int main(int argc, char* argv[])
{
    // Declared first, so that the engine ends after the data module and every window.
    EngineLifetime engine;
    BlockTerminationSignals();
    SystemInfo::restrictNewFilesToOwner();
    QApplication app(argc, argv);
    QuitOnTerminationSignals();
    QApplication::setApplicationName(QStringLiteral("Velto"));
    QApplication::setApplicationVersion(ProgramInfo::version());
    InstallQtGerman(app);
    MessageBoxPrompter prompter;
    Prompter::setCurrent(&prompter);

    SingleInstance instance(QStringLiteral("Velto"));
    if (!instance.acquire()) {
        prompter.message(Prompter::Kind::Error, QStringLiteral("Info"), QStringLiteral("Es läuft bereits eine Instanz von 'Velto'"));
        instance.requestActivation();
        return 0;
    }

    Settings settings;
    StartupSequence::Outcome outcome;
    // Lives until the program has taken over its connection; its status texts go to the
    // start-up window only while that is shown.
    TFormSplash* shown = nullptr;
    StartupSequence startup(settings, [&shown](const QString& text) {
        if (shown)
            shown->setStatus(text);
    }, TransferData);
    startup.setPackageDir(Paths::packageDir());
    // A start that fails is also said on standard error: a PC without anyone at the screen (or
    // a start from a script) leaves a trace of why.
    const auto startFailure = [&prompter](const QString& text) {
        std::fputs((QStringLiteral("Velto: ") + text + QLatin1Char('\n')).toLocal8Bit().constData(), stderr);
        prompter.message(Prompter::Kind::Error, QStringLiteral("Achtung"), text);
    };
    {
        TFormSplash splash;
        splash.show();
        splash.setStatus(QStringLiteral("  Velto wird gestartet...  "));
        shown = &splash;
        try {
            outcome = startup.run();
        } catch (const std::exception&) {
            splash.close();
            startFailure(QStringLiteral("Beim Start der Anwendung ist ein Fehler aufgetreten. Bitte versuchen Sie es noch mal."));
            return 1;
        }
        shown = nullptr;
        splash.close();
    }
    if (!outcome.ok) {
        startFailure(QStringLiteral("VELTO-Update ist mit Fehler beendet. Programm kann nicht gestartet werden.") + QStringLiteral("\n\n")
                     + outcome.failure);
        return 1;
    }

    for (const QString& notice : outcome.notices)
        prompter.message(Prompter::Kind::Warning, QStringLiteral("Achtung"), notice);

    ProgramState& state = programState();
    state.programDir = Paths::filesDir();
    state.dataDir = outcome.dataDir;
    state.databaseFile = outcome.databaseFile;
    state.databaseVersion = outcome.databaseVersion;
    state.reducedDatabase = outcome.reducedDatabase;

    // Windows first, the data module last: it connects when it is created.
    TMainForm mainForm(settings, outcome.reducedDatabase);
    QObject::connect(&instance, &SingleInstance::activationRequested, &mainForm, &TMainForm::bringToFront);
    TdbForm db;
    try {
        if (DbConnection* open = startup.connection())
            db.db1().takeOver(*open);
        else
            db.connectTo(ConnectionParams::fromSettings(settings, outcome.databaseFile));
    } catch (const DbError& e) {
        startFailure(e.message());
        return 1;
    }
    // A read left over from an hour ago must not hide what other PCs saved since.
    db.endReadingWhenIdle(20000, [] { return !QApplication::activeModalWidget() && !QApplication::activePopupWidget(); });
    // The trial and show windows are built when first used. They live as long as the data
    // module they read through (declared after it, gone before it).
    std::unique_ptr<TPruefForm> pruefForm;
    TMeldungenPage* meldungen = nullptr;
    LazyEventArea pruefArea([&]() -> EventArea* {
        pruefForm = std::make_unique<TPruefForm>(db);
        // The registration page takes its place in the trial window, which owns it.
        meldungen = new TMeldungenPage(db, *pruefForm);
        new TErgebnissePage(db, *pruefForm);
        QObject::connect(pruefForm.get(), &TPruefForm::beendenRequested, &mainForm, &TMainForm::PruefungBtnClick);
        pruefForm->setUnterlagenHandler([&mainForm] { mainForm.UnterlagenClick(TMainForm::AreaPruefung); });
        pruefForm->setDocumentHandler([&mainForm](const QString& document, int veranst) { mainForm.ShowTrialDocument(document, veranst); });
        return pruefForm.get();
    });
    mainForm.setPruefArea(&pruefArea);
    std::unique_ptr<TSchauForm> schauForm;
    LazyEventArea schauArea([&]() -> EventArea* {
        schauForm = std::make_unique<TSchauForm>(db);
        WireImportHook(*schauForm, db.db1());
        schauForm->setUnterlagenHandler([&mainForm] { mainForm.UnterlagenClick(TMainForm::AreaSchau); });
        return schauForm.get();
    });
    mainForm.setSchauArea(&schauArea);
    mainForm.setSachkundeHandler([&pruefArea, &meldungen] {
        pruefArea.area();
        meldungen->SachkundeMeldeliste();
    });
    // The version page arrives in the background; a newer announced version shows the notice.
    VersionCheck versionCheck(settings, ProgramInfo::version());
    mainForm.setVersionCheck(&versionCheck);
    QObject::connect(&versionCheck, &VersionCheck::noticeRequested, &mainForm,
                     [&mainForm](const QString& header, const QString& text) { mainForm.tipsForm()->ShowNotice(header, text); });
    versionCheck.start();
    mainForm.show();
    // For timing a start from launch to a window ready for input (bench/run): the program
    // leaves as soon as its first activation is done.
    if (qEnvironmentVariableIsSet("VELTO_EXIT_WHEN_READY")) {
        auto* ready = new QTimer(&mainForm);
        QObject::connect(ready, &QTimer::timeout, &mainForm, [&mainForm] {
            if (!mainForm.firstActivationPending())
                QCoreApplication::exit(0);
        });
        ready->start(0);
    }
    return app.exec();
}
