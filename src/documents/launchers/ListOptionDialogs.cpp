/*
 * Builds the three small option dialogs shown before certain lists, each a stack of radio-button
 * groups made by group() with one OK button from okButton(). The two forms that hold a ListOptions
 * reference load its stored choices into their buttons on every show and write them back only when
 * the dialog is accepted, so a choice carries over to the next list. The sort dialog keeps no
 * state of its own: it resets to catalog number whenever it is shown, and the caller reads
 * byLosNr() after it closes.
 */
#include "documents/launchers/ListOptionDialogs.h"

#include <QDialogButtonBox>
#include <algorithm>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Pairs each button slot with the text at the same position; texts must hold at least as many
// entries as buttons, since its iterator is advanced without a bound check. Each new button is
// stored through its pointer, so the caller's member is set once this returns, and the buttons of
// one box exclude each other because they share the box as parent.
QGroupBox* group(QWidget* parent, const QString& title, std::initializer_list<QRadioButton**> buttons, std::initializer_list<const char*> texts)
{
    auto* box = new QGroupBox(title, parent);
    auto* l = new QVBoxLayout(box);
    auto text = texts.begin();
    for (QRadioButton** b : buttons) {
        *b = new QRadioButton(QString::fromUtf8(*text++), box);
        l->addWidget(*b);
    }
    return box;
}

// OK only: closing the window any other way keeps the stored choice.
QDialogButtonBox* okButton(QDialog* dialog)
{
    // The button is wired straight to accept(); setDefault lets Enter press it.
    auto* buttons = new QDialogButtonBox(dialog);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    QObject::connect(ok, &QPushButton::clicked, dialog, &QDialog::accept);
    return buttons;
}

} // namespace

TListenArtForm::TListenArtForm(ListOptions& options, QWidget* parent) : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("ListenArtForm"));
    setWindowTitle(QStringLiteral("Bitte wählen Sie :"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(group(this, QStringLiteral("Ergebnis"), {&zwischen, &end}, {"&Zwischenergebnis", "&Endergebnis"}));
    l->addWidget(group(this, QStringLiteral("Art der Länge"), {&lang, &kurz}, {"&lang", "&kurz"}));
    l->addWidget(okButton(this));
    // Only zwischen and lang are read: each group holds exactly two exclusive buttons, so an
    // unchecked zwischen means end and an unchecked lang means kurz.
    connect(this, &QDialog::accepted, this, [this] {
        m_options.bAsIntermedList = zwischen->isChecked();
        m_options.bAsGesList = lang->isChecked();
    });
}

// Runs on every show, so the buttons reflect the stored options even after another dialog changed
// them; checking one button of a pair unchecks the other.
void TListenArtForm::showEvent(QShowEvent* event)
{
    (m_options.bAsIntermedList ? zwischen : end)->setChecked(true);
    (m_options.bAsGesList ? lang : kurz)->setChecked(true);
    QDialog::showEvent(event);
}

TBestenlistenArtForm::TBestenlistenArtForm(ListOptions& options, QWidget* parent) : QDialog(parent), m_options(options)
{
    setObjectName(QStringLiteral("BestenlistenArtForm"));
    setWindowTitle(QStringLiteral("Bitte wählen Sie :"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(group(this, QStringLiteral("Art der Unterteilung"), {&zusammen, &unterteilt},
                       {"&Alle Prf.-Stufen zusammen", "&nach Prf.-Stufen unterteilen"}));
    l->addWidget(group(this, QStringLiteral("Art der Prüfung"), {&art[0], &art[1], &art[2], &art[3]},
                       {"Beste &Fährte", "Beste &Unterordnung", "Bester &Schutzdienst", "Bestes &Gesamtergebnis"}));
    l->addWidget(new QLabel(QStringLiteral("Nur für SchH/IP/IPO/IGP/Pokal"), this));
    l->addWidget(okButton(this));
    connect(this, &QDialog::accepted, this, [this] {
        // Accepting the best-list dialog also clears bAsIntermedList. iPrfArt becomes the 1-based
        // index of the checked kind, so art[2] (Schutzdienst) gives 3; showEvent always checks one
        // kind.
        m_options.bAsIntermedList = false;
        m_options.bAlleStufenZusammen = zusammen->isChecked();
        for (int i = 0; i < 4; ++i)
            if (art[i]->isChecked())
                m_options.iPrfArt = i + 1;
    });
}

void TBestenlistenArtForm::showEvent(QShowEvent* event)
{
    (m_options.bAlleStufenZusammen ? zusammen : unterteilt)->setChecked(true);
    // The clamp keeps an out-of-range stored kind inside art: a stored 0 selects art[0], a stored
    // 7 selects art[3].
    art[std::clamp(m_options.iPrfArt, 1, 4) - 1]->setChecked(true);
    QDialog::showEvent(event);
}

TfrmSortierung::TfrmSortierung(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("frmSortierung"));
    setWindowTitle(QStringLiteral("Zeitplan"));
    auto* l = new QVBoxLayout(this);
    l->addWidget(group(this, QStringLiteral("Sortierreihenfolge"), {&katNr, &losNr}, {"nach &Katalognummer", "nach &Losnummer"}));
    l->addWidget(okButton(this));
    // Checked here as well as on show, so byLosNr() is false for a dialog that was never shown.
    katNr->setChecked(true);
}

bool TfrmSortierung::byLosNr() const
{
    return losNr->isChecked();
}

void TfrmSortierung::showEvent(QShowEvent* event)
{
    // Each showing starts at catalog number again, dropping the previous choice.
    katNr->setChecked(true);
    QDialog::showEvent(event);
}
