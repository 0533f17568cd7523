#pragma once

#include "masterdata/AddressServices.h"

#include <QDialog>
#include <QSqlRecord>
#include <functional>

class QLineEdit;

class QLabel;
class QPushButton;
class QTableView;
class SqlGridModel;
class TdbForm;

// What every search dialog does: build its statement on showing, list the rows in a grid that
// sorts by a click on a column title (ascending, then descending), say "Keinen Datensatz
// gefunden" when nothing matched, and close with the current row on "Übernehmen", a double
// click or Enter.
class TSearchDialog : public QDialog {
    Q_OBJECT
public:
    TSearchDialog(TdbForm& db, const QString& caption, const QString& datasetName, QWidget* parent = nullptr);

    // Builds the statement from the inputs and lists the rows (done on every showing).
    void Prepare();
    // The row the caller takes over; empty when nothing matched.
    QSqlRecord current() const;
    int rowCount() const;
    SqlGridModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }
    bool nothingFoundShown() const;
    // Sorting by a column title, as a click does.
    void SortByColumn(const QString& column);
    QString sSQL;
    QVariantList sValues;
    QString sSort;

protected:
    // The statement without its order clause, and the default order clause.
    virtual BoundSql BuildStatement() = 0;
    virtual QString DefaultOrder() const = 0;
    // Titles and widths of the columns once the rows are there.
    virtual void SetUpColumns() = 0;
    // Which row to start on.
    virtual void Locate() {}
    // After the rows are there (the dog search closes itself when there are none).
    virtual void AfterOpen() {}
    void setColumn(const QString& field, const QString& title, int width);
    // A column by its number (a calculated one), next in the visual order.
    void showColumn(int column, int width);
    void hideAllColumns();
    void showEvent(QShowEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool m_showNothingFound = true;

private:
    void rerun();
    void widenToColumns();
    int m_nextVisual = 0;
    TdbForm& m_db;
    SqlGridModel* m_model;
    QTableView* m_grid;
    QLabel* m_nothingFound;
    QPushButton* m_take;
};

class TsearchAdrForm : public TSearchDialog {
    Q_OBJECT
public:
    TsearchAdrForm(TdbForm& db, QWidget* parent = nullptr);
    QString sSearchNName;
    QString sSearchVName;
    AdrSearchFlag flag = AdrSearchFlag::None;

protected:
    BoundSql BuildStatement() override;
    QString DefaultOrder() const override { return QStringLiteral(" order by nnam,vnam,plz"); }
    void SetUpColumns() override;
    void Locate() override;
};

class TSearchOgrForm : public TSearchDialog {
    Q_OBJECT
public:
    TSearchOgrForm(TdbForm& db, QWidget* parent = nullptr);
    QString sSearchName;
    QString sSearchNr;

protected:
    BoundSql BuildStatement() override { return OgSearchStatement(sSearchName, sSearchNr); }
    QString DefaultOrder() const override { return QStringLiteral(" order by bez"); }
    void SetUpColumns() override;
};

class TSearchLgrForm : public TSearchDialog {
    Q_OBJECT
public:
    TSearchLgrForm(TdbForm& db, QWidget* parent = nullptr);
    QString sSearchName;
    QString sSearchNr;

protected:
    BoundSql BuildStatement() override { return LgSearchStatement(sSearchName, sSearchNr); }
    QString DefaultOrder() const override { return QStringLiteral(" order by lgnr"); }
    void SetUpColumns() override;
};

// The event windows' group fields: the search starts from what is typed there, and a chosen
// group fills name and number (a local group also its regional group). `run` shows the dialog
// (a window's test seam); false when nothing was chosen.
bool PickLG(TSearchLgrForm& search, QLineEdit* lgName, QLineEdit* lgNr, const std::function<int(QDialog&)>& run);
bool PickOG(TSearchOgrForm& search, QLineEdit* ogName, QLineEdit* ogNr, QLineEdit* lgName, QLineEdit* lgNr,
            const std::function<int(QDialog&)>& run);

class TSearchVBForm : public TSearchDialog {
    Q_OBJECT
public:
    TSearchVBForm(TdbForm& db, QWidget* parent = nullptr);
    QString sSearchName;

protected:
    BoundSql BuildStatement() override { return VbSearchStatement(sSearchName); }
    QString DefaultOrder() const override { return QStringLiteral(" order by abk"); }
    void SetUpColumns() override;
};

class TSearchDogForm : public TSearchDialog {
    Q_OBJECT
public:
    TSearchDogForm(TdbForm& db, QWidget* parent = nullptr);
    QString sSearchName;
    QString sSearchSZNR;
    QString sSearchTato;
    QString sSearchID;
    QString sSearchWurftag;
    QString sSearchSex; // "R" males, "H" females, else both
    // Sets all six search values at once (empty where not searched by).
    void setSearch(const QString& name, const QString& sznr, const QString& tato, const QString& chip, const QString& wurftag,
                   const QString& sex);

protected:
    BoundSql BuildStatement() override;
    QString DefaultOrder() const override { return QStringLiteral(" order by Name"); }
    void SetUpColumns() override;
    void AfterOpen() override;
};

class TSearchAmtForm : public TSearchDialog {
    Q_OBJECT
public:
    TSearchAmtForm(TdbForm& db, QWidget* parent = nullptr);
    QString sSearchName;

protected:
    BoundSql BuildStatement() override { return AmtSearchStatement(sSearchName); }
    QString DefaultOrder() const override { return QStringLiteral(" order by bez"); }
    void SetUpColumns() override;
};
