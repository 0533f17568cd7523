/*
 * Drives the print preview's two export buttons from the click to the written file and the closing
 * message. initTestCase builds one database copy with inserted events, a settings file in a
 * temporary directory and a print form, and every test shares them. Each test queues a file name
 * through FileDialogs and answers through a RecordingPrompter, builds a preview with preview(),
 * calls ExportClick and checks the logged prompts and the file. The wired hooks read m_trial and
 * m_show only when they run, so a test changes m_show before its click and restores it afterwards.
 */
#include "ExportFixture.h"
#include "app/ExportHooks.h"
#include "documents/PrintForm.h"
#include "documents/PrintPreview.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"
#include "platform/widgets/FileDialogs.h"
#include "support/TestDatabase.h"

#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

// The two export buttons of the preview, from the click to the file and the closing message.
class TestExportButtons : public QObject {
    Q_OBJECT
private:
    std::unique_ptr<TestDatabase> m_copy;
    std::unique_ptr<TdbForm> m_db;
    QTemporaryDir m_dir;
    std::unique_ptr<Settings> m_settings;
    std::unique_ptr<TPrintForm> m_pf;
    int m_trial = kTrial;
    int m_show = kShow;

    // Fixes the section the preview reports as active and wires the export hooks. The hooks
    // capture this rather than the current values, so a change to m_trial or m_show before
    // ExportClick reaches them.
    std::unique_ptr<TfrmPrintPreview> preview(TfrmPrintPreview::Section section)
    {
        auto p = std::make_unique<TfrmPrintPreview>(*m_pf, *m_settings);
        p->activeSection = [section] { return section; };
        WireExportHooks(*p, m_db->db1(), [this] { return m_trial; }, [this] { return m_show; });
        return p;
    }

private Q_SLOTS:
    void initTestCase()
    {
        m_copy = std::make_unique<TestDatabase>();
        QVERIFY(m_copy->isValid());
        m_db = m_copy->openDbForm();
        insertEvents(m_db->db1());
        // The settings file lives in the temporary directory, so whatever the preview stores goes
        // away with that directory.
        m_settings = std::make_unique<Settings>(m_dir.filePath(QStringLiteral("velto.ini")));
        m_pf = std::make_unique<TPrintForm>(QStringLiteral(VELTO_PROGRAM_DIR "/"));
    }

    // The trial's findings stop the head-office file until the user says "Trotzdem exportieren".
    void trialAfterCheck()
    {
        RecordingPrompter prompter;
        ScopedPrompter scope(&prompter);
        auto p = preview(TfrmPrintPreview::SectionPruefung);
        const QString file = m_dir.filePath(QStringLiteral("QZVeltoPrf_Exp.txt"));

        FileDialogs::setNextFileName(file);
        // The first answer is "no": the findings question must be the only prompt, and no file may
        // be written.
        prompter.setNextAnswer(false);
        p->ExportClick(true);
        QCOMPARE(prompter.log().size(), 1);
        QVERIFY(prompter.log().at(0).isQuestion && prompter.log().at(0).defaultNo);
        QVERIFY(prompter.log().at(0).text.contains(QStringLiteral("ohne Kat.-Nr. (Cäsar, IGP1): keine Katalognummer")));
        QVERIFY(!QFile::exists(file));

        // Clears the log so the second run's two prompts, the question and then the confirmation,
        // sit at indexes 0 and 1.
        prompter.clear();
        FileDialogs::setNextFileName(file);
        prompter.setNextAnswer(true);
        p->ExportClick(true);
        QCOMPARE(prompter.log().size(), 2);
        QCOMPARE(prompter.log().at(1).text,
                 QStringLiteral("Die Exportdatei ist erstellt worden.\rSenden Sie bitte die exportierte Datei zusammen mit dem Word-Dokument "
                                "an die QZ-HG.\rTeilnehmerlisten laden Sie bitte direkt in QZ-Tulx hoch!!!"));
        // mid(5) leaves the first five lines of both files out of the comparison and compares
        // every line after them.
        QCOMPARE(fileBytes(file).split('\n').mid(5), fixture(QStringLiteral("trial_qz.txt")).split('\n').mid(5));
    }

    // The list of a show from the forms area: the warning, then the file and a short message.
    void showList()
    {
        RecordingPrompter prompter;
        ScopedPrompter scope(&prompter);
        auto p = preview(TfrmPrintPreview::SectionFormulare);
        p->FPreviewTyp = 1;
        const QString file = m_dir.filePath(QStringLiteral("QZVeltoSchau.csv"));
        FileDialogs::setNextFileName(file);
        prompter.setNextAnswer(true);
        p->ExportClick(false);
        QCOMPARE(prompter.texts(),
                 QStringList({QStringLiteral("Wollen Sie wirklich Excel-Datei\r\n(NICHT FÜR EXPORT AN QZ-HG GEEIGNET)\r\nstarten?"),
                              QStringLiteral("Die Exportdatei ist erstellt worden.")}));
        QCOMPARE(fileBytes(file), fixture(QStringLiteral("show_list.csv")));
    }

    // Without a selected show the user is told, and the file holds its frame only.
    void withoutShow()
    {
        RecordingPrompter prompter;
        ScopedPrompter scope(&prompter);
        // m_show is set before the preview is built and restored right after the click, ahead of
        // any QCOMPARE. A failing check returns from the test, so restoring later would leave 0
        // for the tests that follow.
        m_show = 0;
        auto p = preview(TfrmPrintPreview::SectionZuchtschau);
        const QString file = m_dir.filePath(QStringLiteral("QZVeltoSchau_Exp.txt"));
        FileDialogs::setNextFileName(file);
        // No answer is queued because the only prompt expected is the notice about the missing
        // show.
        p->ExportClick(true);
        m_show = kShow;
        QCOMPARE(prompter.log().at(0).caption, QStringLiteral("Achtung"));
        QCOMPARE(prompter.log().at(0).text, QStringLiteral("Erst in der Schauverwaltung eine Veranstaltung auswählen/anlegen"));
        const QByteArray bytes = fileBytes(file);
        // Even without a show the file is written, and it ends with the separator line and the end
        // marker.
        QVERIFY(bytes.endsWith("[Trennzeichen]|\r\n//\r\n[Ende]\r\n"));
    }
};

QTEST_MAIN(TestExportButtons)
#include "tst_exportbuttons.moc"
