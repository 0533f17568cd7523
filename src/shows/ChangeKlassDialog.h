#pragma once

#include <QDialog>

class QComboBox;
class QLineEdit;
class SchauMeldStore;

// "Hund in andere Klasse verschieben": a registration changes its class; its catalog number
// and fee stay as they are.
class TfrmChangeKlass : public QDialog {
    Q_OBJECT
public:
    TfrmChangeKlass(SchauMeldStore& store, QWidget* parent = nullptr);
    void setUp(const QString& schau, const QString& hund, const QString& klasse, const QStringList& klassen);

    int FMeldungID = 0;
    int FHundID = 0;
    int FShowID = 0;

    // "Speichern": true when the dialog is done (moved, or the old class kept).
    bool SpeichernBtnClick();
    QComboBox* neueKlasse() const { return m_neu; }

private:
    SchauMeldStore& m_store;
    QLineEdit* m_schau;
    QLineEdit* m_hund;
    QLineEdit* m_alt;
    QComboBox* m_neu;
};
