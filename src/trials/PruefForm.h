#pragma once

#include "platform/widgets/EventArea.h"
#include "platform/widgets/MaskBuffer.h"
#include "trials/VeranstStore.h"

#include <QMap>
#include <QWidget>
#include <functional>

class QCheckBox;
class QComboBox;
class TDateEdit;
class QDialog;
class QGroupBox;
class QHBoxLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableView;
class QTableWidget;
class QTimeEdit;
class SqlGridModel;
class TdbForm;
class TSearchLgrForm;
class TSearchOgrForm;
class TsearchAdrForm;

// The trial area: the list of events with the registrations of the chosen one ("Übersicht"),
// the event page ("Veranstaltung") with its sub-pages, and the pages "Meldungen" and
// "Ergebnisse". Reads and writes through the event store; every message goes through the
// Prompter.
class TPruefForm : public QWidget, public EventArea {
    Q_OBJECT
public:
    enum Page { PageUebersicht = 0, PageVeranstaltung = 1, PageMeldungen = 2, PageErgebnisse = 3 };
    enum SubPage { SubDaten = 0, SubRichter, SubLeiter, SubSid, SubZahlung, SubAblauf, SubPruefungen, SubAuslosung };

    TPruefForm(TdbForm& db, QWidget* parent = nullptr);

    // EventArea.
    QWidget* widget() override { return this; }
    bool CheckLeave(bool forTrialButton) override;
    void SetActivePage(int page) override;
    bool HasSelectedEvent() const override { return iActiveVeranst != 0; }
    bool HasRegistrations() const override;
    void FinishBeginDate() override { VerBeginnDatumExit(); }
    void ActivateEventData() override { FirstActivate(); }
    QString EventPlace() const override;
    int ActiveEventId() const override { return iActiveVeranst; }
    // "Unterlagen" on the overview and the event page appear once they have a handler (the
    // documents window); the event page finishes its input first.
    void setUnterlagenHandler(std::function<void()> handler);
    void UnterlagenBtnClick();
    // An "Unterlagen" button for a page of this window (the registration and results pages
    // place theirs); hidden until the handler is set.
    QPushButton* unterlagenButton(QWidget* parent, const QString& name, const QString& text);
    // A document of the registry for one event, shown in the program's preview (the lists of
    // the expert-knowledge dialog); nothing happens without a handler.
    void setDocumentHandler(std::function<void(const QString& document, int veranst)> handler);
    void ShowDocument(const QString& document, int veranst);

    // Window state.
    int iActiveVeranst = 0;
    int iAVangezeigt = 0;
    bool bUpdateVeranst = true;
    int iActivePruefPage = 0;
    int iMerkPruefLID = 0, iMerkSIDBID = 0;
    int iMerkLRAID = 0, iMerkLRBID = 0, iMerkLRCID = 0, iMerkLRZusID = 0;
    bool IstHGH = false;
    int iMerkTPIndx = -1;
    QString sVeranst;
    bool bSaved = true;

    // Operations.
    void FirstActivate();
    void SetUpVeranstList();
    void SetUpMeldList();
    void FillVeranstFlds();
    void ResetVeranst(bool bLeave, bool bMitFocus);
    bool SaveVeranst();
    void ShowPruefPage(int index);
    bool CheckPageEntry(int index);
    // Leave check of the event page: true when it may be left.
    bool CheckVeranstaltung();
    void VerBeginnDatumExit();
    void VerTypCBChange();
    void LoadLevelList();
    QStringList levelList() const { return m_levels; }

    // Buttons.
    void NeuErfassenBtnClick();
    void BearbeitenBtnClick();
    void LoeschenBtnClick();
    void FertigBtnClick();
    void LGSuchen();
    void OGSuchen();
    void RichterSuchen(int which); // 0..3: A, B, C, zusätzlich
    void RichterLeeren(int which);
    void PersonSuchen(bool sid);
    void PersonNeu(bool sid);
    void PersonLeeren(bool sid);
    // Time plan.
    void SelectTagPos(int posId);
    void NeueLosnummerBtnClick();
    void TagPosSpeichernBtnClick();
    void LetzteLoeschenBtnClick();

    struct SearchResult {
        int key = 0;
        QString nachname, vorname, ort;
    };
    SearchResult SearchName(bool bRichter, bool bMitOrt, const QString& text);

    // The record as the fields show it, and back (for the save and for tests).
    VeranstRecord record() const;
    bool changed() const;
    // A named input of the window (its object name), for callers and tests.
    template <typename T>
    T* input(const QString& name) const
    {
        return findChild<T*>(name);
    }
    QTabWidget* pages() const { return m_pages; }
    QTabWidget* subPages() const { return m_sub; }
    QTableView* veranstGrid() const { return m_veranstGrid; }
    SqlGridModel* veranstModel() const { return m_veranstModel; }
    QGroupBox* meldGroup() const { return m_meldGroup; }
    QTableView* meldGrid() const { return m_meldGrid; }
    SqlGridModel* meldModel() const { return m_meldModel; }
    // The level boxes of the layout present (caption -> box); empty when there is none.
    QMap<QString, QCheckBox*> levelBoxes() const;
    bool hasLayout2012() const { return m_layout2012; }
    bool hasLayout() const { return m_flagFrame != nullptr; }
    QTableWidget* tagPosGrid() const { return m_tpGrid; }
    QPushButton* tagPosSaveButton() const { return m_tpSave; }
    // The empty frames the registration and results pages fill, or take the place of.
    QWidget* meldungenPage() const;
    QWidget* ergebnissePage() const;
    void setPageWidget(int page, QWidget* widget);
    // The overview's button row, where the registration and results pages add theirs.
    QHBoxLayout* overviewButtons() const { return m_overviewButtons; }
    // The leave check of a page other than the event page (the registration and results pages).
    void setPageLeaveCheck(int page, std::function<bool()> check) { m_leaveChecks[page] = std::move(check); }
    // How the modal search dialogs and the address editor run (tests answer them).
    void setDialogRunner(std::function<int(QDialog&)> runner) { m_runDialog = std::move(runner); }

    TsearchAdrForm* adrSearch() const { return m_adrSearch; }
    TSearchOgrForm* ogSearch() const { return m_ogSearch; }
    TSearchLgrForm* lgSearch() const { return m_lgSearch; }

Q_SIGNALS:
    // "Beenden" on the overview: the main window closes the area as its trial button does.
    void beendenRequested();
    // The selected event changed (the registration and results pages follow it).
    void activeVeranstChanged(int key);
    // The documents window of "Unterlagen" was closed over this page; the page takes its
    // input as the new start.
    void unterlagenClosed(int page);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct PersonGroup {
        QGroupBox* box = nullptr;
        QMap<QString, QLineEdit*> f; // "Anrede", "Titel", "Vorname", "Nachname", "Mitgl.Nr.", ...
    };
    QWidget* buildOverview();
    QWidget* buildEventPage();
    QWidget* buildDatenPage();
    QWidget* buildRichterPage();
    QWidget* buildPersonPage(PersonGroup& g, const QString& prefix, bool sid);
    QWidget* buildZahlungPage();
    QWidget* buildAblaufPage();
    QWidget* buildAuslosungPage();
    void createLayout(bool layout2012);
    void clearLayoutBoxes();
    void fillPerson(PersonGroup& g, int key);
    void clearEventFields();
    void takeSnapshot();
    QList<TMaskBuffer> snapshot() const;
    void selectActiveRow();
    void activeRowChanged();
    void rebuildTitle();
    void reloadTagPosGrid();
    void updateTagPosButtons();
    void focusRefused(const QString& focus);
    void showError(const QString& text);
    int runDialog(QDialog& dialog);
    int rowOfActive() const;

    TdbForm& m_db;
    bool m_first = true;
    QStringList m_levels;
    QList<TMaskBuffer> mOrgBuff;
    QMap<int, std::function<bool()>> m_leaveChecks;
    std::function<int(QDialog&)> m_runDialog;
    std::function<void()> m_unterlagen;
    std::function<void(const QString&, int)> m_showDocument;
    QList<QPushButton*> m_unterlagenBtns;

    QTabWidget* m_pages = nullptr;
    // Overview.
    QHBoxLayout* m_overviewButtons = nullptr;
    QTableView* m_veranstGrid = nullptr;
    SqlGridModel* m_veranstModel = nullptr;
    QGroupBox* m_meldGroup = nullptr;
    QTableView* m_meldGrid = nullptr;
    SqlGridModel* m_meldModel = nullptr;
    // Event page.
    QWidget* m_eventPage = nullptr;
    QTabWidget* m_sub = nullptr;
    QGroupBox* m_grpDaten = nullptr;
    QComboBox* m_vtyp = nullptr;
    QRadioButton* m_rbVeranstalter[3] = {};
    QLineEdit* m_lgName = nullptr;
    QLineEdit* m_lgNr = nullptr;
    QLineEdit* m_ogName = nullptr;
    QLineEdit* m_ogNr = nullptr;
    QLineEdit* m_verort = nullptr;
    QLineEdit* m_vergelaende = nullptr;
    QComboBox* m_verart = nullptr;
    TDateEdit* m_beginn = nullptr;
    TDateEdit* m_ende = nullptr;
    QGroupBox* m_grpRichter = nullptr;
    QLineEdit* m_richter[4] = {};
    QLineEdit* m_faehrtenl = nullptr;
    QLineEdit* m_schutzdh = nullptr;
    QLineEdit* m_versteckp = nullptr;
    PersonGroup m_leiter;
    PersonGroup m_sid;
    QGroupBox* m_grpZahlung = nullptr;
    QComboBox* m_zahlart = nullptr;
    QLineEdit* m_bank = nullptr;
    QLineEdit* m_blz = nullptr;
    QLineEdit* m_kontonr = nullptr;
    QGroupBox* m_grpAblauf = nullptr;
    QLineEdit* m_antrnr = nullptr;
    QTimeEdit* m_beg[3] = {};
    QTimeEdit* m_end[3] = {};
    QPlainTextEdit* m_memo = nullptr;
    QWidget* m_flagHost = nullptr;
    QGroupBox* m_flagFrame = nullptr;
    bool m_layout2012 = true;
    QMap<QString, QCheckBox*> m_flagBoxes; // column -> box
    QCheckBox* m_andereBox = nullptr;
    QLineEdit* m_andereText = nullptr;
    // Time plan.
    QTableWidget* m_tpGrid = nullptr;
    QCheckBox* m_tpAktiv[3] = {};
    QComboBox* m_tpTag[3] = {};
    QTimeEdit* m_tpZeit[3] = {};
    QLabel* m_tpLos = nullptr;
    QPushButton* m_tpSave = nullptr;
    // Search dialogs, made once.
    TsearchAdrForm* m_adrSearch = nullptr;
    TSearchOgrForm* m_ogSearch = nullptr;
    TSearchLgrForm* m_lgSearch = nullptr;
};
