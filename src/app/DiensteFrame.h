#pragma once

#include <QWidget>

class LiveResults;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class TdbForm;

// "Dienste": backup, restore and repair of the database, and the live results on the club's
// network.
class TfrDatensicherung : public QWidget {
    Q_OBJECT
public:
    TfrDatensicherung(TdbForm& db, QWidget* parent = nullptr);

    QPlainTextEdit* memo() const { return m_memo; }
    void SicherungBtnClick();
    void RuecksicherungBtnClick();
    // Mends references to rows that no longer exist.
    void ReparaturBtnClick();
    // Starts the live results (asking where) or ends them.
    void LiveBtnClick();
    LiveResults* liveResults() const { return m_live; }
    QPushButton* liveButton() const { return m_liveButton; }
    QLabel* liveAddress() const { return m_liveUrl; }

private:
    TdbForm& m_db;
    QPlainTextEdit* m_memo;
    LiveResults* m_live;
    QPushButton* m_liveButton;
    QLabel* m_liveUrl;
    QLabel* m_liveCode;
    void showLiveState();
};
