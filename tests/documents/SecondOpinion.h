#pragma once

// LibreOffice as the second opinion on layout: documents built by Velto are saved as Word files,
// laid out by LibreOffice in one run, and compared with Velto's own pages.
#include "documents/DocumentControl.h"

#include <QDir>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUrl>

class SecondOpinion {
public:
    // Empty when LibreOffice and pdfinfo can run here; else what is missing: the caller skips.
    static QString missingTools()
    {
        for (const char* tool : {"soffice", "pdfinfo"})
            if (QStandardPaths::findExecutable(QString::fromLatin1(tool)).isEmpty())
                return QStringLiteral("%1 is not installed; scripts/install-deps installs it").arg(QString::fromLatin1(tool));
        return QString();
    }

    SecondOpinion()
    {
        // With VELTO_LIST_PDF set (see ListPages::keepPdf) both prints stay for looking at.
        if (qEnvironmentVariableIsSet("VELTO_LIST_PDF")) {
            m_dir.setAutoRemove(false);
            qInfo("LibreOffice-Vergleich in %s", qPrintable(m_dir.path()));
        }
        QDir().mkpath(m_dir.filePath(QStringLiteral("docx")));
        QDir().mkpath(m_dir.filePath(QStringLiteral("pdf")));
    }

    // Saves the built document as `name`.docx and remembers Velto's pages of it.
    bool add(const QString& name, DocumentControl& tx)
    {
        const int page[6] = {tx.PageWidth(), tx.PageHeight(), tx.PageMarginL(), tx.PageMarginT(), tx.PageMarginR(), tx.PageMarginB()};
        for (int i = 0; i < 6; ++i)
            tx.setLoadSaveAttribute(i, page[i]);
        if (!tx.Save(m_dir.filePath(QStringLiteral("docx/") + name + QStringLiteral(".docx"))))
            return false;
        if (!m_dir.autoRemove() && QDir().mkpath(m_dir.filePath(QStringLiteral("ours"))))
            tx.exportPdf(m_dir.filePath(QStringLiteral("ours/") + name + QStringLiteral(".pdf")));
        m_names << name;
        m_ours.insert(name, tx.CurrentPages());
        return true;
    }

    int count() const { return int(m_names.size()); }

    // One line per document LibreOffice lays out on other pages than Velto.
    QStringList faults()
    {
        if (m_names.isEmpty())
            return {};
        // One call for all files: LibreOffice starts once.
        QStringList args = {QStringLiteral("-env:UserInstallation=") + QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("profile"))).toString(),
                            QStringLiteral("--headless"), QStringLiteral("--convert-to"), QStringLiteral("pdf"), QStringLiteral("--outdir"),
                            m_dir.filePath(QStringLiteral("pdf"))};
        for (const QString& name : std::as_const(m_names))
            args << m_dir.filePath(QStringLiteral("docx/") + name + QStringLiteral(".docx"));
        QProcess lo;
        lo.start(QStandardPaths::findExecutable(QStringLiteral("soffice")), args);
        if (!lo.waitForFinished(-1))
            return {QStringLiteral("LibreOffice lief nicht")};
        QStringList out;
        for (const QString& name : std::as_const(m_names)) {
            const int ours = m_ours.value(name);
            const int theirs = pdfPages(m_dir.filePath(QStringLiteral("pdf/") + name + QStringLiteral(".pdf")));
            if (theirs != ours)
                out << QStringLiteral("%1: Velto %2 Seiten, LibreOffice %3").arg(name).arg(ours).arg(theirs);
        }
        return out;
    }

    static int pdfPages(const QString& pdf)
    {
        QProcess info;
        info.start(QStringLiteral("pdfinfo"), {pdf});
        if (!info.waitForFinished(-1))
            return -1;
        const QRegularExpressionMatch m = QRegularExpression(QStringLiteral("^Pages:\\s+(\\d+)"), QRegularExpression::MultilineOption)
                                              .match(QString::fromUtf8(info.readAllStandardOutput()));
        return m.hasMatch() ? m.captured(1).toInt() : -1;
    }

private:
    QTemporaryDir m_dir;
    QStringList m_names;
    QHash<QString, int> m_ours;
};

// In a test function: skipped where LibreOffice cannot run, else every document added to `lo`
// (more than ten of them) lies on as many pages in LibreOffice as in Velto.
#define VERIFY_SECOND_OPINION(lo)                                                          \
    do {                                                                                   \
        if (const QString missing = SecondOpinion::missingTools(); !missing.isEmpty())     \
            QSKIP(qPrintable(missing));                                                    \
        QVERIFY((lo).count() > 10);                                                        \
        const QStringList secondOpinionFaults = (lo).faults();                             \
        QVERIFY2(secondOpinionFaults.isEmpty(), qPrintable(secondOpinionFaults.join(QLatin1Char('\n')))); \
    } while (false)
