#pragma once

#include "documents/lists/RichterBlatt.h"

#include <QDialog>
#include <memory>

class DbConnection;
class QButtonGroup;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QTableWidget;
class QVBoxLayout;

// The section dialog of the working levels: complete sheet or one section.
class TSchH3_Dlg : public QDialog {
    Q_OBJECT
public:
    TSchH3_Dlg(const RbSectionQuestion& question, QWidget* parent = nullptr);
    // 1 komplett … 5 Ablage.
    int choice() const;
    QButtonGroup* group() const { return m_group; }

private:
    QButtonGroup* m_group;
};

// The documents dialog of one registration or several: judge sheets, certificates,
// registration forms, evaluation cards, coat-type and youth-handler certificates and
// appendix-register applications. The filling itself is TRichterBlattFill's, shared with
// velto-admin.
class TRichterBlattFrm : public QDialog {
    Q_OBJECT
public:
    TRichterBlattFrm(DbConnection& db, TPrintForm& form, QWidget* parent = nullptr);
    ~TRichterBlattFrm() override;

    // The caller sets exactly one document flag on fill(), then calls Open with the event and
    // the registration current in its own window; false when the dialog cannot open (no judge).
    TRichterBlattFill& fill() { return *m_fill; }
    bool Open(int iVeranst, int iSelRec);

    // Makes registration iNr (0: the grid's current row) the current one.
    bool GetActRec(int iNr);
    // "Vorschau" (onlyPrint false) and "Drucken" (true).
    bool PreviewOrPrint(bool onlyPrint);
    // "Als PDF speichern": the same documents as the preview, straight into a PDF file.
    bool SavePdf();

    // The section dialog; tests replace it.
    std::function<int(const RbSectionQuestion&)> askSection;

    QComboBox* MeldPrStCB = nullptr;
    QGroupBox* RichterRG = nullptr;
    QTableWidget* MeldGrid = nullptr;
    QTableWidget* MeldGrid2 = nullptr;
    QTableWidget* MGrid = nullptr;
    QPushButton* VorschauBtn = nullptr;
    QPushButton* PdfBtn = nullptr;
    QPushButton* DruckenBtn = nullptr;
    QPushButton* AbbruchBtn = nullptr;
    int iAnzRichtBlTeiln = 0;

protected:
    void done(int r) override;

private:
    void fillGrid();
    void MeldPrStCBChange();
    QList<int> selectedKeys() const;

    DbConnection& m_db;
    TPrintForm& m_form;
    std::unique_ptr<TRichterBlattFill> m_fill;
    QLabel* m_levelLabel = nullptr;
    QVBoxLayout* m_judgeLayout = nullptr;
    QButtonGroup* m_judges = nullptr;
    QLabel* m_noJudge = nullptr;
};
