#pragma once

#include <QComboBox>

class DbConnection;

// A pick list of "code;description;" entries, drawn in two columns (code, then description),
// sorted in plain character order; typing selects the first entry beginning with what was
// typed. The stored value is the code.
class CodeComboBox : public QComboBox {
    Q_OBJECT
public:
    explicit CodeComboBox(QWidget* parent = nullptr);

    // Fills the list from a table's code and description columns (read in table order).
    void fill(DbConnection& db, const QString& datasetName, const QString& table, const QString& codeColumn, const QString& descriptionColumn);
    // The code of the chosen entry (text in front of the first ";"), empty when none.
    QString code() const;
    // Selects the first entry beginning with the code (case-insensitive); when none does, the
    // selection stays as it is. Returns whether one was found.
    bool selectCode(const QString& code);

    // Never narrower than the widest entry as the closed box shows it, so no text is cut off.
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    static QString shown(const QString& entry);
    int m_widestShown = 0;
};
