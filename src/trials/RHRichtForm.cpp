#include "trials/RHRichtForm.h"

#include <QDialogButtonBox>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TRHRichtForm::TRHRichtForm(QWidget* parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("RHRichtForm"));
    setWindowTitle(QStringLiteral("RH-Richterauswahl"));
    auto* group = new QGroupBox(this);
    auto* g = new QVBoxLayout(group);
    for (int i = 0; i < 3; ++i) {
        m_rh[i] = new QRadioButton(QStringLiteral("RH&%1").arg(i + 1), group);
        m_rh[i]->setObjectName(QStringLiteral("RH%1").arg(i + 1));
        g->addWidget(m_rh[i]);
    }
    auto* buttons = new QDialogButtonBox(this);
    QPushButton* ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(group);
    layout->addWidget(buttons);
    setChoice(0);
    setFixedSize(sizeHint().expandedTo(QSize(240, 0)));
}

void TRHRichtForm::showEvent(QShowEvent* event)
{
    // Every showing starts on RH1.
    setChoice(0);
    m_rh[0]->setFocus();
    QDialog::showEvent(event);
}

int TRHRichtForm::choice() const
{
    for (int i = 0; i < 3; ++i)
        if (m_rh[i]->isChecked())
            return i;
    return 0;
}

void TRHRichtForm::setChoice(int index)
{
    m_rh[index >= 0 && index < 3 ? index : 0]->setChecked(true);
}
