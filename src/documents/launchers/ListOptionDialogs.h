#pragma once

#include <QDialog>

class QRadioButton;

// The choices of the trial lists that outlive one list: the winners list long or short, final
// or intermediate result; the best list's kind and whether it divides by level.
struct ListOptions {
    bool bAsGesList = true;
    bool bAsIntermedList = false;
    int iPrfArt = 4; // 1 Fährte, 2 Unterordnung, 3 Schutzdienst, 4 Gesamtergebnis
    bool bAlleStufenZusammen = true;
};

// "Bitte wählen Sie :" before the winners list: result and length. OK stores both.
class TListenArtForm : public QDialog {
    Q_OBJECT
public:
    TListenArtForm(ListOptions& options, QWidget* parent = nullptr);
    QRadioButton* zwischen = nullptr;
    QRadioButton* end = nullptr;
    QRadioButton* lang = nullptr;
    QRadioButton* kurz = nullptr;

protected:
    void showEvent(QShowEvent* event) override;

private:
    ListOptions& m_options;
};

// "Bitte wählen Sie :" before the best list: all levels together or by level, and the kind.
class TBestenlistenArtForm : public QDialog {
    Q_OBJECT
public:
    TBestenlistenArtForm(ListOptions& options, QWidget* parent = nullptr);
    QRadioButton* zusammen = nullptr;
    QRadioButton* unterteilt = nullptr;
    QRadioButton* art[4] = {};

protected:
    void showEvent(QShowEvent* event) override;

private:
    ListOptions& m_options;
};

// The order of the time plan: by catalog number or by lot number; every showing starts on the
// first.
class TfrmSortierung : public QDialog {
    Q_OBJECT
public:
    explicit TfrmSortierung(QWidget* parent = nullptr);
    bool byLosNr() const;
    QRadioButton* katNr = nullptr;
    QRadioButton* losNr = nullptr;

protected:
    void showEvent(QShowEvent* event) override;
};
