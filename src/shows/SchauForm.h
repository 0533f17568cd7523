#pragma once

#include "masterdata/AddressServices.h"
#include "platform/widgets/EventArea.h"
#include "platform/widgets/MaskBuffer.h"
#include "shows/SchauMeldStore.h"
#include "shows/SchauStore.h"

#include <QWidget>
#include <functional>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QTableWidget;
class TdbForm;
class TsearchAdrForm;
class TSearchLgrForm;
class TSearchOgrForm;
class TSchauErgPage;
class TSchauMeldPage;

// The show area: the list of shows with their registrations ("Übersicht"), the editor of one
// show with its classes, leader and SID officer ("Veranstaltung"), and the places where the
// registration and results pages plug in.
class TSchauForm : public QWidget, public EventArea {
    Q_OBJECT
public:
    enum Page { PageUebersicht = 0, PageVeranstaltung = 1, PageMeldungen = 2, PageErgebnisse = 3 };
    enum InnerTab { TabKlassen = 0, TabLeiter = 1, TabSid = 2 };
    enum Person { Leiter = 0, Sid = 1 };

    explicit TSchauForm(TdbForm& db, QWidget* parent = nullptr);
    ~TSchauForm() override;

    // EventArea.
    QWidget* widget() override { return this; }
    bool CheckLeave(bool forTrialButton) override;
    void SetActivePage(int page) override;
    bool HasSelectedEvent() const override { return iActiveVeranst != 0; }
    bool HasRegistrations() const override;
    void ActivateEventData() override;
    QString EventPlace() const override;
    int ActiveEventId() const override { return iActiveVeranst; }

    // Where later pages and buttons plug in. A page check answers whether its page may be left.
    void setMeldungenPage(QWidget* page, std::function<bool(bool forTrialButton)> check = {});
    void setErgebnissePage(QWidget* page, std::function<bool(bool forTrialButton)> check = {});
    // The "Import" and "Unterlagen" buttons of the overview appear once they have a handler.
    void setImportHandler(std::function<void()> handler);
    void setUnterlagenHandler(std::function<void()> handler);

    // Pages and lists.
    void ShowSchauPage(int page);
    void ResetVeranst(bool bLeave, bool bMitFocus);
    void SetUpSchauList();
    void SetUpSchauBearbList();
    // The registrations of the current show, positioned on iActiveMeldung (else the first).
    void SetUpMeldeList();
    void LocateMeldung(int smid);
    // A click on a column title of the registration grid: sorted by that column; the owner
    // column alternates between ascending and descending.
    void SortMeldungen(int column);
    // Takes over the current row of the show grid.
    void TakeCurrentSchau();
    // Positions the show grid on a show (0: the first row).
    void LocateSchau(int id);

    // The overview's buttons.
    void NeuErfassenBtnClick();
    void BearbeitenBtnClick();
    void LoeschenBtnClick();
    // The event page.
    void FillVeranstFlds();
    void FillSchauartList();
    void SchauartChanged(int index);
    bool SaveSchau(bool bCheck);
    void SpeichernBtnClick();
    void FertigBtnClick();
    bool CheckVeranstaltung(bool bKeepPage, const QString& sAusnahme = {});
    bool changed() const;
    void LgSuchen();
    void OgSuchen();
    void LgLeeren();
    void OgLeeren();
    // Leader and SID officer.
    void PersonSuchen(Person who);
    void PersonUebernehmen(Person who, int adnr);
    void PersonLeeren(Person who);
    void PersonNeuAnlegen(Person who);
    // The class table.
    void LoadSchauKlasse(int row);
    bool KlasseFeldVerlassen();
    bool SaveSchauKlasse();
    void RichterSuchen();
    void RichterUebernehmen(int adnr);
    void RichterLeerenBtnClick();

    // Registrations and results from the overview.
    void MeldNeuBtnClick();
    void MeldBearbeitenBtnClick();
    void MeldLoeschenBtnClick();
    void ErgebnisseBtnClick();
    // "Hund in andere Klasse verschieben" for the current registration.
    void KlasseVerschieben();
    // The renumbering runs of the group "Reihenfolge".
    void FortlaufendBtnClick();
    void NachKlassenBtnClick();
    // The current show's row (id 0 when there is none).
    SchauListenZeile aktuelleSchau() const;
    SchauMeldStore& meldStore() { return m_meldStore; }
    TSchauMeldPage* meldPage() const { return m_meldPage; }
    TSchauErgPage* ergPage() const { return m_ergPage; }

    // The search dialogs the buttons open (tests answer them).
    TsearchAdrForm* adrSearch() const { return m_adrSearch; }
    SchauStore& store() { return m_store; }

    // Window state, named as everywhere in the program.
    int iActiveVeranst = 0;
    int iAVangezeigt = 0;
    bool bNeueSchau = false;
    bool bUpdateVeranst = true;
    bool bSaved = true;
    int iMerkPruefLID = 0;
    int iMerkSIDBID = 0;
    int iMerkZuRichtID = 0;
    int iActiveSchauKlasse = 0;
    int iActiveClassRow = 1;
    QString sVPlausTxt;
    QString merkSchauKlZRicht;
    QString merkSchauKlKatOffs;
    QString merkSchauKlGeb;
    bool merkSchauKlActCB = true;
    int iActiveSchauPage = PageUebersicht;
    QString sVeranst;
    bool bFirst = true;
    int iActiveMeldung = 0;
    bool bETSort = false;
    // How the next catalog number is proposed: "KLASSE" (by class) or "FORTLFD" (running).
    QString sSchauSort = QStringLiteral("KLASSE");

    // Controls the tests and the later pages reach by name.
    QTabWidget* pages() const { return m_pages; }
    QTabWidget* innerTabs() const { return m_inner; }
    QTableWidget* schauGrid() const { return m_schauGrid; }
    QTableWidget* meldeGrid() const { return m_meldeGrid; }
    QTableWidget* klassenGrid() const { return m_klassenGrid; }
    QLineEdit* veranBez() const { return m_veranBez; }
    QDateEdit* beginn() const { return m_beginn; }
    QDateEdit* ende() const { return m_ende; }
    QLineEdit* verOrt() const { return m_verOrt; }
    QComboBox* schauArt() const { return m_schauArt; }
    QCheckBox* hfErfassen() const { return m_hf; }
    QCheckBox* vdh() const { return m_vdh; }
    QLineEdit* personField(Person who, const QString& name) const;
    QLineEdit* richterField() const { return m_klRichter; }
    QLineEdit* katOffsField() const { return m_klKatOffs; }
    QLineEdit* gebuehrField() const { return m_klGeb; }
    QCheckBox* aktivField() const { return m_klAktiv; }
    QGroupBox* meldeGroup() const { return m_meldeGroup; }

    // The classes of the current show in list order; the class number is the position + 1.
    const QList<KlassenEintrag>& klassen() const { return m_klassen; }

Q_SIGNALS:
    // The registration and results pages follow the current show (0: none) and take the class
    // names in the same order into their class choices.
    void currentSchauChanged(int id);
    void klassenChanged(const QStringList& names);

protected:
    void showEvent(QShowEvent* event) override;

private:
    struct PersonTab {
        QWidget* page = nullptr;
        QLineEdit* anrede = nullptr;
        QLineEdit* titel = nullptr;
        QLineEdit* vorname = nullptr;
        QLineEdit* nachname = nullptr;
        QLineEdit* mitglied = nullptr;
        QLineEdit* strasse = nullptr;
        QLineEdit* hnr = nullptr;
        QLineEdit* land = nullptr;
        QLineEdit* plz = nullptr;
        QLineEdit* ort = nullptr;
        QLineEdit* telefon = nullptr;
        QLineEdit* mobil = nullptr;
        QLineEdit* email = nullptr;
    };
    struct Snapshot {
        TMaskBuffer daten, leiter, sid;
        bool operator==(const Snapshot& o) const { return daten == o.daten && leiter == o.leiter && sid == o.sid; }
    };

    QWidget* buildUebersicht();
    QWidget* buildVeranstaltung();
    QWidget* buildKlassenTab();
    PersonTab buildPersonTab(Person who);
    QWidget* placeholderPage(const QString& text);
    void replacePage(int index, const QString& title, QWidget* page, std::function<bool(bool)> check);
    void FirstActivation();
    Snapshot takeSnapshot() const;
    void renewSnapshot();
    void installPages();
    bool mayEditMeldung();
    bool renumberPrepare();
    void renumberDone(const QString& mode);
    void keepEventPage();
    SchauDaten readFields() const;
    void fillPerson(Person who, int adnr);
    void showPerson(Person who, const AdrDatenBig& d);
    int& personId(Person who) { return who == Leiter ? iMerkPruefLID : iMerkSIDBID; }
    void deleteShow(int id);
    void abandonNewShow();
    bool mayOpenPage(int page);
    bool katOffsOk();
    void showError(const QString& text);
    QString gebuehrText(double fee) const;
    QDate dateOf(const QDateEdit* edit) const;
    void setDate(QDateEdit* edit, const QDate& date);
    int currentSchauRow() const;

    TdbForm& m_db;
    mutable SchauStore m_store;
    SchauMeldStore m_meldStore;
    QList<MeldeZeile> m_meldRows;
    int m_meldSort = 0;
    TSchauMeldPage* m_meldPage = nullptr;
    TSchauErgPage* m_ergPage = nullptr;
    QList<SchauListenZeile> m_schauRows;
    QList<KlassenEintrag> m_klassen;
    QList<SchauArt> m_arten;
    Snapshot mOrgBuff;
    std::function<bool(bool)> m_checks[4];
    std::function<void()> m_import;
    std::function<void()> m_unterlagen;

    QTabWidget* m_pages = nullptr;
    QTableWidget* m_schauGrid = nullptr;
    QTableWidget* m_meldeGrid = nullptr;
    QGroupBox* m_meldeGroup = nullptr;
    QPushButton* m_neu = nullptr;
    QPushButton* m_bearbeiten = nullptr;
    QPushButton* m_loeschen = nullptr;
    QPushButton* m_importBtn = nullptr;
    QPushButton* m_unterlagenBtn = nullptr;

    QGroupBox* m_datenGroup = nullptr;
    QLineEdit* m_veranBez = nullptr;
    QRadioButton* m_og = nullptr;
    QRadioButton* m_lg = nullptr;
    QButtonGroup* m_veranstalter = nullptr;
    QLineEdit* m_lgNr = nullptr;
    QLineEdit* m_lgName = nullptr;
    QLineEdit* m_ogNr = nullptr;
    QLineEdit* m_ogName = nullptr;
    QDateEdit* m_beginn = nullptr;
    QDateEdit* m_ende = nullptr;
    QLineEdit* m_verOrt = nullptr;
    QLineEdit* m_verGelaende = nullptr;
    QComboBox* m_schauArt = nullptr;
    QCheckBox* m_hf = nullptr;
    QCheckBox* m_vdh = nullptr;
    QTabWidget* m_inner = nullptr;
    QGroupBox* m_klasseGroup = nullptr;
    QTableWidget* m_klassenGrid = nullptr;
    QLineEdit* m_klNr = nullptr;
    QLineEdit* m_klBez = nullptr;
    QLineEdit* m_klRichter = nullptr;
    QLineEdit* m_klKatOffs = nullptr;
    QLineEdit* m_klGeb = nullptr;
    QCheckBox* m_klAktiv = nullptr;
    PersonTab m_person[2];
    QGroupBox* m_saveGroup = nullptr;
    bool m_loading = false;

    TsearchAdrForm* m_adrSearch = nullptr;
    TSearchLgrForm* m_lgSearch = nullptr;
    TSearchOgrForm* m_ogSearch = nullptr;
};
