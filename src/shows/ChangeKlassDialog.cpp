/*
 * Moves one show registration into another class through a modal dialog. The caller sets
 * FMeldungID, FShowID and FHundID, then calls setUp, which fills the read-only show, dog and
 * current-class fields and lists the class names with none preselected. Speichern runs
 * SpeichernBtnClick, which passes the chosen class to SchauMeldStore::KlasseWechseln and closes
 * the dialog only when that returns true. Abbruch rejects without writing anything.
 */
#include "shows/ChangeKlassDialog.h"

#include "data/DbConnection.h"
#include "platform/Prompter.h"
#include "shows/SchauMeldStore.h"

#include <QComboBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrmChangeKlass::TfrmChangeKlass(SchauMeldStore& store, QWidget* parent) : QDialog(parent), m_store(store)
{
    setObjectName(QStringLiteral("frmChangeKlass"));
    setWindowTitle(QStringLiteral("Hund in andere Klasse verschieben"));
    // The display fields are read-only and take no focus, so Tab and the first focus land on the
    // class box, the only input of the dialog.
    const auto shown = [this](const QString& name) {
        auto* e = new QLineEdit(this);
        e->setObjectName(name);
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMinimumWidth(360);
        return e;
    };
    m_schau = shown(QStringLiteral("ChkSchau"));
    m_hund = shown(QStringLiteral("ChkHund"));
    m_alt = shown(QStringLiteral("ChkAktKlasse"));
    m_neu = new QComboBox(this);
    m_neu->setObjectName(QStringLiteral("ChkNeueKlasse"));
    auto* form = new QFormLayout;
    form->addRow(QStringLiteral("Schau"), m_schau);
    form->addRow(QStringLiteral("Hund"), m_hund);
    form->addRow(QStringLiteral("Aktuelle Klasse"), m_alt);
    auto* neuLabel = new QLabel(QStringLiteral("&Neue Klasse"), this);
    neuLabel->setBuddy(m_neu);
    form->addRow(neuLabel, m_neu);
    auto* speichern = new QPushButton(QStringLiteral("&Speichern"), this);
    speichern->setDefault(true);
    auto* abbruch = new QPushButton(QStringLiteral("&Abbruch"), this);
    connect(speichern, &QPushButton::clicked, this, [this] {
        if (SpeichernBtnClick())
            accept();
    });
    connect(abbruch, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(speichern);
    buttons->addWidget(abbruch);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
}

void TfrmChangeKlass::setUp(const QString& schau, const QString& hund, const QString& klasse, const QStringList& klassen)
{
    m_schau->setText(schau);
    m_hund->setText(hund);
    m_alt->setText(klasse);
    m_neu->clear();
    m_neu->addItems(klassen);
    // Index -1 leaves the choice open. SpeichernBtnClick reads that as "no class chosen" and asks
    // whether the old class is to be kept.
    m_neu->setCurrentIndex(-1);
    m_neu->setFocus();
}

bool TfrmChangeKlass::SpeichernBtnClick()
{
    Prompter& p = Prompter::current();
    if (m_neu->currentIndex() < 0) {
        // No: the choice is still open; an empty class is never stored.
        if (p.question(Prompter::Kind::Confirmation, QStringLiteral("Achtung"),
                       QStringLiteral("Sie haben keine neue Klasse ausgewählt. Wollen Sie die alte Klasse behalten?")))
            return true;
        m_neu->setFocus();
        return false;
    }
    ShowClassVerdict verdict;
    try {
        // The store gets the prompter as well, so it can ask or warn on its own; its verdict
        // decides whether the move was saved. A database error is shown and the dialog stays open
        // with the same choice.
        verdict = m_store.KlasseWechseln(p, FMeldungID, FShowID, FHundID, m_neu->currentText());
    } catch (const DbError& e) {
        p.message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return false;
    }
    if (!verdict.mayBeSaved) {
        // The dialog has no whelping date to correct: another class is the way out.
        m_neu->setFocus();
        return false;
    }
    return true;
}
