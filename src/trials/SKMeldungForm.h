#pragma once

#include <QDialog>
#include <functional>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTableView;
class SqlGridModel;
class TDateEdit;
class TdbForm;
class TPruefForm;

// "Sachkundetest": the participants of the theory part of the expert-knowledge test of one
// event, in two modes: registrations and results. Writes through the registration store.
class TSKMeldungForm : public QDialog {
    Q_OBJECT
public:
    TSKMeldungForm(TdbForm& db, TPruefForm& pruef, QWidget* parent = nullptr);

    bool bMeldung = true;
    int iVeranId = 0;
    int iActiveSKMeldung = 0; // -1 while a new entry is typed
    int iHFuehrID = 0;
    int iHundeFuehrerOG = 0;
    bool bSaved = false;

    void SetUpSKList(int key = 0);
    void FillSKFlds();
    bool ShowSKHandler();
    void SaveSKMeldung();
    void SaveSKErgebnis();
    void NeuErfassenBtnClick();
    void LoeschenBtnClick();
    void SuchenBtnClick(bool byEnter);
    void LeerenBtnClick();
    void AdresseNeuBtnClick();
    void AdresseBearbeitenBtnClick();
    void ChooseRow(int row);

    template <typename T>
    T* input(const QString& name) const
    {
        return findChild<T*>(name);
    }
    SqlGridModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }

Q_SIGNALS:
    // "Bewertungsliste" (true) or "Meldeliste" (false) for the event, once its checks passed:
    // the trial window shows them in the preview.
    void listRequested(bool bewertungsliste, int veranst);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void applyMode();
    // The list again with this entry current (0: the first), focused, and its fields.
    void showAgain(int key);
    void selectActive();
    void showError(const QString& text);

    TdbForm& m_db;
    TPruefForm& m_pruef;
    QLabel* m_heading = nullptr;
    QLineEdit* m_veranst = nullptr;
    QLineEdit* m_gebuehr = nullptr;
    QCheckBox* m_bezahlt = nullptr;
    QCheckBox* m_anwesend = nullptr;
    TDateEdit* m_eingDat = nullptr;
    QGroupBox* m_grpHF = nullptr;
    QLineEdit* m_name = nullptr;
    QLineEdit* m_anschrift = nullptr;
    QLineEdit* m_mtnr = nullptr;
    QLineEdit* m_og = nullptr;
    QCheckBox* m_jugendl = nullptr;
    QList<QWidget*> m_hfButtons;
    QGroupBox* m_grpBestanden = nullptr;
    QRadioButton* m_ja = nullptr;
    QRadioButton* m_nein = nullptr;
    QTableView* m_grid = nullptr;
    SqlGridModel* m_model = nullptr;
    QPushButton* m_neu = nullptr;
    QPushButton* m_loeschen = nullptr;
    QPushButton* m_bwListe = nullptr;
    QPushButton* m_meldeListe = nullptr;
    int m_gridKey = 0; // the key last pressed in the list, until it is released
};
