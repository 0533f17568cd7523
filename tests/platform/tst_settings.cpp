/*
 * Checks Settings, a key-value store kept in an ini file, together with the Paths helpers that
 * choose the settings, private runtime, data and template locations. Also checks the
 * RecordingPrompter that other tests use. Each test works in its own QTemporaryDir. Environment
 * variables a test sets are unset again at its end, so later tests see the normal lookup. Fresh
 * Settings objects on the same path show what actually reached the file.
 */
#include "platform/Paths.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"

#include <QTemporaryDir>
#include <QtTest>
#include <sys/stat.h>
#include <unistd.h>

class TestSettings : public QObject {
    Q_OBJECT
private Q_SLOTS:
    // Defaults fill only empty keys. Before the first call SCHAUSort is empty; afterwards it is
    // KLASSE and all four page margins read "0,7". A second call still returns true but keeps
    // FORTLFD and "1,5", read back through a fresh Settings.
    void firstStartWritesDefaultsOnce()
    {
        QTemporaryDir dir;
        Settings s(dir.filePath(QStringLiteral("velto.ini")));
        QVERIFY(s.value(Settings::SCHAUSort).isEmpty());
        QVERIFY(s.writeFirstStartDefaults());
        QCOMPARE(s.value(Settings::SCHAUSort), QStringLiteral("KLASSE"));
        QCOMPARE(s.value(Settings::KATFormIndx), QStringLiteral("1"));
        for (const char* page : {Settings::PAGEOben, Settings::PAGEUnten, Settings::PAGELinks, Settings::PAGERechts})
            QCOMPARE(s.value(QString::fromLatin1(page)), QStringLiteral("0,7"));

        // A later start keeps what the user chose.
        s.setValue(Settings::SCHAUSort, QStringLiteral("FORTLFD"));
        s.setValue(Settings::PAGEOben, QStringLiteral("1,5"));
        QVERIFY(s.writeFirstStartDefaults());
        Settings again(dir.filePath(QStringLiteral("velto.ini")));
        QCOMPARE(again.value(Settings::SCHAUSort), QStringLiteral("FORTLFD"));
        QCOMPARE(again.value(Settings::PAGEOben), QStringLiteral("1,5"));
    }

    // valueOrDefault supplies defaults only for the form geometry and the database password.
    // Install_Dir and UserPath stay empty, and a stored value wins over the default.
    void defaultsOnlyWhereDocumented()
    {
        QTemporaryDir dir;
        Settings s(dir.filePath(QStringLiteral("velto.ini")));
        QCOMPARE(s.valueOrDefault(Settings::FormHeight), QStringLiteral("720"));
        QCOMPARE(s.valueOrDefault(Settings::FormWidth), QStringLiteral("500"));
        QCOMPARE(s.valueOrDefault(Settings::FormTop), QStringLiteral("10"));
        QCOMPARE(s.valueOrDefault(Settings::FormLeft), QStringLiteral("280"));
        QCOMPARE(s.valueOrDefault(Settings::DBPassword), QStringLiteral("plumbtide"));
        QVERIFY(s.valueOrDefault(Settings::Install_Dir).isEmpty());
        QVERIFY(s.valueOrDefault(Settings::UserPath).isEmpty());
        s.setValue(Settings::DBPassword, QStringLiteral("anders"));
        QCOMPARE(s.valueOrDefault(Settings::DBPassword), QStringLiteral("anders"));
    }

    // Only FALSE, no and N read as false; a missing key or any other text counts as true.
    void flags_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("expected");
        QTest::newRow("missing") << QString() << true;
        QTest::newRow("TRUE") << "TRUE" << true;
        QTest::newRow("yes") << "yes" << true;
        QTest::newRow("Y") << "Y" << true;
        QTest::newRow("FALSE") << "FALSE" << false;
        QTest::newRow("no") << "no" << false;
        QTest::newRow("N") << "N" << false;
        QTest::newRow("other") << "vielleicht" << true;
    }
    void flags()
    {
        QFETCH(QString, stored);
        QFETCH(bool, expected);
        QTemporaryDir dir;
        Settings s(dir.filePath(QStringLiteral("velto.ini")));
        // A null string marks the missing row, so nothing is written and the flag's default
        // applies.
        if (!stored.isNull())
            s.setValue(Settings::TipsOnStartup, stored);
        QCOMPARE(s.flag(Settings::TipsOnStartup), expected);
        // The two dialogs keep separate values.
        QVERIFY(s.flag(Settings::VersionNoticeOnStartup));
    }

    // With VELTO_SETTINGS set, a default-constructed Settings uses that file. The inner block ends
    // that object before the variable is removed; the value is then read back by explicit path.
    void environmentNamesTheSettingsFile()
    {
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("portable.ini"));
        qputenv("VELTO_SETTINGS", ini.toLocal8Bit());
        {
            Settings s;
            QVERIFY(s.setValue(Settings::Install_Dir, QStringLiteral("/opt/velto")));
            QCOMPARE(s.location(), ini);
        }
        qunsetenv("VELTO_SETTINGS");
        Settings fromFile(ini);
        QCOMPARE(fromFile.value(Settings::Install_Dir), QStringLiteral("/opt/velto"));
    }

    // The file may hold the club's database password.
    void settingsFileIsForTheUserAlone()
    {
        // Two cases: a file the setter creates in a directory that doesn't exist yet, and an
        // existing file readable by group and others. After the password is written, both must be
        // owner read/write only, and the existing file keeps its other keys.
        QTemporaryDir dir;
        const QFileDevice::Permissions own = QFileDevice::ReadOwner | QFileDevice::WriteOwner;
        const QString fresh = dir.filePath(QStringLiteral("neu/velto.ini"));
        Settings s(fresh);
        QVERIFY(s.setValue(Settings::DBPassword, QStringLiteral("geheim")));
        // The mask keeps Qt's owner, group and other permission bits and drops the bits Qt reports
        // for the current user, so only the file's own mode is compared.
        QCOMPARE(QFile::permissions(fresh) & 0x7077, own);

        const QString installed = dir.filePath(QStringLiteral("velto.ini"));
        QFile f(installed);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nInstall_Dir=/opt/velto\n");
        f.close();
        QFile::setPermissions(installed, own | QFileDevice::ReadGroup | QFileDevice::ReadOther);
        Settings t(installed);
        QVERIFY(t.setValue(Settings::DBPassword, QStringLiteral("geheim")));
        QCOMPARE(QFile::permissions(installed) & 0x7077, own);
        QCOMPARE(t.value(Settings::Install_Dir), QStringLiteral("/opt/velto"));
    }

    // An installer or a person writes values with commas unquoted; they are texts, not lists.
    void handWrittenCommasReadAsText()
    {
        // The hand-written file has unquoted commas and a second section TIPP. Its
        // SHOW_ON_STARTUP=N is what the TipsOnStartup flag reads.
        QTemporaryDir dir;
        const QString ini = dir.filePath(QStringLiteral("velto.ini"));
        QFile f(ini);
        QVERIFY(f.open(QIODevice::WriteOnly));
        f.write("[General]\nPAGEOben=0,7\nDBPath=/srv/Verein, Kassel/\nSCHAUSort=KLASSE\n[TIPP]\nSHOW_ON_STARTUP=N\n");
        f.close();
        Settings s(ini);
        QCOMPARE(s.value(Settings::PAGEOben), QStringLiteral("0,7"));
        QCOMPARE(s.value(Settings::DBPath), QStringLiteral("/srv/Verein, Kassel/"));
        QCOMPARE(s.value(Settings::SCHAUSort), QStringLiteral("KLASSE"));
        QVERIFY(!s.flag(Settings::TipsOnStartup));
        // Written by the program, the comma survives too.
        QVERIFY(s.setValue(Settings::PAGEUnten, QStringLiteral("1,5")));
        // Fresh objects reread the file, so this checks what was written and that writing
        // PAGEUnten left PAGEOben as it was.
        QCOMPARE(Settings(ini).value(Settings::PAGEUnten), QStringLiteral("1,5"));
        QCOMPARE(Settings(ini).value(Settings::PAGEOben), QStringLiteral("0,7"));
    }

    // Where the engine's lock files and the program's lock go: nobody else may plant files there.
    void privateDirectoryIsTheUsersOwn()
    {
        // The runtime directory is made 0700 first, since the last step shows privateDir avoids
        // one open to others.
        QTemporaryDir runtime;
        QFile::setPermissions(runtime.path(), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv("XDG_RUNTIME_DIR", runtime.path().toLocal8Bit());
        // lstat reports a link's own mode rather than its target's, and -1 when the path is
        // missing. The mask keeps the permission bits, so a directory mode of 040700 compares as
        // 0700.
        const auto mode = [](const QString& path) {
            struct stat st;
            return lstat(QFile::encodeName(path).constData(), &st) == 0 ? int(st.st_mode & 07777) : -1;
        };
        QString error;
        // Creates velto/firebird under the runtime directory, both levels 0700, and leaves the
        // error text empty.
        const QString made = Paths::privateDir(QStringLiteral("firebird"), &error);
        QCOMPARE(made, runtime.path() + QStringLiteral("/velto/firebird"));
        QVERIFY(error.isEmpty());
        QCOMPARE(mode(made), 0700);
        QCOMPARE(mode(runtime.path() + QStringLiteral("/velto")), 0700);

        // Made by someone else first, open to all: refused, and named.
        const QString open = runtime.path() + QStringLiteral("/velto/offen");
        // A pre-existing 0777 subdirectory is refused: empty result, and an error beginning with
        // its path.
        QVERIFY(QDir().mkdir(open));
        chmod(QFile::encodeName(open).constData(), 0777);
        QVERIFY(Paths::privateDir(QStringLiteral("offen"), &error).isEmpty());
        QVERIFY2(error.startsWith(QStringLiteral("Das Verzeichnis ") + open + QLatin1Char(' ')), qPrintable(error));

        // A planted link, even to a directory of the user's own.
        QTemporaryDir elsewhere;
        // A symlink under velto is refused even though its target belongs to the user.
        QVERIFY(QFile::link(elsewhere.path(), runtime.path() + QStringLiteral("/velto/link")));
        QVERIFY(Paths::privateDir(QStringLiteral("link")).isEmpty());

        // Only root can hand a directory to another owner, so the foreign-owner case runs only
        // then.
        if (getuid() == 0) {
            const QString foreign = runtime.path() + QStringLiteral("/velto/fremd");
            QVERIFY(QDir().mkdir(foreign));
            QCOMPARE(chown(QFile::encodeName(foreign).constData(), 4242, 4242), 0);
            QVERIFY(Paths::privateDir(QStringLiteral("fremd")).isEmpty());
        }

        // A runtime directory that is not private is not used at all.
        chmod(QFile::encodeName(runtime.path()).constData(), 0777);
        QVERIFY(!Paths::privateDir(QStringLiteral("firebird")).startsWith(runtime.path()));
        qunsetenv("XDG_RUNTIME_DIR");
    }

    // DBPath gains a trailing slash, and databaseFile appends VELTO.FDB. With DBPath empty, the
    // base comes from XDG_DATA_HOME here. Because the temporary directory exists, Velto-B is
    // appended; for the missing "fehlt" folder only a slash is added.
    void dataDirectory()
    {
        QTemporaryDir dir;
        Settings s(dir.filePath(QStringLiteral("velto.ini")));
        s.setValue(Settings::DBPath, QStringLiteral("/srv/velto"));
        QCOMPARE(Paths::dataDirectory(s), QStringLiteral("/srv/velto/"));
        QCOMPARE(Paths::databaseFile(Paths::dataDirectory(s)), QStringLiteral("/srv/velto/VELTO.FDB"));
        // Without DBPath: the public documents folder, with "Velto-B" only when that folder exists.
        s.setValue(Settings::DBPath, QString());
        qputenv("XDG_DATA_HOME", dir.path().toLocal8Bit());
        QCOMPARE(Paths::dataDirectory(s), dir.path() + QStringLiteral("/Velto-B/"));
        qputenv("XDG_DATA_HOME", dir.filePath(QStringLiteral("fehlt")).toLocal8Bit());
        QCOMPARE(Paths::dataDirectory(s), dir.filePath(QStringLiteral("fehlt")) + QLatin1Char('/'));
        qunsetenv("XDG_DATA_HOME");
    }

    // A scripted answer covers one question: "zwei" gets true, and "drei" falls back to false.
    // Messages and questions share one log in call order.
    void recordingPrompterAnswersFromScript()
    {
        RecordingPrompter rec;
        ScopedPrompter scope(&rec);
        rec.setNextAnswer(true);
        Prompter::current().message(Prompter::Kind::Warning, QStringLiteral("Achtung"), QStringLiteral("eins"));
        QVERIFY(Prompter::current().question(Prompter::Kind::Confirmation, QStringLiteral("Frage"), QStringLiteral("zwei")));
        QVERIFY(!Prompter::current().question(Prompter::Kind::Confirmation, QStringLiteral("Frage"), QStringLiteral("drei")));
        QCOMPARE(rec.texts(), (QStringList{QStringLiteral("eins"), QStringLiteral("zwei"), QStringLiteral("drei")}));
        QCOMPARE(rec.log().at(0).caption, QStringLiteral("Achtung"));
        QVERIFY(rec.log().at(1).isQuestion && rec.log().at(1).answer);
    }

    // The same program finds its templates in the build tree, in a package unpacked anywhere,
    // and names its own folder when it has none.
    void filesAreFoundBesideOrBelowTheProgram()
    {
        // A build directory holding Formulare gives itself, and a bin beside share/velto/Formulare
        // gives that share folder. A bare bin with no templates gives its own folder, checked only
        // when the system has no /usr/share/velto/Formulare.
        QTemporaryDir dir;
        const QString root = dir.path() + QLatin1Char('/');
        QVERIFY(QDir().mkpath(root + QStringLiteral("build/Formulare")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("pkg/usr/bin")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("pkg/usr/share/velto/Formulare")));
        QVERIFY(QDir().mkpath(root + QStringLiteral("bare/bin")));
        QCOMPARE(Paths::filesDir(root + QStringLiteral("build")), root + QStringLiteral("build/"));
        QCOMPARE(Paths::filesDir(root + QStringLiteral("pkg/usr/bin/")), root + QStringLiteral("pkg/usr/share/velto/"));
        if (!QFileInfo(QStringLiteral("/usr/share/velto/Formulare")).isDir())
            QCOMPARE(Paths::filesDir(root + QStringLiteral("bare/bin")), root + QStringLiteral("bare/bin/"));
    }
};

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
