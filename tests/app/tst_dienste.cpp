#include "app/DiensteFrame.h"
#include "data/DatabaseBackup.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/widgets/FileDialogs.h"
#include "support/TestDatabase.h"

#include <QPlainTextEdit>
#include <QtTest>

// The services area as the user walks it: a backup into a chosen folder, then a restore of it.
class TestDienste : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void backupThenRestoreThroughTheFrame()
    {
        TestDatabase copy;
        auto db = copy.openDbForm();
        db->exec(QStringLiteral("insert into TAGPOS (POSID, POS1ZEIT) values (99, 'ges')"));
        db->commit();
        Settings settings;
        settings.setValue(Settings::DBPath, copy.dataDir());
        RecordingPrompter prompter;
        ScopedPrompter scope(&prompter);
        TfrDatensicherung frame(*db);

        // The first backup proposes the data directory and "VELTO.fbk" (the name it writes); the
        // next the folder chosen.
        const QString folder = copy.dataDir() + QStringLiteral("Sicherungen/");
        QVERIFY(QDir().mkpath(folder));
        prompter.setNextAnswer(true);
        FileDialogs::setNextFileName(folder + QStringLiteral("Herbst.bak"));
        frame.SicherungBtnClick();
        QCOMPARE(FileDialogs::lastOffered(), copy.dataDir() + QStringLiteral("VELTO.fbk"));
        QVERIFY(QFileInfo(folder + QStringLiteral("Herbst.fbk")).size() > 0);
        QCOMPARE(VerifyBackupChecksum(folder + QStringLiteral("Herbst.fbk")), BackupChecksum::Matches);
        QCOMPARE(prompter.texts(), (QStringList{QStringLiteral("Wollen Sie die Datenbank sichern ?"), QStringLiteral("Die Datenbank wurde gesichert")}));
        QCOMPARE(frame.memo()->toPlainText(),
                 QStringLiteral("Datenbank %1Herbst.fbk wird gesichert. Bitte warten...\nFertig.").arg(folder));
        QCOMPARE(settings.value(Settings::DBSichPath), folder);

        db->exec(QStringLiteral("update TAGPOS set POS1ZEIT = 'neu' where POSID = 99"));
        db->commit();

        // The backup carries no version row: the version question comes, and Yes restores it.
        // A backup whose suffix an earlier program wrote in capitals is restored under its name.
        QVERIFY(QFile::rename(folder + QStringLiteral("Herbst.fbk"), folder + QStringLiteral("Herbst.FBK")));
        QVERIFY(QFile::rename(folder + QStringLiteral("Herbst.fbk.sha256"), folder + QStringLiteral("Herbst.FBK.sha256")));
        prompter.clear();
        prompter.setNextAnswer(true);
        prompter.setNextAnswer(true);
        FileDialogs::setNextFileName(folder + QStringLiteral("Herbst.FBK"));
        frame.RuecksicherungBtnClick();
        QCOMPARE(FileDialogs::lastOffered(), folder + QStringLiteral("VELTO.fbk"));
        QCOMPARE(prompter.log().size(), 3);
        QVERIFY(prompter.log().at(1).text.startsWith(QStringLiteral("Datensicherungen sollen nur mit der gleichen Version,\r")));
        QCOMPARE(prompter.log().at(2).text, QStringLiteral("Die Datenbank wurde rückgesichert"));
        // The program goes on with the restored database on its connection.
        QCOMPARE(db->scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 99")).toString(), QStringLiteral("ges"));
        QVERIFY(QFile::exists(copy.dataDir() + kRestoreSafetyName));
        QVERIFY(QFile::rename(folder + QStringLiteral("Herbst.FBK"), folder + QStringLiteral("Herbst.fbk")));
        QVERIFY(QFile::rename(folder + QStringLiteral("Herbst.FBK.sha256"), folder + QStringLiteral("Herbst.fbk.sha256")));

        // No brings nothing back and says why: the file was never opened by the program.
        prompter.clear();
        prompter.setNextAnswer(true);
        prompter.setNextAnswer(false);
        FileDialogs::setNextFileName(folder + QStringLiteral("Herbst.fbk"));
        db->exec(QStringLiteral("update TAGPOS set POS1ZEIT = 'neu' where POSID = 99"));
        db->commit();
        frame.RuecksicherungBtnClick();
        QCOMPARE(prompter.log().last().text, QStringLiteral("Die Datensicherung wurde nicht eingespielt !\rSie stammt von einer Datenbank, die nie "
                                                           "mit Velto geöffnet wurde, und trägt deshalb keine Programmversion."));
        QCOMPARE(db->scalar(QStringLiteral("select POS1ZEIT from TAGPOS where POSID = 99")).toString(), QStringLiteral("neu"));
    }
};

QTEST_MAIN(TestDienste)
#include "tst_dienste.moc"
