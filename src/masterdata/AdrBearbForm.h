#pragma once

#include "masterdata/AddressStore.h"

#include "masterdata/EditorDialog.h"
#include <QMap>

class QComboBox;
class CodeComboBox;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class TdbForm;
class TOtherOGForm;
class TSearchAmtForm;
class TSearchLgrForm;
class TSearchOgrForm;
class TSearchVBForm;

// The address editor: one modal window, reused. A caller sets bNeuErfassen, bFromExt and
// iAdrID (or the browser's row) before showing it; OK means the address was saved, and
// iAdrID then holds its key (0 after a deletion).
class TAdrBearbForm : public TEditorDialog {
    Q_OBJECT
public:
    TAdrBearbForm(TdbForm& db, QWidget* parent = nullptr);

    bool bNeuErfassen = false;
    bool bFromExt = false;
    int iAdrID = 0;
    // From the browser: its current row's key and office code.
    void setBrowserRow(int key, const QString& amt);

    // Fills the fields (done on every showing).
    void Fill();
    // The fields as a record, and back.
    AddressRecord record() const;
    void setRecord(const AddressRecord& r);

    void SpeichernBtnClick();
    void LoeschenBtnClick();
    // Adds an office by name (what "Funktion hinzufügen" does after its search).
    void AddFunction(const QString& name);
    void FunktionHinzufuegenBtnClick();
    void FunktionEntfernenBtnClick();
    void SelectFunction(int row);
    void OrtsgruppeSuchen();
    void LandesgruppeSuchen();
    void VerbandSuchen();
    void RichterLgSuchen();
    void FremdeOrtsgruppe();
    // The e-mail check when the field is left; false when it refused the text.
    bool CheckEmail();
    // Whether the fields differ from what was loaded.
    bool changed() const override;

    // The fields by their labels, for callers and tests ("Nachname", "Ort", "eMail", ...).
    QLineEdit* field(const QString& label) const;
    QComboBox* anrede() const { return m_anrede; }
    QComboBox* titel() const { return m_titel; }
    CodeComboBox* land() const { return m_land; }
    QListWidget* funktionen() const { return m_funktionen; }
    QPlainTextEdit* bemerkungen() const { return m_memo; }
    QString focusedField() const { return m_focus; }

    TSearchOgrForm* ogSearch() const { return m_ogSearch; }
    TSearchLgrForm* lgSearch() const { return m_lgSearch; }
    TSearchVBForm* vbSearch() const { return m_vbSearch; }
    TSearchAmtForm* amtSearch() const { return m_amtSearch; }
    TOtherOGForm* otherOG() const { return m_otherOG; }

Q_SIGNALS:
    // After a save: the browser shows the saved address (key) selected, found by its last
    // name, town and institution when the list on screen does not hold it.
    void saved(int key, const QString& lastName, const QString& place, const QString& institution);
    // After a deletion (or its refusal): the browser lists all addresses.
    void listAll();

protected:
    void showEvent(QShowEvent* event) override;
    void saveFromQuestion() override { SpeichernBtnClick(); }

private:
    void loadLists();
    void focusField(const QString& label);
    QLineEdit* addLine(QWidget* parent, const QString& label, int limit);

    TdbForm& m_db;
    QString m_sAmt;
    int m_iMerkStatusADR = 0;
    bool m_listsLoaded = false;
    AddressRecord m_original;
    QMap<QString, QLineEdit*> m_fields;
    QMap<int, QLineEdit*> m_comm;
    QComboBox* m_anrede;
    QComboBox* m_titel;
    CodeComboBox* m_land;
    QListWidget* m_funktionen;
    QPlainTextEdit* m_memo;
    QLineEdit* m_gebdat;
    QString m_focus;
    QWidget* m_firstField = nullptr;
    TSearchOgrForm* m_ogSearch;
    TSearchLgrForm* m_lgSearch;
    TSearchVBForm* m_vbSearch;
    TSearchAmtForm* m_amtSearch;
    TOtherOGForm* m_otherOG;
};
