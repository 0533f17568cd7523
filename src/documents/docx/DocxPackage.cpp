/*
 * Reads a ZIP package's directory without inflating anything, and inflates a part only when part()
 * first asks for it. On write, parts that were never touched are copied through as their
 * compressed bytes. m_order keeps every name in directory order, and each name lives either in
 * m_stored (still in the source file, with its size and CRC) or in m_parts (inflated or set). part
 * and write reopen m_source, so read must have succeeded before stored parts can be reached.
 * setPart and removePart move names between the two maps.
 */
#include "documents/docx/DocxPackage.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipfileinfo.h>
#include <quazipnewinfo.h>

bool DocxPackage::read(const QString& fileName)
{
    // Everything from an earlier read is dropped first, so a failed read leaves the package empty.
    m_parts.clear();
    m_stored.clear();
    m_order.clear();
    m_oversized.clear();
    m_source.clear();
    QuaZip zip(fileName);
    if (!zip.open(QuaZip::mdUnzip))
        return false;
    // The entry count is checked before the directory list is built, so a huge directory is
    // refused without allocating that list.
    if (zip.getEntriesCount() > MaxParts)
        return false;
    const QList<QuaZipFileInfo64> entries = zip.getFileInfoList64();
    for (const QuaZipFileInfo64& e : entries) {
        // Folder entries carry no content. A name listed twice keeps its first entry, whose size
        // and CRC write uses later.
        if (e.name.endsWith(QLatin1Char('/')) || m_stored.contains(e.name))
            continue;
        m_stored.insert(e.name, Stored{e.uncompressedSize, e.crc});
        m_order.append(e.name);
    }
    zip.close();
    // A directory that reports an error, or that holds only folders, counts as no package.
    if (zip.getZipError() != 0 || m_order.isEmpty()) {
        m_stored.clear();
        m_order.clear();
        return false;
    }
    m_source = QFileInfo(fileName).absoluteFilePath();
    return true;
}

QByteArray DocxPackage::part(const QString& name) const
{
    const auto cached = m_parts.constFind(name);
    if (cached != m_parts.constEnd())
        return cached.value();
    const auto stored = m_stored.constFind(name);
    if (stored == m_stored.constEnd())
        return {};
    // The directory size is checked first, so an oversized part is refused without being opened.
    // Its name is listed once, for the reader's error text.
    if (stored->size > quint64(MaxPartSize)) {
        if (!m_oversized.contains(name))
            m_oversized.append(name);
        return {};
    }
    QuaZip zip(m_source);
    if (!zip.open(QuaZip::mdUnzip) || !zip.setCurrentFile(name))
        return {};
    QuaZipFile file(&zip);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    // The size in the directory is the file's word; never read more than we allow.
    QByteArray data = file.read(MaxPartSize + 1);
    file.close();
    if (data.size() > MaxPartSize) {
        if (!m_oversized.contains(name))
            m_oversized.append(name);
        return {};
    }
    // Once inflated, the part lives in m_parts and leaves m_stored. From then on write compresses
    // the cached bytes anew instead of copying the raw entry.
    m_parts.insert(name, data);
    m_stored.remove(name);
    return data;
}

bool DocxPackage::write(const QString& fileName) const
{
    // Written beside the target and renamed at the end, so that a failed save never leaves a
    // half-written document where a good one was.
    const QString temp = fileName + QStringLiteral(".velto-tmp");
    QFile::remove(temp);
    {
        QuaZip source(m_source);
        // The source is opened only when some part must still be copied from it; a package made
        // only of set parts needs no source file.
        if (!m_stored.isEmpty() && !source.open(QuaZip::mdUnzip))
            return false;
        QuaZip zip(temp);
        if (!zip.open(QuaZip::mdCreate))
            return false;
        QStringList order = m_order;
        const QString types = QStringLiteral("[Content_Types].xml");
        // The content types part moves to the front only when it is present; removeAll also drops
        // any duplicate name.
        if (order.removeAll(types) > 0)
            order.prepend(types);
        // Closes and deletes the half-written archive, so the target file stays untouched on every
        // failure below.
        auto fail = [&] {
            zip.close();
            QFile::remove(temp);
            return false;
        };
        for (const QString& name : order) {
            QuaZipFile file(&zip);
            const auto stored = m_stored.constFind(name);
            if (stored != m_stored.constEnd()) {
                // Copied through as it is stored: never inflated.
                if (!source.setCurrentFile(name))
                    return fail();
                QuaZipFile in(&source);
                int method = 0;
                int level = 0;
                // Opened raw (last argument true): method and level report how the entry was
                // compressed, and reads return the compressed bytes.
                if (!in.open(QIODevice::ReadOnly, &method, &level, true))
                    return fail();
                QuaZipNewInfo info(name);
                info.uncompressedSize = ulong(stored->size);
                // Written raw, with the stored CRC and uncompressed size, so the copied bytes form
                // a valid entry without ever being inflated.
                if (!file.open(QIODevice::WriteOnly, info, nullptr, stored->crc, method, level, true))
                    return fail();
                // Copies csize compressed bytes in chunks of at most 1 MiB. An empty read before
                // the end counts as failure.
                for (qint64 left = in.csize(); left > 0;) {
                    const QByteArray chunk = in.read(std::min<qint64>(left, 1 << 20));
                    if (chunk.isEmpty() || file.write(chunk) != chunk.size())
                        return fail();
                    left -= chunk.size();
                }
                in.close();
                file.close();
                if (file.getZipError() != 0)
                    return fail();
                continue;
            }
            if (!file.open(QIODevice::WriteOnly, QuaZipNewInfo(name)))
                return fail();
            // A name in m_order that is not stored was set or inflated, so its bytes are in
            // m_parts.
            const QByteArray& data = m_parts[name];
            if (file.write(data) != data.size()) {
                file.close();
                return fail();
            }
            file.close();
        }
        zip.close();
        if (zip.getZipError() != 0) {
            QFile::remove(temp);
            return false;
        }
    }
    // The old file is removed first, because QFile::rename does not replace an existing target.
    QFile::remove(fileName);
    if (!QFile::rename(temp, fileName)) {
        QFile::remove(temp);
        return false;
    }
    return true;
}

void DocxPackage::setPart(const QString& name, const QByteArray& data)
{
    // A new name goes to the end of the order; a replaced part keeps its place.
    if (!contains(name))
        m_order.append(name);
    m_stored.remove(name);
    m_parts.insert(name, data);
}

void DocxPackage::removePart(const QString& name)
{
    m_parts.remove(name);
    m_stored.remove(name);
    m_order.removeAll(name);
}

QString DocxPackage::relsPathOf(const QString& part)
{
    // "word/document.xml" gives "word/_rels/document.xml.rels". A name without a slash gives
    // "_rels/" plus the name. The empty name gives "_rels/.rels", the package's root
    // relationships.
    const int slash = part.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QString() : part.left(slash + 1);
    return dir + QStringLiteral("_rels/") + part.mid(slash + 1) + QStringLiteral(".rels");
}

QString DocxPackage::resolveTarget(const QString& sourcePart, const QString& target)
{
    // A leading slash makes the target package-absolute. Otherwise cleanPath folds "..":
    // "word/document.xml" with "../media/a.png" gives "media/a.png".
    if (target.startsWith(QLatin1Char('/')))
        return QDir::cleanPath(target.mid(1));
    const int slash = sourcePart.lastIndexOf(QLatin1Char('/'));
    const QString dir = slash < 0 ? QString() : sourcePart.left(slash + 1);
    return QDir::cleanPath(dir + target);
}
