#include "masterdata/LocalGroupDialogs.h"

#include "data/dbForm.h"
#include "masterdata/AddressServices.h"
#include "masterdata/EditorDialog.h"
#include "masterdata/SearchDialogs.h"
#include "platform/AppEvents.h"
#include "platform/Prompter.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSqlQuery>
#include <QVBoxLayout>

TOtherOGForm::TOtherOGForm(TdbForm& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("OtherOGForm"));
    setWindowTitle(QStringLiteral("Fremde Ortsgruppen"));
    auto* heading = new QLabel(QStringLiteral("Ortsgruppe"), this);
    m_list = new QListWidget(this);
    m_name = new QLineEdit(this);
    m_name->setMaxLength(40);
    auto* neu = new QPushButton(QStringLiteral("&Neu"), this);
    auto* save = new QPushButton(QStringLiteral("&Speichern"), this);
    auto* del = new QPushButton(QStringLiteral("&Löschen"), this);
    m_take = new QPushButton(QStringLiteral("&Übernehmen"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"), this);
    connect(neu, &QPushButton::clicked, this, &TOtherOGForm::NeuBtnClick);
    connect(save, &QPushButton::clicked, this, &TOtherOGForm::SpeichernBtnClick);
    connect(del, &QPushButton::clicked, this, &TOtherOGForm::LoeschenBtnClick);
    connect(m_take, &QPushButton::clicked, this, &TOtherOGForm::UebernehmenBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_list, &QListWidget::currentRowChanged, this, [this] {
        m_take->setEnabled(true);
        loadCurrent();
    });
    connect(m_list, &QListWidget::itemDoubleClicked, this, [this] {
        if (QListWidgetItem* i = m_list->currentItem()) {
            m_chosen = i->text();
            accept();
        }
    });
    save->setDefault(true);
    for (QPushButton* b : {neu, del, m_take, cancel})
        b->setAutoDefault(false);
    auto* buttons = new QHBoxLayout;
    for (QPushButton* b : {neu, save, del})
        buttons->addWidget(b);
    buttons->addStretch();
    buttons->addWidget(m_take);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(heading);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_name);
    layout->addLayout(buttons);
    resize(440, 380);
}

void TOtherOGForm::showEvent(QShowEvent* event)
{
    m_chosen.clear();
    Reload();
    m_take->setEnabled(false);
    loadCurrent();
    QDialog::showEvent(event);
}

void TOtherOGForm::Reload(int makeCurrent)
{
    const QSignalBlocker block(m_list);
    m_list->clear();
    QSqlQuery q = m_db.openDataset(QStringLiteral("OG_Qu"), QStringLiteral("select o.og, o.bez from OG o where o.og < 0  order by bez"));
    int current = 0;
    while (q.next()) {
        auto* item = new QListWidgetItem(q.value(1).toString().trimmed(), m_list);
        item->setData(Qt::UserRole, q.value(0).toInt());
        if (q.value(0).toInt() == makeCurrent)
            current = m_list->count() - 1;
    }
    m_name->setEnabled(m_list->count() > 0);
    if (m_list->count() > 0)
        m_list->setCurrentRow(current);
}

void TOtherOGForm::loadCurrent()
{
    QListWidgetItem* i = m_list->currentItem();
    if (i && !i->text().isEmpty()) {
        m_name->setText(i->text());
        m_key = i->data(Qt::UserRole).toInt();
        m_update = true;
        m_take->setEnabled(true);
    } else {
        m_key = 0;
    }
}

void TOtherOGForm::NeuBtnClick()
{
    m_take->setEnabled(false);
    m_name->setEnabled(true);
    m_name->clear();
    m_name->setFocus();
    m_key = AllocateId(m_db.db1(), TdbForm::IdFremdeOG);
    m_update = false;
}

void TOtherOGForm::SpeichernBtnClick()
{
    m_take->setEnabled(true);
    if (m_key == 0)
        return;
    try {
        SaveForeignOG(m_db.db1(), m_key, m_name->text(), !m_update);
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    m_update = true;
    Reload(m_key);
}

void TOtherOGForm::LoeschenBtnClick()
{
    QListWidgetItem* i = m_list->currentItem();
    if (!i || i->text().isEmpty() || !m_update)
        return;
    try {
        if (!DeleteForeignOG(m_db.db1(), Prompter::current(), i->data(Qt::UserRole).toInt()))
            return;
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    m_name->clear();
    Reload();
    loadCurrent();
}

void TOtherOGForm::UebernehmenBtnClick()
{
    QListWidgetItem* i = m_list->currentItem();
    if (!i || i->text().isEmpty())
        return;
    m_chosen = i->text().trimmed();
    accept();
}

TEigeneOGForm::TEigeneOGForm(TdbForm& db, QWidget* parent) : QDialog(parent), m_db(db)
{
    setObjectName(QStringLiteral("EigeneOGForm"));
    setWindowTitle(QStringLiteral("Eigene Ortsgruppe"));
    m_search = new TSearchOgrForm(db, this);
    auto* group = new QGroupBox(QStringLiteral("Eigene Ortsgruppe festlegen"), this);
    auto* label = new QLabel(QStringLiteral("&Ortsgruppe"), group);
    m_name = new QLineEdit(group);
    m_name->setMaxLength(60);
    m_name->setMinimumWidth(260);
    label->setBuddy(m_name);
    auto* find = new QPushButton(QStringLiteral("In &Liste suchen"), group);
    connect(find, &QPushButton::clicked, this, &TEigeneOGForm::SuchenBtnClick);
    // Enter in the field searches; Enter anywhere else saves, never cancels.
    SearchOnEnter(m_name, [this] { SuchenBtnClick(); });
    auto* row = new QHBoxLayout(group);
    row->addWidget(label);
    row->addWidget(m_name, 1);
    row->addWidget(find);
    auto* save = new QPushButton(QStringLiteral("&Speichern"), this);
    auto* cancel = new QPushButton(QStringLiteral("&Abbruch"), this);
    save->setDefault(true);
    find->setAutoDefault(false);
    cancel->setAutoDefault(false);
    connect(save, &QPushButton::clicked, this, &TEigeneOGForm::SpeichernBtnClick);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(save);
    buttons->addWidget(cancel);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addLayout(buttons);
}

void TEigeneOGForm::showEvent(QShowEvent* event)
{
    Load();
    QDialog::showEvent(event);
}

void TEigeneOGForm::Load()
{
    int og = 0, lg = 0;
    RecordingPrompter silent;
    m_name->setText(GetOwnOG(m_db.db1(), silent, og, lg, false));
}

void TEigeneOGForm::SuchenBtnClick()
{
    m_search->sSearchName = m_name->text().trimmed();
    m_search->sSearchNr.clear();
    if (m_search->exec() == QDialog::Accepted) {
        const QString chosen = m_search->current().value(QStringLiteral("BEZ")).toString().trimmed();
        if (!chosen.isEmpty())
            m_name->setText(chosen);
    }
}

void TEigeneOGForm::SpeichernBtnClick()
{
    try {
        SaveOwnOG(m_db.db1(), m_name->text());
    } catch (const DbError& e) {
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Achtung"), e.message());
        return;
    }
    accept();
    Q_EMIT AppEvents::instance().masterDataChanged(false);
}
