#pragma once

#include "data/BoundSql.h"

#include <QWidget>

class QComboBox;
class QLabel;
class QLineEdit;
class QTableView;
class SqlGridModel;
class TAdrBearbForm;
class TdbForm;

// The address area of the main window: search fields, a filter and the result grid.
class TfrAdressen : public QWidget {
    Q_OBJECT
public:
    TfrAdressen(TdbForm& db, TAdrBearbForm& editor, QWidget* parent = nullptr);

    // Runs the search into the grid; empty lists nothing.
    void SearchAdr(bool empty, int filter, const QString& institution, const QString& place, const QString& lastName);
    void AuswahlAnzeigenBtnClick();
    void FelderLeerenBtnClick();
    void BearbeitenBtnClick();
    void NeuErfassenBtnClick();
    void FilterChanged(int index);
    // Data protection for the current address: the information as PDF and JSON, the erasure,
    // and the list of own addresses no longer used.
    void AuskunftBtnClick();
    void AnonymisierenBtnClick();
    void NichtVerwendetBtnClick();
    // After the editor saved an address: the list shows it selected.
    void ShowSaved(int key, const QString& lastName, const QString& place, const QString& institution);

    QLineEdit* nachname() const { return m_nachname; }
    QLineEdit* ort() const { return m_ort; }
    QLineEdit* institut() const { return m_institut; }
    QComboBox* filter() const { return m_filter; }
    QTableView* grid() const { return m_grid; }
    SqlGridModel* model() const { return m_model; }
    int currentKey() const;
    // The number of rows the last search found; counts now when the count is still owed.
    int resultCount();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUpColumns();
    void setCriteria(const QString& lastName, const QString& place, const QString& institution, int filter);
    bool selectKey(int key);
    void openEditor(bool searchAgain);
    // Counts the last search's rows and shows the number, unless a newer search came first.
    void deliverCount(quint64 search);
    // After an erasure: the list shows the address again, selected.
    void showErased(int key);

    TdbForm& m_db;
    TAdrBearbForm& m_editor;
    QLineEdit* m_nachname;
    QLineEdit* m_ort;
    QLineEdit* m_institut;
    QLabel* m_institutLabel;
    QComboBox* m_filter;
    QTableView* m_grid;
    SqlGridModel* m_model;
    int m_count = 0;
    // The count of the rows on screen follows them a moment later, once the grid is drawn.
    BoundSql m_countStatement;
    bool m_countOwed = false;
    quint64 m_search = 0;
    bool m_emptyShown = true;
};
