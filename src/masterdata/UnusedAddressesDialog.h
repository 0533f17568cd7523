#pragma once

#include <QDialog>
#include <QList>

class QLabel;
class QPushButton;
class QSpinBox;
class QTreeWidget;
class TdbForm;

// The club's own addresses that no event, registration or membership has used for some years
// (the setting DatenschutzJahre, 5 unless set), with their last use; the chosen ones are
// erased together.
class TUnusedAddressesDialog : public QDialog {
    Q_OBJECT
public:
    explicit TUnusedAddressesDialog(TdbForm& db, QWidget* parent = nullptr);

    void Reload();
    // Erases the checked addresses after the two questions.
    void AnonymisierenBtnClick();
    void AlleBtnClick();

    QSpinBox* jahre() const { return m_jahre; }
    QTreeWidget* liste() const { return m_liste; }
    // The keys listed, and those checked.
    QList<int> listed() const;
    QList<int> checked() const;
    void setChecked(int key, bool on);
    bool erasedAny() const { return m_erased; }

protected:
    void showEvent(QShowEvent* event) override;

private:
    TdbForm& m_db;
    QSpinBox* m_jahre;
    QLabel* m_anzahl;
    QTreeWidget* m_liste;
    QPushButton* m_anonym;
    bool m_erased = false;
};
