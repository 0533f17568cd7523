#pragma once

#include <QByteArray>
#include <QHash>
#include <QMap>
#include <QString>
#include <QStringList>

// The parts of a ZIP package (a .docx file), in the order they were read. Parts are named by
// their path inside the package without a leading slash ("word/document.xml").
//
// Only the parts the document uses are inflated, when they are first asked for; the others stay
// in the file and are copied through compressed on save. A file may carry parts we never read
// (embedded videos, fonts, a crafted part of gigabytes): they must cost neither memory nor time.
class DocxPackage {
public:
    // A part larger than this is refused when it is read (the reader then refuses the file).
    static constexpr qint64 MaxPartSize = 64 * 1024 * 1024;
    // More entries than this are no document of ours.
    static constexpr int MaxParts = 20000;

    // Reads the directory of the file; false (and the package empty) when the file is no ZIP
    // archive.
    bool read(const QString& fileName);
    // Writes all parts, "[Content_Types].xml" first as Word expects. False on any failure; the
    // file is then left as it was (written to a temporary name first).
    bool write(const QString& fileName) const;

    bool contains(const QString& part) const { return m_parts.contains(part) || m_stored.contains(part); }
    // The content of a part; empty when it is missing, cannot be read or is larger than
    // MaxPartSize (then listed in oversized()).
    QByteArray part(const QString& name) const;
    void setPart(const QString& name, const QByteArray& data);
    void removePart(const QString& name);
    QStringList partNames() const { return m_order; }
    // Parts that were asked for but refused for their size.
    QStringList oversized() const { return m_oversized; }

    // The relationships file of a part ("word/document.xml" -> "word/_rels/document.xml.rels").
    static QString relsPathOf(const QString& part);
    // A target of a relationship resolved against the folder of its source part.
    static QString resolveTarget(const QString& sourcePart, const QString& target);

private:
    // A part still in the source file.
    struct Stored {
        quint64 size = 0;
        quint32 crc = 0;
    };
    QString m_source;
    mutable QMap<QString, QByteArray> m_parts;
    mutable QHash<QString, Stored> m_stored;
    mutable QStringList m_oversized;
    QStringList m_order;
};
