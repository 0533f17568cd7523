#pragma once

#include "shows/SchauMeldStore.h"

#include <QStringList>
#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableWidget;
class TdbForm;
class TSchauForm;

// The page "Ergebnisse" of the show window: rating, placing and remark of each registered dog,
// class by class. A ring steward's sheet is typed with Enter: rating, placing, remark, next dog.
class TSchauErgPage : public QWidget {
    Q_OBJECT
public:
    TSchauErgPage(TdbForm& db, TSchauForm& form);

    // "Erfassen" of the overview: the class of the current registration, that registration.
    void Oeffnen();
    void SchauGeaendert();
    // Another class was chosen (after the leave check).
    void KlasseGewaehlt();
    // Another dog of the grid; false when the leave check kept the one being typed.
    bool ZeileWaehlen(int row);
    // "Suche über Kat.-Nr.": Enter.
    void KatNrSuchen();
    void ZeigeErgebnis();
    // Saves the shown result; false when refused (nothing written).
    bool SpeichernBtnClick();
    void FertigBtnClick();
    bool CheckErgebnisse(bool bKeepPage, const QString& sAusnahme = {});
    // Enter in the remark: save and go on to the next dog.
    void NaechsterHund();
    bool changed() const { return werte() != mOrgBuff; }

    bool bSaved = true;

    QComboBox* klasse() const { return m_klasse; }
    QLineEdit* suchKatNr() const { return m_suchKatNr; }
    QLineEdit* platz() const { return m_platz; }
    QComboBox* note() const { return m_note; }
    QLineEdit* hund() const { return m_hund; }
    QLineEdit* memo() const { return m_memo; }
    QTableWidget* grid() const { return m_grid; }
    // The registration shown (0: none).
    int aktuelleMeldung() const;

private:
    void build();
    void ladeKlasse(int smid);
    QStringList werte() const;
    void renew();

    TdbForm& m_db;
    TSchauForm& m_form;
    QList<MeldeZeile> m_rows;
    int m_row = -1;
    QStringList mOrgBuff;
    bool m_loading = false;

    QLineEdit* m_schau = nullptr;
    QComboBox* m_klasse = nullptr;
    QLineEdit* m_suchKatNr = nullptr;
    QTableWidget* m_grid = nullptr;
    QLineEdit* m_hund = nullptr;
    QComboBox* m_note = nullptr;
    QLineEdit* m_platz = nullptr;
    QLineEdit* m_memo = nullptr;
    QString m_klasseAktuell;
};
