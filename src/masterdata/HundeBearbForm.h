#pragma once

#include "masterdata/DogStore.h"

#include "masterdata/EditorDialog.h"
#include <QMap>
#include <optional>

class CodeComboBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QSqlRecord;
class TAdrBearbForm;
class TdbForm;
class TSearchDogForm;
class TsearchAdrForm;

// The dog editor: one modal window, reused. The caller sets bNeuErfassen and bFromExt and the
// dog (iHundID) before showing it; OK means saved, and iHundID then holds the dog's id.
class THundeBearbForm : public TEditorDialog {
    Q_OBJECT
public:
    THundeBearbForm(TdbForm& db, QWidget* parent = nullptr);

    bool bNeuErfassen = false;
    bool bFromExt = false;
    int iHundID = 0;
    // What the calling page knows of the new dog before the editor opens (the name typed there,
    // the sex its class stands for); it fills the next new dog only.
    void presetNewDog(const QString& name, std::optional<bool> female);
    // Breeders created here go through the address editor.
    void setAddressEditor(TAdrBearbForm* editor) { m_adrEditor = editor; }

    void Fill();
    // The fields as a dog (parents and breeder included).
    DogStore::Dog dog() const;
    bool changed() const override;

    void SaveBtnClick();
    void LoeschenBtnClick();
    // A sire (true) or dam taken over from the dog search.
    void TakeParent(bool sire, const QSqlRecord& row);
    void SearchParentByName(bool sire);
    void SearchParentByNumber(bool sire);
    void ClearParent(bool sire);
    void TakeBreeder(const QSqlRecord& row);
    void SearchBreeder();
    void NewBreeder();
    void ClearBreeder();
    // The dog's breed was chosen: "MIX" clears the parents' breeds, others preset them.
    void BreedChosen();

    QLineEdit* field(const QString& name) const { return m_fields.value(name); }
    CodeComboBox* combo(const QString& name) const { return m_combos.value(name); }
    QComboBox* sex() const { return m_sex; }
    QComboBox* koer() const { return m_koer; }
    QPushButton* button(const QString& name) const { return m_buttons.value(name); }
    QString focusedField() const { return m_focus; }
    TSearchDogForm* dogSearch() const { return m_dogSearch; }
    TsearchAdrForm* breederSearch() const { return m_adrSearch; }

Q_SIGNALS:
    // After a deletion: the browser searches again with the dog's own values.
    void searchAgain(const QString& name, const QString& breeder, const QString& zbnr, const QString& tato, const QString& chip,
                     const QString& wtag);

protected:
    void showEvent(QShowEvent* event) override;
    void saveFromQuestion() override { SaveBtnClick(); }

private:
    void loadLists();
    void setDog(const DogStore::Dog& d);
    void applyEditability();
    void updateButtons();
    void focusField(const QString& name);
    QLineEdit* line(QWidget* parent, const QString& name, int limit);
    QPushButton* small(QWidget* parent, const QString& name, const QString& text, const QString& tip);

    TdbForm& m_db;
    bool m_listsLoaded = false;
    DogStore::Dog m_loaded;
    DogStore::Dog m_stored; // as read, before the fields showed it
    DogStore::Parent m_vater;
    DogStore::Parent m_mutter;
    DogStore::Breeder m_zuechter;
    QMap<QString, QLineEdit*> m_fields;
    QMap<QString, CodeComboBox*> m_combos;
    QMap<QString, QPushButton*> m_buttons;
    QComboBox* m_sex;
    QComboBox* m_koer;
    QString m_focus;
    QString m_presetName;
    std::optional<bool> m_presetFemale;
    TSearchDogForm* m_dogSearch;
    TsearchAdrForm* m_adrSearch;
    TAdrBearbForm* m_adrEditor = nullptr;
};
