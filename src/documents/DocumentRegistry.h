#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

class DbConnection;
class TPrintForm;

// What a document needs before it can be built. Launchers check these and name what is
// missing; velto-admin asks for the matching options.
enum DocumentNeed : unsigned {
    NeedNothing = 0,
    NeedTrial = 1,          // a trial event (VERANST key)
    NeedShow = 2,           // a show (SCHAU key)
    NeedLevel = 4,          // a trial level
    NeedClass = 8,          // a show class
    NeedRegistrations = 16, // the event has registrations
    NeedJudge = 32,         // a judge (address key)
};

// Everything a builder may read besides the database: the launcher fills it from the open
// window's selection, velto-admin from its options.
struct DocumentRequest {
    DbConnection* db = nullptr;
    int trialId = 0;
    int showId = 0;
    QString level;
    QString klasse;
    int judgeId = 0;
    // The registrations chosen (MELDERG or SCHAUMELD keys); empty: every one of the level.
    QList<int> registrations;
    // Further choices a document offers (key=value), e.g. a sort order.
    QStringList options;
    QString option(const QString& key) const;
};

// One document of the program. The builder fills the fill engine (template, variables, list
// text) and ends with FormularPreView as the window does; what happens with the finished
// document (preview, print, PDF file) is the engine's showPreview hook, set by the caller.
struct DocumentDef {
    QString name;  // unique; ASCII; the name velto-admin and the launchers use
    QString title; // German caption
    unsigned needs = NeedNothing;
    // Returns an empty text when the document was built, else the German message why not.
    std::function<QString(TPrintForm& form, const DocumentRequest& request)> build;
};

// The one list of documents: the launcher buttons, the judge-sheet dialog and
// `velto-admin document` all find their documents here.
class DocumentRegistry {
public:
    static DocumentRegistry& instance();
    // A later definition of the same name replaces the earlier one.
    void add(DocumentDef def);
    const DocumentDef* find(const QString& name) const;
    const QList<DocumentDef>& all() const { return m_docs; }
    // What a request lacks for a document, as German words ("Prüfung", "Prüfungsstufe" …);
    // empty when nothing is missing. Registrations are the builder's own check.
    static QStringList missing(const DocumentDef& def, const DocumentRequest& request);

private:
    QList<DocumentDef> m_docs;
};
