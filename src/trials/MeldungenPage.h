#pragma once

#include "platform/widgets/MaskBuffer.h"
#include "trials/MeldungStore.h"

#include <QMap>
#include <QWidget>
#include <functional>

class KatNrEdit;
class QCheckBox;
class QComboBox;
class QDialog;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTabWidget;
class QToolButton;
class TDateEdit;
class TdbForm;
class THundeBearbForm;
class TPruefForm;
class TSKMeldungForm;
class TSearchDogForm;

// The page "Meldungen" of the trial window: one registration with its dog, persons, level,
// numbers, fee, previous trial and insurance; and the registration buttons of the overview.
// Thin: it reads its fields into a record and lets the registration store check and write.
class TMeldungenPage : public QWidget {
    Q_OBJECT
public:
    TMeldungenPage(TdbForm& db, TPruefForm& pruef);

    // Window state.
    int iActiveMeldung = 0;
    bool bUpdateMeldung = false;
    int iMeldHundID = 0, iMeldBeiHundID = 0;
    int iEigentID = 0, iMitEigentID = 0, iHundeFuehrID = 0, iHundeFuehrerOG = 0;
    int iLetztRichtID = 0, iZuechterID = 0;
    int iMerkKatalogNr = 0, iMerkLosNr = 0;
    bool FHasSachkunde = false;
    QString chMeldPrSt = QStringLiteral("-"); // the last key typed in the level list

    // Operations.
    void NeuErfassenBtnClick();
    void BearbeitenBtnClick();
    void LoeschenBtnClick();
    void AlleAnwesend(bool present);
    bool SaveMeldung();
    void SaveBtnClick();
    void FertigBtnClick();
    void ClearMeldung();
    void FillMeldFlds();
    bool CheckMeldungen();
    void MeldPrStCBChange();
    void UebernehmenBtnClick();
    // The expert-knowledge dialog for the current event (registrations or results).
    void Sachkunde(bool results = false);
    // "Meldeliste Sachkunden" of the list launcher: the dialog when the event has entries.
    void SachkundeMeldeliste();

    // The dog and the persons.
    void TakeDog(int lfnr);
    void TakeBeiHund(int lfnr);
    void HundSuchen(const QString& field);
    void BeiHundSuchen();
    void HundNeu(bool beihund);
    void HundBearbeiten(bool beihund);
    void HundLeeren(bool beihund);
    enum Person { Eigent = 0, MitEigent, HFuehr, Richter };
    void PersonSuchen(Person p, bool byEnter);
    void PersonNeu(Person p);
    void PersonBearbeiten(Person p);
    void PersonLeeren(Person p);
    void SetPerson(Person p, int key);
    // Copy buttons: target takes source ("Züchter", "Z.", "E.", "ME.").
    void CopyPerson(Person target, int sourceKey, const QString& question);

    MeldungRecord record() const;
    bool changed() const;
    template <typename T>
    T* input(const QString& name) const
    {
        return findChild<T*>(name);
    }
    QTabWidget* subPages() const { return m_sub; }
    TSKMeldungForm* skDialog();
    // How modal dialogs run (tests answer them).
    void setDialogRunner(std::function<int(QDialog&)> runner) { m_runDialog = std::move(runner); }
    TSearchDogForm* dogSearch() const { return m_dogSearch; }
    THundeBearbForm* dogEditor();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    struct PersonBox {
        QGroupBox* box = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* anschrift = nullptr;
        QLineEdit* mtnr = nullptr;
        QLineEdit* og = nullptr;
    };
    QWidget* buildHundPage();
    QWidget* buildEigentPage();
    QWidget* buildHFuehrPage();
    QWidget* buildPruefPage();
    QWidget* buildVersPage();
    QWidget* buildAbstPage();
    QGroupBox* buildPerson(PersonBox& b, const QString& title, const QString& prefix, Person p);
    int& keyOf(Person p);
    void showPerson(Person p);
    void showDog();
    void fillLevels();
    void updateVariants(const QString& stored);
    void updateBeiHund();
    // The note beside the level (no pass of the preceding level in this database).
    void updateNote();
    void reloadOverview(int selectMeid);
    void takeSnapshot();
    int runDialog(QDialog& d);
    void showError(const QString& text);
    int currentMeid() const;

    TdbForm& m_db;
    TPruefForm& m_pruef;
    std::function<int(QDialog&)> m_runDialog;
    QList<TMaskBuffer> mOrgBuff;
    QString m_storedLevel;
    // The registration as it was loaded: a save compares it with what is stored by then.
    MeldungRecord m_loaded;

    QLabel* m_title = nullptr;
    QComboBox* m_stufe = nullptr;
    QLabel* m_stufeHinweis = nullptr;
    KatNrEdit* m_katNr = nullptr;
    QPushButton* m_nextKat = nullptr;
    QLineEdit* m_losNr = nullptr;
    TDateEdit* m_eingDat = nullptr;
    QLineEdit* m_gebuehr = nullptr;
    QCheckBox* m_bezahlt = nullptr;
    QCheckBox* m_anwesend = nullptr;
    QLabel* m_rhLabel = nullptr;
    QLabel* m_rhCaption = nullptr;
    QComboBox* m_rh = nullptr;
    QTabWidget* m_sub = nullptr;
    QGroupBox* m_grpMeldung = nullptr;
    QGroupBox* m_grpHund = nullptr;
    QMap<QString, QLineEdit*> m_hund; // "Name", "SZNR", "Tato", "Chip", "Wurftag", "Rasse", "Geschlecht", "AKZ", "Koer"
    QLineEdit* m_beiHund = nullptr;
    QList<QToolButton*> m_beiHundButtons;
    PersonBox m_person[3];
    QCheckBox* m_jugendl = nullptr;
    QGroupBox* m_grpPruef = nullptr;
    TDateEdit* m_lprDat = nullptr;
    QLineEdit* m_lprOrt = nullptr;
    QLineEdit* m_lprRicht = nullptr;
    QLineEdit* m_lprArt = nullptr;
    QLineEdit* m_lprPkte = nullptr;
    QLineEdit* m_lprNote = nullptr;
    QCheckBox* m_lprBest = nullptr;
    QCheckBox* m_lprBB = nullptr;
    QGroupBox* m_grpVers = nullptr;
    QCheckBox* m_hpfl = nullptr;
    QLineEdit* m_versich = nullptr;
    QLineEdit* m_versNr = nullptr;
    QMap<QString, QLineEdit*> m_abst;
    QGroupBox* m_grpAdressen = nullptr;
    TSearchDogForm* m_dogSearch = nullptr;
    THundeBearbForm* m_dogEditor = nullptr;
    TSKMeldungForm* m_sk = nullptr;
    bool m_loading = false;
};
