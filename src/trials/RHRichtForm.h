#pragma once

#include <QDialog>

class QRadioButton;

// "RH-Richterauswahl": which rescue-dog judges the judge list shows (RH1, RH2 or RH3).
class TRHRichtForm : public QDialog {
    Q_OBJECT
public:
    explicit TRHRichtForm(QWidget* parent = nullptr);

    // 0 RH1, 1 RH2, 2 RH3.
    int choice() const;
    void setChoice(int index);
    // The judge office of the choice: 390, 391 or 392.
    int amt() const { return 390 + choice(); }

protected:
    void showEvent(QShowEvent* event) override;

private:
    QRadioButton* m_rh[3];
};
