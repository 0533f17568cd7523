#pragma once

#include <optional>

#include "masterdata/DogStore.h"
#include "shows/SchauMeldStore.h"
#include "platform/widgets/MaskBuffer.h"

#include <QWidget>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QTabWidget;
class TdbForm;
class THundeBearbForm;
class TSchauForm;
class TSearchDogForm;
class TsearchAdrForm;

// The page "Meldungen" of the show window: one registration of a dog into a class of the
// current show, with its catalog number, fee, flags and the people around the dog.
class TSchauMeldPage : public QWidget {
    Q_OBJECT
public:
    enum Rolle { Eigentuemer = 0, MitEigentuemer = 1, Halter = 2, Fuehrer = 3 };
    enum Quelle { VomZuechter, VomEigentuemer, VomMitEigentuemer };
    enum InnerTab { TabAbstammung = 0 };

    TSchauMeldPage(TdbForm& db, TSchauForm& form);

    // "Neu erfassen" and "Bearbeiten" of the overview.
    void NeueMeldung();
    void MeldungBearbeiten(int smid);
    // The class list of the show window changed.
    void SetKlassen(const QStringList& names);
    // The current show changed.
    void SchauGeaendert();

    void KlasseGewaehlt();
    void NaechsteKatNrBtnClick();
    bool KatNrVerlassen();
    // The dog: search by the name (or, with a field name, by that search field).
    void HundSuchen(const QString& byField = {});
    // Takes a chosen dog; false when it is already registered for the show.
    bool HundUebernehmen(int hundId);
    void HundLeeren();
    void HundNeuAnlegen();
    void HundBearbeiten();
    // The address roles.
    void RolleSuchen(Rolle r);
    void RolleUebernehmen(Rolle r, int adnr);
    void RolleLeeren(Rolle r);
    void RolleNeuAnlegen(Rolle r);
    void RolleBearbeiten(Rolle r);
    void RolleKopieren(Rolle r, Quelle from);
    void UebernehmenBtnClick();

    bool SaveMeldung();
    void SpeichernBtnClick();
    void FertigBtnClick();
    // The leave check; false keeps the page.
    bool CheckMeldungen(const QString& sAusnahme = {});
    bool changed() const;

    int iMeldHundID = 0;
    int iEigentID = 0;
    int iMitEigentID = 0;
    int iHHalterID = 0;
    int iHundeFuehrID = 0;
    int iZuechterID = 0;
    int iMerkKlasse = -1;
    int iMerkKatalogNr = 0;
    // The registration as it was loaded: a save compares it with what is stored by then.
    std::optional<SchauMeldung> m_loaded;
    bool bUpdateMeldung = false;
    bool bSaved = true;

    QComboBox* klasse() const { return m_klasse; }
    QLineEdit* katNr() const { return m_katNr; }
    QLineEdit* gebuehr() const { return m_gebuehr; }
    QLineEdit* eingang() const { return m_eingang; }
    QCheckBox* bezahlt() const { return m_bezahlt; }
    QCheckBox* anwesend() const { return m_anwesend; }
    QLineEdit* hundName() const { return m_hund; }
    QLineEdit* wurftag() const { return m_wurftag; }
    QLineEdit* rolleName(Rolle r) const { return m_rollen[r].name; }
    QCheckBox* jugendl() const { return m_jugendl; }
    QPushButton* naechsteKatNrBtn() const { return m_naechste; }
    QGroupBox* adressenGroup() const { return m_adressen; }
    QTabWidget* innerTabs() const { return m_inner; }
    TSearchDogForm* dogSearch() const { return m_dogSearch; }
    TsearchAdrForm* adrSearch() const { return m_adrSearch; }

private:
    bool klasseFuerRueden() const;
    struct RolleFelder {
        QWidget* page = nullptr;
        QLineEdit* name = nullptr;
        QLineEdit* anschrift = nullptr;
        QLineEdit* mitglied = nullptr;
        QLineEdit* og = nullptr;
    };
    void build();
    QWidget* buildRolle(Rolle r);
    int& rolleId(Rolle r);
    void zeigeRolle(Rolle r, int adnr);
    void zeigeHund(const DogStore::Dog& d);
    void leeren(bool keepKlasse);
    void vorschlagen();
    int naechsteKatNr(int first);
    int klassenNr() const { return m_klasseIndex() + 1; }
    int m_klasseIndex() const;
    bool needsKlasse(QLineEdit* field);
    void renew();
    THundeBearbForm* hundeEditor();

    TdbForm& m_db;
    TSchauForm& m_form;
    TMaskBuffer mOrgBuff;
    bool m_loading = false;
    bool m_checkingKatNr = false;
    int m_firstKatNr = 1;

    QLineEdit* m_schau = nullptr;
    QComboBox* m_klasse = nullptr;
    QLineEdit* m_katNr = nullptr;
    QPushButton* m_naechste = nullptr;
    QLineEdit* m_gebuehr = nullptr;
    QLineEdit* m_eingang = nullptr;
    QCheckBox* m_bezahlt = nullptr;
    QCheckBox* m_anwesend = nullptr;
    QLineEdit* m_hund = nullptr;
    QLineEdit* m_zbnr = nullptr;
    QLineEdit* m_tato = nullptr;
    QLineEdit* m_chip = nullptr;
    QLineEdit* m_wurftag = nullptr;
    QLineEdit* m_rasse = nullptr;
    QLineEdit* m_sex = nullptr;
    QLineEdit* m_akz = nullptr;
    QLineEdit* m_koer = nullptr;
    QLineEdit* m_haar = nullptr;
    QLineEdit* m_vater = nullptr;
    QLineEdit* m_mutter = nullptr;
    QLineEdit* m_zuechter = nullptr;
    QLineEdit* m_zuechterAdr = nullptr;
    QLineEdit* m_zuechterMtgl = nullptr;
    QGroupBox* m_hundGroup = nullptr;
    QGroupBox* m_adressen = nullptr;
    QTabWidget* m_inner = nullptr;
    RolleFelder m_rollen[4];
    QCheckBox* m_jugendl = nullptr;

    TSearchDogForm* m_dogSearch = nullptr;
    TsearchAdrForm* m_adrSearch = nullptr;
    THundeBearbForm* m_hundeEditor = nullptr;
};
