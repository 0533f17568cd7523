#include "platform/widgets/MessageBoxPrompter.h"

#include <QApplication>
#include <QMessageBox>
#include <QPushButton>

namespace {

QMessageBox::Icon iconOf(Prompter::Kind kind)
{
    switch (kind) {
    case Prompter::Kind::Information: return QMessageBox::Information;
    case Prompter::Kind::Warning: return QMessageBox::Warning;
    case Prompter::Kind::Error: return QMessageBox::Critical;
    case Prompter::Kind::Confirmation: return QMessageBox::Question;
    }
    return QMessageBox::NoIcon;
}

// The window that asks: a modal one takes all input, so it is the asker while it is open. A box
// without this parent may open behind the window and Enter would answer it unseen.
QWidget* askingWindow()
{
    if (QWidget* modal = QApplication::activeModalWidget())
        return modal;
    if (QWidget* active = QApplication::activeWindow())
        return active;
    QWidget* focus = QApplication::focusWidget();
    return focus ? focus->window() : nullptr;
}

} // namespace

void MessageBoxPrompter::message(Kind kind, const QString& caption, const QString& text)
{
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::NoButton, askingWindow());
    box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
    box.exec();
}

bool MessageBoxPrompter::question(Kind kind, const QString& caption, const QString& text)
{
    return ask(kind, caption, text, false);
}

bool MessageBoxPrompter::questionDefaultNo(Kind kind, const QString& caption, const QString& text)
{
    return ask(kind, caption, text, true);
}

bool MessageBoxPrompter::choice(Kind kind, const QString& caption, const QString& text, const QString& goOn, const QString& stop)
{
    return ask(kind, caption, text, true, goOn, stop);
}

bool MessageBoxPrompter::ask(Kind kind, const QString& caption, const QString& text, bool defaultNo, const QString& yesText,
                             const QString& noText)
{
    QMessageBox box(iconOf(kind), caption, text, QMessageBox::NoButton, askingWindow());
    QPushButton* yes = box.addButton(yesText, QMessageBox::YesRole);
    QPushButton* no = box.addButton(noText, QMessageBox::NoRole);
    box.setDefaultButton(defaultNo ? no : yes);
    box.setEscapeButton(no);
    box.exec();
    return box.clickedButton() == yes;
}
