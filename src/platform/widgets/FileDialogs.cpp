#include "platform/widgets/FileDialogs.h"

#include <QFileDialog>
#include <QFileInfo>

namespace {

QStringList& queued()
{
    static QStringList names;
    return names;
}

QString& offered()
{
    static QString s;
    return s;
}

// The queued answer, or the dialog's: empty when cancelled.
QString ask(QWidget* parent, const QString& caption, const QString& dir, const QString& filter, const QString& defaultSuffix, bool save)
{
    offered() = dir;
    if (!queued().isEmpty())
        return queued().takeFirst();
    QFileDialog dialog(parent, caption, dir, filter);
    dialog.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
    dialog.setFileMode(save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
    dialog.setDefaultSuffix(defaultSuffix);
    if (save)
        dialog.setOption(QFileDialog::DontConfirmOverwrite, false);
    dialog.setLabelText(QFileDialog::Accept, save ? QStringLiteral("Speichern") : QStringLiteral("Öffnen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

} // namespace

namespace FileDialogs {

QString getSaveFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        const QString& defaultSuffix)
{
    return ask(parent, caption, dir, filter, defaultSuffix, true);
}

QString getOpenFileName(QWidget* parent, const QString& caption, const QString& dir, const QString& filter,
                        const QString& defaultSuffix)
{
    return ask(parent, caption, dir, filter, defaultSuffix, false);
}

QString getExistingDirectory(QWidget* parent, const QString& caption, const QString& dir)
{
    offered() = dir;
    if (!queued().isEmpty())
        return queued().takeFirst();
    QFileDialog dialog(parent, caption, dir);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setLabelText(QFileDialog::Accept, QStringLiteral("Auswählen"));
    dialog.setLabelText(QFileDialog::Reject, QStringLiteral("Abbrechen"));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    return dialog.selectedFiles().first();
}

void setNextFileName(const QString& fileName)
{
    queued().append(fileName);
}

QString lastOffered()
{
    return offered();
}

} // namespace FileDialogs
