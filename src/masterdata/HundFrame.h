#pragma once

#include <QWidget>

class QComboBox;
class QLineEdit;
class QTableView;
class SqlGridModel;
class TdbForm;
class THundeBearbForm;

// The dog area of the main window: search fields, a filter and the result grid.
class TfrHUnd : public QWidget {
    Q_OBJECT
public:
    TfrHUnd(TdbForm& db, THundeBearbForm& editor, QWidget* parent = nullptr);

    void SearchHund(bool bLeer, const QString& name, const QString& zuechter, const QString& sznr, const QString& tato, const QString& chip,
                    const QString& wtag, int filter);
    void AuswahlAnzeigenBtnClick();
    void LoeschenBtnClick();
    void BearbeitenBtnClick();
    void NeuErfassenBtnClick();
    // After the editor saved a dog: the list shows it selected.
    void ShowDog(int lfnr, const QString& name);

    QLineEdit* field(const QString& name) const;
    QComboBox* filter() const { return m_filter; }
    SqlGridModel* model() const { return m_model; }
    QTableView* grid() const { return m_grid; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    void setUpColumns();
    void setCriteria(const QStringList& values);
    // The search with what the fields say (the status bar keeps its text).
    void searchWithCriteria();
    bool selectDog(int lfnr);
    TdbForm& m_db;
    THundeBearbForm& m_editor;
    QLineEdit* m_name;
    QLineEdit* m_zbnr;
    QLineEdit* m_tato;
    QLineEdit* m_zuechter;
    QLineEdit* m_chip;
    QLineEdit* m_wtag;
    QComboBox* m_filter;
    QTableView* m_grid;
    SqlGridModel* m_model;
};
