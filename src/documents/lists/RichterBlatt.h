#pragma once

#include "documents/PrintForm.h"

#include <QDate>
#include <QHash>
#include <QList>
#include <QString>
#include <QVariant>
#include <functional>

class DbConnection;

// The field families of the per-registration documents: which variables a template takes.
enum class RbFamily {
    None,
    Working,       // working sheets, complete or one section
    Companion,     // companion and rescue 1 sheets
    StP,
    Rescue2,       // rescue 2, with or without tracklayer
    Sgp,
    RescueMT,
    Herding,
    Tracking,
    Hit,
    Certificate,
    TrialForm,
    ShowForm,
    EvaluationCard,
    CoatType,
    YouthHandler,
    Appendix,
};

// One template the judge-sheet dialog can fill, with its family and sheet kind (1 complete,
// 2-4 one section).
struct RbTemplate {
    QString name;
    RbFamily family = RbFamily::None;
    int kind = 1;
};

// Every template the dialog names, for the build check and the tests.
QList<RbTemplate> AllRichterBlattTemplates();

// The choice of the section dialog for the levels whose judge sheet comes in sections.
struct RbSectionQuestion {
    QString title;   // the level text, or "SchH3"/"IP3" in the old style
    QString caption; // group caption
    QStringList items;
};

// The judge-sheet dialog without its window: chooses the template of a level, reads a
// registration with its dog, people and event, and sets the template variables. The window
// (TRichterBlattFrm) and the headless builders share it, so both print the same.
class TRichterBlattFill : public MarkedDocsSource {
public:
    TRichterBlattFill(DbConnection& db, TPrintForm& form);

    // Document flags: exactly one is set by the caller (bSchauMeldeSchein with bMeldeSchein).
    bool bRichterBlatt = false;
    bool bPruefBesch = false;
    bool bMeldeSchein = false;
    bool bSchauMeldeSchein = false;
    bool bSchauBWKarte = false;
    bool bSchauHaarart = false;
    bool bSchauJug = false;
    bool bShauAnhang = false;
    bool bZucht = false;

    bool isShowDocument() const;
    QString caption() const;

    int iVeranst = 0;       // trial (VERANST) or show (SCHAU) key
    QString sLevel;         // the chosen level or class text
    QString sRichter;       // the chosen judge's text
    QString sActDoc;        // template of the current document
    int iActiveMeldung = 0; // MELDERG.MEID or SCHAUMELD.SMID
    QList<int> marked;      // the selected registrations, in grid order

    // The section dialog: returns the chosen item (1 komplett … 5 Ablage), 0 for cancel.
    // Without one the first item holds (komplett), as the dialog preselects it.
    std::function<int(const RbSectionQuestion&)> askSection;
    // The endurance-test levels hand over to the endurance-test list of the chosen judge.
    std::function<void(const QString& judge)> showEnduranceList;
    // Messages of the fill (caption, text); the window passes them to the Prompter.
    std::function<void(const QString& caption, const QString& text)> message;

    // Levels (trials) or classes (shows) of the event, as the level list shows them.
    QStringList LevelList() const;
    // Registrations of the event at a level or class, in catalog order (the grid's rows):
    // key, catalog number, lot number, dog, handler, level, present.
    struct GridRow {
        int id = 0;
        int katNr = 0;
        int losNr = 0;
        QString hund, hfuehrer, stufe, anwes;
    };
    QList<GridRow> GridRows(const QString& level) const;
    // The judges of the trial (texts of the judge fields), first entry first.
    QStringList Judges() const;
    QList<int> JudgeKeys() const;

    // Makes registration iNr current and reads its detail record.
    bool GetActRec(int iNr);
    // Chooses the template and sets the variables of the current registration.
    bool FillForm(bool bFirst);
    // The judge-sheet template of a level at an event date and section choice; empty when
    // there is none (warning then names why).
    static QString JudgeTemplate(const QString& level, const QDate& eventStart, int choice, RbFamily* family, int* kind, QString* warning);
    static bool isSectionLevel(const QString& level);
    static RbSectionQuestion SectionQuestion(const QString& level, const QDate& eventStart);
    static bool isEnduranceLevel(const QString& level);

    // Fills template `tpl` of family `family` for the current registration (FillForm's second
    // half; the tests run it over every template).
    bool FillTemplate(const RbTemplate& tpl);

    // MarkedDocsSource
    int selectedCount() const override { return marked.size(); }
    QString chosenLevel() const override { return sLevel; }
    bool fillRow(int index) override;

    QDate eventStart() const;

private:
    bool set(const QString& name, const QString& value);
    bool setBox(int art, const QString& name, bool value);
    QString v(const char* column) const;
    QString dates() const;
    QString leader() const;
    QString dogId() const;
    QString katLos() const;
    QString shortDate(const char* column) const;
    bool stubs();
    QString classJudge() const;
    QString chipTato() const;

    DbConnection& m_db;
    TPrintForm& m_form;
    QHash<QString, QVariant> m_rec;
    int m_choice = 1;
    RbFamily m_family = RbFamily::None;
    int m_kind = 1;
};
