/*
 * Lists the own addresses left unused for a number of years chosen in a spin box, each with a
 * check box, and erases the checked ones through the privacy functions. The spin box starts at
 * PrivacyYears, and each change is stored in the settings and reloads the list. Every row keeps
 * its address key in the user role of column 0, which is where listed, checked and setChecked read
 * it. After a successful erasure the dialog records it, announces the count and reloads, so the
 * erased addresses drop out of the list.
 */
#include "masterdata/UnusedAddressesDialog.h"

#include "data/dbForm.h"
#include "masterdata/EditorDialog.h"
#include "masterdata/Privacy.h"
#include "platform/AppEvents.h"
#include "platform/Clock.h"
#include "platform/Prompter.h"
#include "platform/Settings.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QSpinBox>
#include <QTreeWidget>
#include <QVBoxLayout>

TUnusedAddressesDialog::TUnusedAddressesDialog(TdbForm& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("UnusedAddressesDialog"));
    setWindowTitle(QStringLiteral("Nicht verwendete eigene Adressen"));
    auto* intro = new QLabel(QStringLiteral("Eigene Adressen, die in keiner Veranstaltung, Meldung oder Mitgliedschaft vorkommen, seit"), this);
    intro->setWordWrap(true);
    m_jahre = new QSpinBox(this);
    // Limited to 1 to 50 years; the constructor's final Reload fills the list before the first
    // showing.
    m_jahre->setRange(1, 50);
    m_jahre->setValue(PrivacyYears());
    auto* lJahre = new QLabel(QStringLiteral("&Jahren"), this);
    lJahre->setBuddy(m_jahre);
    m_anzahl = new QLabel(this);
    m_liste = new QTreeWidget(this);
    m_liste->setRootIsDecorated(false);
    m_liste->setUniformRowHeights(true);
    m_liste->setHeaderLabels({QStringLiteral("Name"), QStringLiteral("Ort"), QStringLiteral("Zuletzt verwendet"), QStringLiteral("als"),
                              QStringLiteral("Adr.-Nr.")});
    m_liste->setSelectionMode(QAbstractItemView::SingleSelection);
    auto* alle = new QPushButton(QStringLiteral("Alle aus&wählen"), this);
    m_anonym = new QPushButton(QStringLiteral("Ausgewählte &anonymisieren"), this);
    m_anonym->setObjectName(QStringLiteral("AnonymisierenBtn"));
    auto* close = new QPushButton(QStringLiteral("&Schließen"), this);
    // Enter never erases: no button is the default, and the list keeps the focus.
    for (QPushButton* b : {alle, m_anonym, close})
        b->setAutoDefault(false);
    connect(alle, &QPushButton::clicked, this, &TUnusedAddressesDialog::AlleBtnClick);
    connect(m_anonym, &QPushButton::clicked, this, &TUnusedAddressesDialog::AnonymisierenBtnClick);
    connect(close, &QPushButton::clicked, this, &QDialog::reject);
    // Each step of the spin box stores the setting and queries the database again.
    connect(m_jahre, &QSpinBox::valueChanged, this, [this](int years) {
        Settings().setValue(QString::fromLatin1(Settings::DatenschutzJahre), QString::number(years));
        Reload();
    });

    auto* top = new QHBoxLayout;
    top->addWidget(intro, 1);
    top->addWidget(m_jahre);
    top->addWidget(lJahre);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(alle);
    buttons->addWidget(m_anonym);
    buttons->addStretch();
    buttons->addWidget(close);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    layout->addWidget(m_liste, 1);
    layout->addWidget(m_anzahl);
    layout->addLayout(buttons);
    SetTabChain({m_jahre, m_liste, alle, m_anonym, close});
    resize(760, 460);
    Reload();
}

void TUnusedAddressesDialog::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    // The list first: the years field keeps its value unless the user goes there.
    m_liste->setFocus();
}

void TUnusedAddressesDialog::Reload()
{
    // The list is cleared first, so after a DbError it stays empty; the wait cursor is restored on
    // both paths.
    m_liste->clear();
    QList<UnusedAddress> unused;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        unused = UnusedOwnAddresses(m_db.db1(), m_jahre->value(), Clock::today());
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    for (const UnusedAddress& u : unused) {
        // An invalid last-use date means the address was never used and is shown as "nie".
        auto* item = new QTreeWidgetItem(m_liste, {u.name, u.ort,
                                                   u.lastUse.isValid() ? u.lastUse.toString(QStringLiteral("dd.MM.yyyy")) : QStringLiteral("nie"),
                                                   u.usedAs, QString::number(u.adnr)});
        item->setData(0, Qt::UserRole, u.adnr);
        // Every reload starts with all rows unchecked, so earlier checks are lost.
        item->setCheckState(0, Qt::Unchecked);
    }
    for (int c = 0; c < m_liste->columnCount(); ++c)
        m_liste->resizeColumnToContents(c);
    if (m_liste->topLevelItemCount() > 0)
        m_liste->setCurrentItem(m_liste->topLevelItem(0));
    m_anzahl->setText(QString::number(unused.size()) + QStringLiteral(" Adresse(n); die angekreuzten werden anonymisiert (Leertaste kreuzt an)."));
    // Nothing listed leaves the erase button disabled.
    m_anonym->setEnabled(!unused.isEmpty());
}

// The keys of all listed rows in list order, checked or not.
QList<int> TUnusedAddressesDialog::listed() const
{
    QList<int> keys;
    for (int i = 0; i < m_liste->topLevelItemCount(); ++i)
        keys << m_liste->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return keys;
}

QList<int> TUnusedAddressesDialog::checked() const
{
    QList<int> keys;
    for (int i = 0; i < m_liste->topLevelItemCount(); ++i)
        if (m_liste->topLevelItem(i)->checkState(0) == Qt::Checked)
            keys << m_liste->topLevelItem(i)->data(0, Qt::UserRole).toInt();
    return keys;
}

// Sets the check box of every row that carries the key; an unknown key changes nothing.
void TUnusedAddressesDialog::setChecked(int key, bool on)
{
    for (int i = 0; i < m_liste->topLevelItemCount(); ++i)
        if (m_liste->topLevelItem(i)->data(0, Qt::UserRole).toInt() == key)
            m_liste->topLevelItem(i)->setCheckState(0, on ? Qt::Checked : Qt::Unchecked);
}

void TUnusedAddressesDialog::AlleBtnClick()
{
    for (int i = 0; i < m_liste->topLevelItemCount(); ++i)
        m_liste->topLevelItem(i)->setCheckState(0, Qt::Checked);
    m_liste->setFocus();
}

void TUnusedAddressesDialog::AnonymisierenBtnClick()
{
    const QList<int> keys = checked();
    // Without checked rows, only a hint is shown and nothing is erased.
    if (keys.isEmpty()) {
        Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Achtung"),
                                    QStringLiteral("Bitte die Adressen ankreuzen, die anonymisiert werden sollen."));
        m_liste->setFocus();
        return;
    }
    bool done = false;
    try {
        // A DbError is reported and leaves done false, so no announcement and no reload follow it.
        done = ConfirmAndAnonymise(m_db.db1(), Prompter::current(), keys);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
    }
    if (done) {
        // Recorded so the owner can learn that addresses were erased; the count announced is the
        // number of keys that were checked.
        m_erased = true;
        Q_EMIT AppEvents::instance().announce(QString::number(keys.size()) + QStringLiteral(" Adresse(n) wurden anonymisiert !"));
        Reload();
    }
    m_liste->setFocus();
}
