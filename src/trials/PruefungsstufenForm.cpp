#include "trials/PruefungsstufenForm.h"

#include "data/DbConnection.h"
#include "data/ProgramState.h"
#include "platform/Prompter.h"
#include "rules/LevelSetting.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

TPruefungsstufenForm::TPruefungsstufenForm(DbConnection& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("PruefungsstufenForm"));
    setWindowTitle(QStringLiteral("Auswahl der Prüfungsstufen"));
    auto* label = new QLabel(QStringLiteral("Im Meldeformular anbieten:"), this);
    m_choice = new QComboBox(this);
    m_choice->addItem(QStringLiteral("Alle Prüfungsstufen"));
    m_choice->addItem(QStringLiteral("Nur die für Veranstaltungsdatum gültige Prüfungsstufen"));
    label->setBuddy(m_choice);
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* save = buttons->addButton(QStringLiteral("&Speichern"), QDialogButtonBox::AcceptRole);
    QPushButton* cancel = buttons->addButton(QStringLiteral("&Abbruch"), QDialogButtonBox::RejectRole);
    save->setDefault(true);
    connect(save, &QPushButton::clicked, this, &TPruefungsstufenForm::SpeichernBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(label);
    layout->addWidget(m_choice);
    layout->addWidget(buttons);
}

void TPruefungsstufenForm::showEvent(QShowEvent* event)
{
    LoadSetting();
    QDialog::showEvent(event);
}

void TPruefungsstufenForm::LoadSetting()
{
    m_choice->setCurrentIndex(programState().bPruefStufenAktuell ? 1 : 0);
}

void TPruefungsstufenForm::SpeichernBtnClick()
{
    try {
        SavePruefStufenAktuell(m_db, m_choice->currentIndex() == 1);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    accept();
}
