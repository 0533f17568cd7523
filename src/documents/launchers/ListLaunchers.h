#pragma once

#include "documents/DocumentRegistry.h"
#include "documents/launchers/ListOptionDialogs.h"

#include <QDialog>
#include <QGroupBox>
#include <QList>
#include <QMap>
#include <functional>

class DbConnection;
class QPushButton;
class QTabWidget;
class QToolButton;
class TfrmPrintPreview;
class TPrintForm;

// What the panels need of the program: the main window's checks, the selected trial and show,
// the fill engine with its preview, and how modal dialogs run (tests answer them).
struct ListHost {
    DbConnection* db = nullptr;
    TPrintForm* form = nullptr;
    // Null: the fill engine's showPreview alone decides what happens with a document.
    TfrmPrintPreview* preview = nullptr;
    std::function<bool(bool bMitMeldung, bool bTeilnCheck)> pruefVorh;
    std::function<bool(bool bMitMeldung, bool bTeilnCheck)> schauVorh;
    std::function<int()> trialId;
    std::function<int()> showId;
    std::function<QString()> trialPlace;
    std::function<QString()> showPlace;
    // The owning window's event data, before its documents window shows.
    std::function<void()> activateTrial;
    std::function<void()> activateShow;
    // The trial window's expert-knowledge registration list.
    std::function<void()> sachkunde;
    std::function<int(QDialog&)> runDialog;
    ListOptions options;

    int run(QDialog& dialog) const { return runDialog ? runDialog(dialog) : dialog.exec(); }
};

enum class ListScope { Trial, Show, General };
enum class ListCheck { None, Event, Registrations, TrialRegistrations };
// Which of the preview's export buttons a document offers (Keep: left as they are).
enum class ListExports { Keep, Hidden, Both, CsvOnly, ExpKeepCsv };
enum class ListAction { Document, JudgeSheet, Sachkunde };
enum class ListOption { None, ListenArt, BestenlisteArt, Sortierung, RhRichter };

// One button of a panel. The document is a name of the document registry (for the judge-sheet
// dialog: the document it is opened for); where it is missing there, the button says the
// document comes with a later version.
struct ListButtonDef {
    const char* objectName;
    const char* caption;
    ListCheck check;
    ListExports exports;
    int previewTyp; // -1 general, 0 trial, 1 show; -2 leaves it as it is
    const char* saveName;
    const char* document;
    ListAction action = ListAction::Document;
    ListOption option = ListOption::None;
};

// The buttons of a panel, top to bottom.
const QList<ListButtonDef>& ListButtons(ListScope scope);

// A document that a window's own button shows for one trial (the expert-knowledge dialog's
// lists), through the preview as a panel button shows it: the preview's export buttons set as
// that document wants, its save name, the builder's refusal as a message. True when shown.
bool ShowTrialDocument(ListHost& host, const QString& document, int trialId, QWidget* parent);

// A button panel: one row per document, its button and, for documents that go straight to the
// preview, a button that saves it as PDF instead. The trial and show panels end with a button
// that writes the whole set of the event into one folder.
class TListPanel : public QGroupBox {
    Q_OBJECT
public:
    TListPanel(ListHost& host, ListScope scope, const QString& caption, QWidget* parent = nullptr);

    ListScope scope() const { return m_scope; }
    QPushButton* button(const QString& objectName) const { return m_buttons.value(objectName); }
    QToolButton* pdfButton(const QString& objectName) const { return m_pdf.value(objectName); }
    QPushButton* batchButton() const { return m_batch; }
    // Runs a button as its click does; asPdf saves the document instead of showing it. True
    // when a document was built (or a dialog of documents was opened).
    bool run(const QString& objectName, bool asPdf = false);
    // Writes the event's set of documents into a folder the user picks.
    void BatchPdfClick();

private:
    bool run(const ListButtonDef& def, bool asPdf);
    bool check(ListCheck check) const;
    void applyPreviewSettings(const ListButtonDef& def);
    bool build(const ListButtonDef& def, const QString& document, DocumentRequest& request, bool asPdf);
    bool openJudgeSheets(const QString& document);

    ListHost& m_host;
    ListScope m_scope;
    QMap<QString, QPushButton*> m_buttons;
    QMap<QString, QToolButton*> m_pdf;
    QPushButton* m_batch = nullptr;
};

class TfrPruefListen : public TListPanel {
    Q_OBJECT
public:
    explicit TfrPruefListen(ListHost& host, QWidget* parent = nullptr);
};

class TfrSchauListen : public TListPanel {
    Q_OBJECT
public:
    explicit TfrSchauListen(ListHost& host, QWidget* parent = nullptr);
};

class TfrAllgListen : public TListPanel {
    Q_OBJECT
public:
    explicit TfrAllgListen(ListHost& host, QWidget* parent = nullptr);
};

// The main window's area "Formulare": the three panels as pages (without the show page for a
// reduced database).
class TfrListen : public QWidget {
    Q_OBJECT
public:
    TfrListen(ListHost& host, bool reducedDatabase, QWidget* parent = nullptr);
    QTabWidget* ListenPage = nullptr;
    TfrPruefListen* pruef = nullptr;
    TfrSchauListen* schau = nullptr; // null for a reduced database
    TfrAllgListen* allg = nullptr;
    // The panels name the current trial and show.
    void UpdateCaptions();

protected:
    void showEvent(QShowEvent* event) override;

private:
    ListHost& m_host;
};

// The small documents window of the trial or show window: stays on top, holds a fresh panel
// while shown, "Fertig" frees it and closes.
class TUnterlForm : public QDialog {
    Q_OBJECT
public:
    TUnterlForm(ListHost& host, ListScope scope, const QString& caption, QWidget* parent = nullptr);
    TListPanel* panel() const { return m_panel; }
    QPushButton* fertig() const { return m_fertig; }
    // Makes the panel as showing does (tests that do not show the window).
    void createPanel();

protected:
    void showEvent(QShowEvent* event) override;
    void done(int result) override;

private:
    ListHost& m_host;
    ListScope m_scope;
    QWidget* m_holder = nullptr;
    TListPanel* m_panel = nullptr;
    QPushButton* m_fertig = nullptr;
};

class TPruefUnterlForm : public TUnterlForm {
    Q_OBJECT
public:
    explicit TPruefUnterlForm(ListHost& host, QWidget* parent = nullptr);
};

class TSchauUnterlForm : public TUnterlForm {
    Q_OBJECT
public:
    explicit TSchauUnterlForm(ListHost& host, QWidget* parent = nullptr);
};
