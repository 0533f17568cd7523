#include "app/DiensteFrame.h"

#include "data/SchemaUpgrade.h"
#include "data/dbForm.h"
#include "platform/Prompter.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

TfrDatensicherung::TfrDatensicherung(TdbForm& db, QWidget* parent) : QWidget(parent), m_db(db)
{
    setObjectName(QStringLiteral("frDatensicherung"));
    auto* heading = new QLabel(QStringLiteral("Dienste"), this);
    QFont f = heading->font();
    f.setPointSize(f.pointSize() + 4);
    f.setBold(true);
    heading->setFont(f);
    m_memo = new QPlainTextEdit(this);
    m_memo->setReadOnly(true);
    auto button = [this](const QString& text, const QString& tip) {
        auto* b = new QPushButton(text, this);
        b->setToolTip(tip);
        b->setMinimumSize(140, 32);
        return b;
    };
    QPushButton* sicherung = button(QStringLiteral("&Sicherung"), QStringLiteral("Die ganze Datenbank in eine Sicherungsdatei schreiben"));
    QPushButton* ruecksicherung = button(QStringLiteral("&Rücksicherung"), QStringLiteral("Die Datenbank aus einer Sicherungsdatei wiederherstellen"));
    QPushButton* reparatur = button(QStringLiteral("Repara&tur"), QStringLiteral("Verweise auf nicht mehr vorhandene Adressen bereinigen"));
    connect(sicherung, &QPushButton::clicked, this, &TfrDatensicherung::SicherungBtnClick);
    connect(ruecksicherung, &QPushButton::clicked, this, &TfrDatensicherung::RuecksicherungBtnClick);
    connect(reparatur, &QPushButton::clicked, this, &TfrDatensicherung::ReparaturBtnClick);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(sicherung);
    buttons->addWidget(ruecksicherung);
    buttons->addWidget(reparatur);
    buttons->addStretch();
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 12, 16, 12);
    layout->addWidget(heading);
    layout->addLayout(buttons);
    layout->addWidget(m_memo, 1);
}

void TfrDatensicherung::SicherungBtnClick()
{
    m_memo->clear();
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Backup"),
                                QStringLiteral("Die Datensicherung ist in dieser Programmversion noch nicht enthalten."));
}

void TfrDatensicherung::RuecksicherungBtnClick()
{
    m_memo->clear();
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Restore"),
                                QStringLiteral("Die Rücksicherung ist in dieser Programmversion noch nicht enthalten."));
}

void TfrDatensicherung::ReparaturBtnClick()
{
    QApplication::setOverrideCursor(Qt::WaitCursor);
    try {
        ReferenceRepair(m_db.db1());
        m_db.commit();
    } catch (const DbError& e) {
        QApplication::restoreOverrideCursor();
        Prompter::current().message(Prompter::Kind::Error, QStringLiteral("Reparatur"), e.message());
        return;
    }
    QApplication::restoreOverrideCursor();
    Prompter::current().message(Prompter::Kind::Information, QStringLiteral("Reparatur"), QStringLiteral("Die Datenbank wurde repariert"));
}
