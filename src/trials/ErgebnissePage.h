#pragma once

#include "platform/widgets/MaskBuffer.h"
#include "rules/TrialScoring.h"

#include <QWidget>
#include <memory>

class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QTableView;
class SqlGridModel;
class TdbForm;
class TPruefForm;

// The page "Ergebnisse" of the trial window: a results clerk types the judges' sheets of an
// event, one registration after the other. The page opens only the fields the level uses,
// lets the scoring derive ratings, totals and the pass decision, and writes through the
// registration store.
class TErgebnissePage : public QWidget {
    Q_OBJECT
public:
    TErgebnissePage(TdbForm& db, TPruefForm& pruef);
    ~TErgebnissePage() override;

    int iActiveMeldung = 0;
    bool bSaved = true;

    // "Ergebnisse erfassen" on the overview.
    void ErfassenBtnClick();
    void LevelFilterChanged();
    // A registration chosen in the grid; withCheck: ask about unsaved values first.
    void GridRowChosen(bool withCheck);
    void SearchKatNr();
    void FillErgFlds();
    void ClearErgFlds();
    void ApplyEFelder(const QString& level);
    bool SaveErgebnis();
    void SaveBtnClick();
    bool CheckErgebnisse();
    void FertigBtnClick();
    void FelderLeeren();
    void AusZeitplaner();
    // After a section's points were typed: false when they were refused (the focus stays).
    bool PointsDone(int section);

    TrialScoring& scoring() { return *m_sc; }
    QTableView* grid() const { return m_grid; }
    SqlGridModel* model() const { return m_model; }
    template <typename T>
    T* input(const QString& name) const
    {
        return findChild<T*>(name);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    enum Box { NoteBox, TsbBox, AusfallBox, UnbefBox };
    void ergChange(Box box, int section = -1);
    // Rates every open section whose typed points were not rated yet (Alt+S straight from a
    // points field) or are above the maximum; false when points were refused.
    bool scoreTypedPoints();
    // The pass box chosen by hand: "bestanden" against the level's conditions is refused.
    bool checkPassChoice();
    // The leave check before moving to another registration: true unless a save was refused.
    bool mayLeave();
    int rowOf(int meid) const;
    void readInto();
    void showScoring();
    void showBox(QComboBox* combo, const RatingBox& box);
    void reloadList(int selectMeid);
    void loadRow(int row);
    int currentRow() const;
    void takeSnapshot();
    void focusFirstInput();
    void showError(const QString& text);
    double pointsOf(int section) const;

    TdbForm& m_db;
    TPruefForm& m_pruef;
    std::unique_ptr<TrialScoring> m_sc;
    TMaskBuffer mOrgBuff;
    QString m_level;
    // The result columns as loaded (ErgebnisColumns): a save compares them with what is stored by then.
    QVariantList m_loadedErgebnis;
    int m_loadedMeid = 0;
    bool m_busy = false;
    // The section points the shown ratings were derived from.
    double m_scored[3] = {0, 0, 0};

    QLabel* m_title = nullptr;
    QTableView* m_grid = nullptr;
    SqlGridModel* m_model = nullptr;
    QComboBox* m_filter = nullptr;
    QLineEdit* m_search = nullptr;
    QGroupBox* m_inputs = nullptr;
    QLabel* m_hundName = nullptr;
    QLineEdit* m_prStufe = nullptr;
    QComboBox* m_unbef = nullptr;
    QComboBox* m_tsb = nullptr;
    QComboBox* m_ausfall = nullptr;
    QLineEdit* m_pkt[3] = {};
    QComboBox* m_note[4] = {};
    QComboBox* m_tag[3] = {};
    QLineEdit* m_zeit[3] = {};
    QLineEdit* m_pktTot = nullptr;
    QComboBox* m_best = nullptr;
};
