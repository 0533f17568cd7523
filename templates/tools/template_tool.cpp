// Build step of the Word templates and the check-box pictures:
//   velto-template-tool pack TEMPLATE_DIR COMMON_DIR OUT.docx
//       packs a template's readable WordprocessingML (document.xml, header*.xml, footer*.xml,
//       media/*) with the parts all templates share (styles.xml, settings.xml) into a .docx.
//       Relationship ids are the file names without extension ("footerFirst"), so that the
//       sources can name them.
//   velto-template-tool family FAMILIES.json NAME COMMON_DIR OUT.docx
//       writes the template NAME of a family (families.json: blocks, layouts, exercise
//       sections, members) as WordprocessingML and packs it like a hand-written one.
//   velto-template-tool checkboxes DIR
//       draws UnChecked.jpg, Checked_Big.jpg and UnChecked_Big.jpg into DIR.
#include <QBuffer>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QGuiApplication>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPainter>
#include <QTextStream>
#include <quazip.h>
#include <quazipfile.h>
#include <quazipnewinfo.h>

namespace {

// Returns the whole file. If the file cannot be opened, the process ends with exit code 1 after
// the path is named on stderr, so callers never go on with missing input (an existing empty file
// still gives empty bytes).
QByteArray readFile(const QString& path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        QTextStream(stderr) << "kann nicht gelesen werden: " << path << Qt::endl;
        std::exit(1);
    }
    return f.readAll();
}

// Escapes with Qt's HTML escaping (&, <, >, ") and returns UTF-8, so the result can be
// concatenated straight into attribute values of the byte-array parts.
QByteArray xmlEscape(const QString& s)
{
    return s.toHtmlEscaped().toUtf8();
}

// Gathers every part in memory as a pair of zip path and bytes, building the document
// relationships and the content-type overrides alongside, and then writes the archive. A non-empty
// generated is used as document.xml, and the template folder's document.xml is then never read.
// With generated empty, that file must exist, or readFile ends the process. Returns 0 on success
// and 1 if the archive cannot be created or a part cannot be written.
int pack(const QString& templateDir, const QString& commonDir, const QString& out, const QByteArray& generated = {})
{
    const QDir tdir(templateDir);
    const QDir cdir(commonDir);
    QList<std::pair<QString, QByteArray>> parts;
    // Ids "styles" and "settings" are fixed here. Header, footer and media entries are appended in
    // the loops below, and the closing tag only after them.
    QByteArray rels = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                      "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
                      "  <Relationship Id=\"styles\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/styles\" Target=\"styles.xml\"/>\n"
                      "  <Relationship Id=\"settings\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/settings\" Target=\"settings.xml\"/>\n";
    // Media get no overrides: they rely on the Default entries for png, jpg and jpeg in
    // [Content_Types].xml.
    QByteArray overrides = "  <Override PartName=\"/word/document.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.document.main+xml\"/>\n"
                           "  <Override PartName=\"/word/styles.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.styles+xml\"/>\n"
                           "  <Override PartName=\"/word/settings.xml\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml.settings+xml\"/>\n";
    parts.append({QStringLiteral("word/document.xml"), generated.isEmpty() ? readFile(tdir.filePath(QStringLiteral("document.xml"))) : generated});
    parts.append({QStringLiteral("word/styles.xml"), readFile(cdir.filePath(QStringLiteral("styles.xml")))});
    parts.append({QStringLiteral("word/settings.xml"), readFile(cdir.filePath(QStringLiteral("settings.xml")))});
    // Sorted by name, so the archive order and the relationship list are the same on every run.
    // Only files matching header*.xml or footer*.xml become header or footer parts.
    const QStringList areas = tdir.entryList({QStringLiteral("header*.xml"), QStringLiteral("footer*.xml")}, QDir::Files, QDir::Name);
    for (const QString& f : areas) {
        // The type is chosen by prefix: "footerFirst.xml" is a footer, and every other matched
        // name starts with "header".
        const bool footer = f.startsWith(QLatin1String("footer"));
        // completeBaseName drops only the last suffix, so "footerFirst.xml" gets the Id
        // "footerFirst", which the template's own XML can name as r:id.
        const QString stem = QFileInfo(f).completeBaseName();
        parts.append({QStringLiteral("word/") + f, readFile(tdir.filePath(f))});
        rels += "  <Relationship Id=\"" + xmlEscape(stem) + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/"
              + (footer ? "footer" : "header") + "\" Target=\"" + xmlEscape(f) + "\"/>\n";
        overrides += "  <Override PartName=\"/word/" + xmlEscape(f) + "\" ContentType=\"application/vnd.openxmlformats-officedocument.wordprocessingml."
                   + (footer ? "footer" : "header") + "+xml\"/>\n";
    }
    // A template without a media folder gives an empty list here, so the folder is optional.
    const QDir media(tdir.filePath(QStringLiteral("media")));
    for (const QString& f : media.entryList(QDir::Files, QDir::Name)) {
        parts.append({QStringLiteral("word/media/") + f, readFile(media.filePath(f))});
        // The "media_" prefix keeps picture ids apart from header and footer ids: "logo.png" gets
        // Id "media_logo", and a "footerFirst.png" would not clash with "footerFirst".
        rels += "  <Relationship Id=\"media_" + xmlEscape(QFileInfo(f).completeBaseName())
              + "\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/image\" Target=\"media/" + xmlEscape(f) + "\"/>\n";
    }
    rels += "</Relationships>\n";
    parts.append({QStringLiteral("word/_rels/document.xml.rels"), rels});
    // The package relationship names word/document.xml as the main part. It is written after the
    // part list above, but it is not referenced by any other part.
    parts.append({QStringLiteral("_rels/.rels"),
                  "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                  "<Relationships xmlns=\"http://schemas.openxmlformats.org/package/2006/relationships\">\n"
                  "  <Relationship Id=\"rId1\" Type=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships/officeDocument\" Target=\"word/document.xml\"/>\n"
                  "</Relationships>\n"});
    const QByteArray types = "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
                             "<Types xmlns=\"http://schemas.openxmlformats.org/package/2006/content-types\">\n"
                             "  <Default Extension=\"rels\" ContentType=\"application/vnd.openxmlformats-package.relationships+xml\"/>\n"
                             "  <Default Extension=\"xml\" ContentType=\"application/xml\"/>\n"
                             "  <Default Extension=\"png\" ContentType=\"image/png\"/>\n"
                             "  <Default Extension=\"jpg\" ContentType=\"image/jpeg\"/>\n"
                             "  <Default Extension=\"jpeg\" ContentType=\"image/jpeg\"/>\n"
                           + overrides + "</Types>\n";
    // Prepended so that [Content_Types].xml is the first entry of the archive, ahead of all parts
    // gathered above.
    parts.prepend({QStringLiteral("[Content_Types].xml"), types});

    QDir().mkpath(QFileInfo(out).absolutePath());
    // Parts are written to OUT.tmp, and the result replaces OUT only after every part is written
    // and the zip is closed. A run that stops with 1 leaves an existing OUT untouched.
    const QString temp = out + QStringLiteral(".tmp");
    QuaZip zip(temp);
    if (!zip.open(QuaZip::mdCreate)) {
        QTextStream(stderr) << "kann nicht geschrieben werden: " << out << Qt::endl;
        return 1;
    }
    for (const auto& [name, data] : parts) {
        QuaZipFile file(&zip);
        QuaZipNewInfo info(name);
        // Fixed times keep the built files the same from build to build.
        info.dateTime = QDateTime(QDate(2026, 1, 1), QTime(0, 0));
        // An entry that cannot be opened, or a write shorter than the part, stops the whole build
        // with 1.
        if (!file.open(QIODevice::WriteOnly, info) || file.write(data) != data.size()) {
            QTextStream(stderr) << "Fehler beim Schreiben von " << name << Qt::endl;
            return 1;
        }
        file.close();
    }
    zip.close();
    // QFile::rename does not replace an existing file, so the previous output is removed first.
    QFile::remove(out);
    return QFile::rename(temp, out) ? 0 : 1;
}


// --- Families ------------------------------------------------------------------------------
// Many forms share their layout: a family is written once as blocks of labelled fields, and
// its members differ in title, exercise sections and which blocks they carry. The fields are
// the fill engine's markers: "5" becomes &5&, "[a" a check box.

constexpr int kWidth = 9638; // A4 less 2 cm margins, in twips

// The same escaping as xmlEscape, used by the WordprocessingML writers below.
QByteArray esc(const QString& s)
{
    return s.toHtmlEscaped().toUtf8();
}

// Builds one w:r and adds w:rPr only when bold or a size is given. halfPoints is Word's w:sz unit:
// 22 gives 11 pt, 18 gives 9 pt, and 0 keeps the style's size. xml:space="preserve" keeps the
// leading space of boxPara's label text.
QByteArray run(const QString& text, int halfPoints = 0, bool bold = false)
{
    QByteArray rpr;
    if (bold)
        rpr += "<w:b/>";
    if (halfPoints)
        rpr += "<w:sz w:val=\"" + QByteArray::number(halfPoints) + "\"/>";
    return "<w:r>" + (rpr.isEmpty() ? QByteArray() : "<w:rPr>" + rpr + "</w:rPr>") + "<w:t xml:space=\"preserve\">" + esc(text) + "</w:t></w:r>";
}

// ppr is the inner content of w:pPr and is left out when empty. para({}) gives an empty paragraph,
// which is what the blank cells below contain.
QByteArray para(const QByteArray& runs, const QByteArray& ppr = {})
{
    return "<w:p>" + (ppr.isEmpty() ? QByteArray() : "<w:pPr>" + ppr + "</w:pPr>") + runs + "</w:p>\n";
}

// A blank member ("blank": true) is the same form to be filled in by hand: its fields stay empty
// lines and its check boxes are drawn as empty boxes, so nothing is left for the fill engine.
bool blankForm = false;

// "[a" is passed through for the fill engine, or drawn as ☐ on a blank form. Any other marker such
// as "5" becomes "&5&", or stays empty on a blank form. Reads the global blankForm, so
// familyDocument must set it before any block is written.
QString markerText(const QString& marker)
{
    if (marker.startsWith(QLatin1Char('[')))
        return blankForm ? QStringLiteral("☐") : marker;
    return blankForm ? QString() : QStringLiteral("&") + marker + QStringLiteral("&");
}

// Width is in twips (dxa), and span > 1 merges that many grid columns. underline draws only a
// bottom border, which is the line the value sits on. shade is a hex fill such as "D9D9D9". Bottom
// alignment sets label and value down on that line.
QByteArray cell(int width, const QByteArray& content, bool underline, int span = 1, const QByteArray& shade = {})
{
    QByteArray pr = "<w:tcW w:w=\"" + QByteArray::number(width) + "\" w:type=\"dxa\"/>";
    if (span > 1)
        pr += "<w:gridSpan w:val=\"" + QByteArray::number(span) + "\"/>";
    if (underline)
        pr += "<w:tcBorders><w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/></w:tcBorders>";
    if (!shade.isEmpty())
        pr += "<w:shd w:val=\"clear\" w:color=\"auto\" w:fill=\"" + shade + "\"/>";
    pr += "<w:vAlign w:val=\"bottom\"/>";
    return "<w:tc><w:tcPr>" + pr + "</w:tcPr>" + content + "</w:tc>";
}

// Always full width with a fixed layout, so Word keeps the gridCol widths instead of fitting them
// to the content. Callers' columns add up to kWidth, e.g. 1700+3119+1700+3119 = 9638. grid adds
// the outer and inner borders.
QByteArray table(const QList<int>& cols, const QByteArray& rows, bool grid)
{
    QByteArray t = "<w:tbl><w:tblPr><w:tblW w:w=\"" + QByteArray::number(kWidth) + "\" w:type=\"dxa\"/>";
    if (grid)
        t += "<w:tblBorders><w:top w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/><w:left w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
             "<w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/><w:right w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/>"
             "<w:insideH w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/><w:insideV w:val=\"single\" w:sz=\"4\" w:space=\"0\" w:color=\"000000\"/></w:tblBorders>";
    t += "<w:tblLayout w:type=\"fixed\"/><w:tblCellMar><w:left w:w=\"60\" w:type=\"dxa\"/><w:right w:w=\"60\" w:type=\"dxa\"/></w:tblCellMar></w:tblPr><w:tblGrid>";
    for (int c : cols)
        t += "<w:gridCol w:w=\"" + QByteArray::number(c) + "\"/>";
    return t + "</w:tblGrid>" + rows + "</w:tbl>\n";
}

// 11 pt bold with a rule beneath. keepNext keeps the heading on the same page as the table that
// follows it.
QByteArray heading(const QString& text)
{
    return para(run(text, 22, true), "<w:keepNext/><w:spacing w:before=\"60\" w:after=\"0\"/><w:pBdr><w:bottom w:val=\"single\" w:sz=\"6\" w:space=\"1\" w:color=\"000000\"/></w:pBdr>");
}

QByteArray label(const QString& text)
{
    return para(run(text), "<w:pStyle w:val=\"Feldname\"/><w:spacing w:before=\"0\" w:after=\"0\"/>");
}

// Box markers skip the early return even on blank forms, because markerText turns them into ☐. The
// no-break space gives the empty line a run of 11 pt.
QByteArray valuePara(const QString& marker)
{
    // A line written on by hand needs more room than a filled-in value.
    if (blankForm && !marker.startsWith(QLatin1Char('[')))
        return para(run(QStringLiteral("\u00a0"), 22), "<w:spacing w:before=\"280\" w:after=\"20\"/>");
    return para(run(markerText(marker), 20), "<w:spacing w:before=\"0\" w:after=\"0\"/>");
}

// Each entry is [marker, text]. The tab stops split the width evenly at (i+1)*9638/n: for three
// boxes they are 3212, 6425 and 9638. Every box after the first is preceded by one tab. max(1, …)
// only guards the division, since no stop is written for an empty list.
QByteArray boxPara(const QJsonArray& boxes)
{
    QByteArray runs;
    QByteArray tabs;
    for (int i = 0; i < boxes.size(); ++i) {
        const QJsonArray b = boxes.at(i).toArray();
        if (i > 0)
            runs += "<w:r><w:tab/></w:r>";
        runs += run(markerText(b.at(0).toString())) + run(QLatin1Char(' ') + b.at(1).toString());
        tabs += "<w:tab w:val=\"left\" w:pos=\"" + QByteArray::number((i + 1) * kWidth / std::max<int>(1, boxes.size())) + "\"/>";
    }
    return para(runs, "<w:tabs>" + tabs + "</w:tabs><w:spacing w:before=\"100\" w:after=\"60\"/>");
}

// Labelled fields, two to a row; a field with a box marker ("[x") is a check box with its text.
QByteArray fieldsBlock(const QJsonArray& fields)
{
    // Label, value, label, value; the four widths add up to kWidth = 9638.
    const QList<int> cols{1700, 3119, 1700, 3119};
    QByteArray rows;
    // i is advanced inside the loop, by one for a wide or unpaired field and by two for a pair.
    for (int i = 0; i < fields.size();) {
        QByteArray row = "<w:tr>";
        const QJsonArray f = fields.at(i).toArray();
        // A third element "wide" makes the value span the three remaining columns, 9638 - 1700 =
        // 7938 twips.
        const bool wide = f.size() > 2 && f.at(2).toString() == QLatin1String("wide");
        row += cell(1700, label(f.at(0).toString()), false);
        row += cell(wide ? kWidth - 1700 : 3119, valuePara(f.at(1).toString()), true, wide ? 3 : 1);
        ++i;
        if (!wide) {
            // A field joins the row only if it has no third element at all. Otherwise the row is
            // padded with an empty, non-underlined pair so that it still has four cells. Example:
            // [A], [B, wide], [C] gives the rows A+empty, B wide, and C+empty.
            if (i < fields.size() && !(fields.at(i).toArray().size() > 2)) {
                const QJsonArray g = fields.at(i).toArray();
                row += cell(1700, label(g.at(0).toString()), false) + cell(3119, valuePara(g.at(1).toString()), true);
                ++i;
            } else {
                row += cell(1700, para({}), false) + cell(3119, para({}), false);
            }
        }
        rows += row + "</w:tr>";
    }
    return table(cols, rows, false);
}

// tblHeader repeats this row at the top of each page the table runs onto. texts and cols are
// indexed together, so cols needs at least as many entries as texts.
QByteArray headerRow(const QStringList& texts, const QList<int>& cols)
{
    QByteArray row = "<w:tr><w:trPr><w:tblHeader/></w:trPr>";
    for (int i = 0; i < texts.size(); ++i)
        row += cell(cols.at(i), para(run(texts.at(i), 18, true), "<w:spacing w:before=\"0\" w:after=\"0\"/>"), false, 1, "D9D9D9");
    return row + "</w:tr>";
}

// 9 pt, no underline; right alignment is used for point numbers.
QByteArray plainCell(int width, const QString& text, bool bold = false, bool right = false)
{
    return cell(width, para(run(text, 18, bold), QByteArray("<w:spacing w:before=\"0\" w:after=\"0\"/>") + (right ? "<w:jc w:val=\"right\"/>" : "")), false);
}

// Items are [name, max]. A max of 0 leaves the max column blank but still counts 0 in the sum. The
// section's sum is added to total, which is passed by reference so familyDocument can add up all
// sections. Example: 10, 20 and 30 give Summe 60 and total += 60.
QByteArray sectionBlock(const QJsonObject& section, int& total)
{
    const QList<int> cols{5038, 1300, 1400, 1900};
    QByteArray rows = headerRow({QStringLiteral("Übung"), QStringLiteral("max. Punkte"), QStringLiteral("Punkte"), QStringLiteral("Bemerkung")}, cols);
    int sum = 0;
    for (const QJsonValue& v : section.value(QLatin1String("items")).toArray()) {
        const QJsonArray item = v.toArray();
        const int max = item.at(1).toInt();
        sum += max;
        rows += "<w:tr>" + plainCell(5038, item.at(0).toString()) + plainCell(1300, max ? QString::number(max) : QString(), false, true)
              + plainCell(1400, {}) + plainCell(1900, {}) + "</w:tr>";
    }
    total += sum;
    rows += "<w:tr>" + plainCell(5038, QStringLiteral("Summe"), true) + plainCell(1300, QString::number(sum), true, true) + plainCell(1400, {})
          + plainCell(1900, QStringLiteral("Bewertung:")) + "</w:tr>";
    return heading(section.value(QLatin1String("title")).toString()) + table(cols, rows, true);
}

// withSections is true only with more than one section; with a single section, its Summe row
// already shows the total. tsb writes "TSB" into the Punkte column of the pass row.
QByteArray totalsBlock(int total, bool withSections, bool tsb)
{
    const QList<int> cols{5038, 1300, 1400, 1900};
    QByteArray rows;
    if (withSections)
        rows += "<w:tr>" + plainCell(5038, QStringLiteral("Gesamtpunktzahl"), true) + plainCell(1300, QString::number(total), true, true) + plainCell(1400, {})
              + plainCell(1900, {}) + "</w:tr>";
    rows += "<w:tr>" + plainCell(5038, QStringLiteral("Gesamtbewertung")) + plainCell(1300, {}) + plainCell(1400, {}) + plainCell(1900, {}) + "</w:tr>";
    // The judge's TSB assessment, which the certificate carries, beside the pass decision: a
    // row more would push a level-3 sheet's last receipt stub onto a page of its own.
    rows += "<w:tr>" + plainCell(5038, QStringLiteral("Prüfung  ☐ bestanden    ☐ nicht bestanden")) + plainCell(1300, {})
          + plainCell(1400, tsb ? QStringLiteral("TSB") : QString(), false, true) + plainCell(1900, {}) + "</w:tr>";
    return heading(QStringLiteral("Ergebnis")) + table(cols, rows, true);
}

// Row texts take the first 4200 twips, and the other columns share the rest evenly. With three
// columns, each = (9638-4200)/3 = 1812, so integer division leaves the table two twips short.
// Markers are used row by row, left to right. Missing ones leave cells empty, and extra ones are
// ignored.
QByteArray checkGrid(const QJsonObject& block)
{
    const QJsonArray colsText = block.value(QLatin1String("cols")).toArray();
    const QJsonArray rowsText = block.value(QLatin1String("rows")).toArray();
    const QJsonArray markers = block.value(QLatin1String("markers")).toArray();
    const int first = 4200;
    const int each = (kWidth - first) / std::max<int>(1, colsText.size());
    QList<int> cols{first};
    QStringList head{QString()};
    for (const QJsonValue& c : colsText) {
        cols << each;
        head << c.toString();
    }
    QByteArray rows = headerRow(head, cols);
    int m = 0;
    for (const QJsonValue& r : rowsText) {
        rows += "<w:tr>" + plainCell(first, r.toString());
        for (int c = 0; c < colsText.size(); ++c)
            rows += cell(each, para(run(m < markers.size() ? markerText(markers.at(m++).toString()) : QString()), "<w:jc w:val=\"center\"/><w:spacing w:before=\"0\" w:after=\"0\"/>"), false);
        rows += "</w:tr>";
    }
    return table(cols, rows, true);
}

// Two tear-off stubs: the handler takes one with the dog's number, the office keeps the other.
QByteArray stubsBlock()
{
    // keepNext holds the cut line together with the caption paragraph that follows it.
    QByteArray out = para(run(QStringLiteral("✂ - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - - -"), 16),
                          "<w:keepNext/><w:spacing w:before=\"120\" w:after=\"0\"/>");
    const QList<int> cols{1000, 3819, 1000, 3819};
    QByteArray rows;
    // Both stubs are written with the same markers, 90 to 93.
    for (int i = 0; i < 2; ++i) {
        rows += "<w:tr>" + cell(1000, label(QStringLiteral("Kat.-Nr.")), false) + cell(3819, valuePara(QStringLiteral("90")), true)
              + cell(1000, label(QStringLiteral("Hund")), false) + cell(3819, valuePara(QStringLiteral("91")), true) + "</w:tr>";
        rows += "<w:tr>" + cell(1000, label(QStringLiteral("ZB-Nr.")), false) + cell(3819, valuePara(QStringLiteral("92")), true)
              + cell(1000, label(QStringLiteral("HF")), false) + cell(3819, valuePara(QStringLiteral("93")), true) + "</w:tr>";
    }
    return out + para(run(QStringLiteral("Abschnitte für Hundeführer und Meldestelle"), 16)) + table(cols, rows, false);
}

// One column per label, kWidth/n twips each: three labels give 3212. An empty list writes nothing.
// The first row holds the signing lines as bottom borders of empty paragraphs, indented 200 twips
// on each side so neighbouring lines do not touch. The second row holds the centred labels.
QByteArray signatures(const QJsonArray& labels)
{
    if (labels.isEmpty())
        return {};
    const int w = kWidth / labels.size();
    QList<int> cols;
    QByteArray lines = "<w:tr>";
    QByteArray texts = "<w:tr>";
    for (const QJsonValue& l : labels) {
        cols << w;
        lines += cell(w, para({}, "<w:spacing w:before=\"240\"/><w:ind w:left=\"200\" w:right=\"200\"/><w:pBdr><w:bottom w:val=\"single\" w:sz=\"4\" w:space=\"1\" w:color=\"000000\"/></w:pBdr>"), false);
        texts += cell(w, para(run(l.toString()), "<w:pStyle w:val=\"Feldname\"/><w:jc w:val=\"center\"/>"), false);
    }
    return table(cols, lines + "</w:tr>" + texts + "</w:tr>", false);
}

// Looks up id in root.blocks. A missing or empty block sets *error and gives empty bytes, so error
// must not be null. The type defaults to "fields", and unknown types are written as fields too.
QByteArray block(const QJsonObject& root, const QString& id, QString* error)
{
    const QJsonObject b = root.value(QLatin1String("blocks")).toObject().value(id).toObject();
    if (b.isEmpty()) {
        *error = QStringLiteral("unbekannter Block ") + id;
        return {};
    }
    const QString type = b.value(QLatin1String("type")).toString(QStringLiteral("fields"));
    QByteArray out;
    if (b.contains(QLatin1String("title")))
        out += heading(b.value(QLatin1String("title")).toString());
    if (type == QLatin1String("stubs"))
        return stubsBlock();
    if (type == QLatin1String("boxes"))
        return out + boxPara(b.value(QLatin1String("boxes")).toArray());
    if (type == QLatin1String("grid"))
        return out + checkGrid(b);
    if (type == QLatin1String("text"))
        return out + para(run(b.value(QLatin1String("text")).toString(), 18), "<w:spacing w:before=\"120\" w:after=\"120\"/><w:jc w:val=\"both\"/>");
    return out + fieldsBlock(b.value(QLatin1String("fields")).toArray());
}

// Finds the member by name in root.templates; if the name appears more than once, the last match
// wins. Unknown blocks and sections do not stop the build, but they leave a message in *error.
// Only the last message is kept, and at the end a non-empty error discards the whole body. *error
// must therefore start empty.
QByteArray familyDocument(const QJsonObject& root, const QString& name, QString* error)
{
    QJsonObject member;
    for (const QJsonValue& v : root.value(QLatin1String("templates")).toArray())
        if (v.toObject().value(QLatin1String("name")).toString() == name)
            member = v.toObject();
    if (member.isEmpty()) {
        *error = QStringLiteral("keine Vorlage ") + name;
        return {};
    }
    const QJsonObject layout = root.value(QLatin1String("layouts")).toObject().value(member.value(QLatin1String("layout")).toString()).toObject();
    if (layout.isEmpty()) {
        *error = QStringLiteral("unbekanntes Layout in ") + name;
        return {};
    }
    // Set before any block is written, because markerText and valuePara read it. It stays set for
    // the process, which builds one member per run.
    blankForm = member.value(QLatin1String("blank")).toBool(false);
    // A key in the member overrides the same key in its layout, so subtitle, head, tail, result,
    // tsb, signatures and stubs can be set per member or per layout.
    auto pick = [&](const char* key) {
        const QLatin1String k(key);
        return member.contains(k) ? member.value(k) : layout.value(k);
    };
    QByteArray body = para(run(member.value(QLatin1String("title")).toString()), "<w:pStyle w:val=\"Titel\"/>");
    body += para(run(pick("subtitle").toString(QStringLiteral("Verein für Hundezucht und Hundesport e.V."))),
                 "<w:pStyle w:val=\"Untertitel\"/><w:pBdr><w:bottom w:val=\"single\" w:sz=\"8\" w:space=\"4\" w:color=\"000000\"/></w:pBdr>");
    for (const QJsonValue& id : pick("head").toArray())
        body += block(root, id.toString(), error);
    const QJsonArray sections = member.value(QLatin1String("sections")).toArray();
    int total = 0;
    for (const QJsonValue& id : sections) {
        // An unknown section still goes through sectionBlock as an empty object (only a Summe row
        // of 0), but the output is dropped later because error is set.
        const QJsonObject s = root.value(QLatin1String("sections")).toObject().value(id.toString()).toObject();
        if (s.isEmpty())
            *error = QStringLiteral("unbekannte Abteilung ") + id.toString();
        body += sectionBlock(s, total);
    }
    // With no sections there is no result block. Otherwise it is shown unless result is false.
    if (!sections.isEmpty() && pick("result").toBool(true))
        body += totalsBlock(total, sections.size() > 1, pick("tsb").toBool(false));
    for (const QJsonValue& id : pick("tail").toArray())
        body += block(root, id.toString(), error);
    body += signatures(pick("signatures").toArray());
    if (pick("stubs").toBool(false))
        body += stubsBlock();
    if (!error->isEmpty())
        return {};
    // The page is A4, 11906 x 16838 twips. The left and right margins of 1134 leave 11906 - 2*1134
    // = 9638, which is kWidth.
    return "<?xml version=\"1.0\" encoding=\"UTF-8\" standalone=\"yes\"?>\n"
           "<w:document xmlns:w=\"http://schemas.openxmlformats.org/wordprocessingml/2006/main\" "
           "xmlns:r=\"http://schemas.openxmlformats.org/officeDocument/2006/relationships\"><w:body>\n"
         + body
         // Word ends the text with a paragraph; after a closing table it takes no room, or a
         // full page pushes it onto a page of its own.
         + "<w:p><w:pPr><w:spacing w:before=\"0\" w:after=\"0\" w:line=\"20\" w:lineRule=\"exact\"/><w:rPr><w:sz w:val=\"2\"/></w:rPr></w:pPr></w:p>\n"
         + "<w:sectPr><w:pgSz w:w=\"11906\" w:h=\"16838\"/><w:pgMar w:top=\"850\" w:right=\"1134\" w:bottom=\"850\" w:left=\"1134\" "
           "w:header=\"567\" w:footer=\"567\" w:gutter=\"0\"/></w:sectPr></w:body></w:document>\n";
}

// Errors are reported against the JSON file's path, with exit code 1. A document whose top level
// is not an object gives an empty object, so the lookup fails with "keine Vorlage". Otherwise
// returns pack's result.
int family(const QString& data, const QString& name, const QString& commonDir, const QString& out)
{
    QJsonParseError perr;
    const QJsonDocument doc = QJsonDocument::fromJson(readFile(data), &perr);
    if (doc.isNull()) {
        QTextStream(stderr) << data << ": " << perr.errorString() << Qt::endl;
        return 1;
    }
    QString error;
    const QByteArray xml = familyDocument(doc.object(), name, &error);
    if (xml.isEmpty()) {
        QTextStream(stderr) << data << ": " << error << Qt::endl;
        return 1;
    }
    // An empty folder stands in for the template's own: a family member has no extra parts.
    return pack(QFileInfo(data).absolutePath() + QStringLiteral("/.none"), commonDir, out, xml);
}

// A square box with a thin black frame, optionally crossed, at 300 dpi.
bool drawBox(const QString& path, int pixels, bool crossed)
{
    // White RGB32, so the JPEG has no alpha channel to lose.
    QImage img(pixels, pixels, QImage::Format_RGB32);
    img.fill(Qt::white);
    // 300 dots per inch / 0.0254 m per inch ≈ 11811 dots per metre.
    img.setDotsPerMeterX(11811); // 300 dpi
    img.setDotsPerMeterY(11811);
    QPainter p(&img);
    p.setRenderHint(QPainter::Antialiasing);
    // The pen is pixels/14 but at least 2: 36 px gives 2.57, and 54 px gives 3.86.
    const double pen = std::max(2.0, pixels / 14.0);
    p.setPen(QPen(Qt::black, pen, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    // Half the pen keeps the stroke inside the image, plus an 8% free border. For 36 px, m = 1.29
    // + 2.88 = 4.17, which leaves a frame side of about 27.7 px.
    const double m = pen / 2 + pixels * 0.08;
    const QRectF box(m, m, pixels - 2 * m, pixels - 2 * m);
    p.drawRect(box);
    if (crossed) {
        p.setPen(QPen(Qt::black, pen * 1.2, Qt::SolidLine, Qt::RoundCap));
        // The cross stops 16% of the image size inside the frame: 8.64 px for 54 px.
        const QRectF in = box.adjusted(pixels * 0.16, pixels * 0.16, -pixels * 0.16, -pixels * 0.16);
        p.drawLine(in.topLeft(), in.bottomRight());
        p.drawLine(in.topRight(), in.bottomLeft());
    }
    p.end();
    // Quality 95. Returns false if the image cannot be written, e.g. when the folder is not
    // writable.
    return img.save(path, "JPG", 95);
}

// Creates DIR if needed. The && chain stops at the first picture that fails, and the result is 1.
int checkboxes(const QString& dir)
{
    QDir().mkpath(dir);
    const QDir d(dir);
    // 3 mm and 4.5 mm at 300 dpi.
    const bool ok = drawBox(d.filePath(QStringLiteral("UnChecked.jpg")), 36, false)
                 && drawBox(d.filePath(QStringLiteral("Checked_Big.jpg")), 54, true)
                 && drawBox(d.filePath(QStringLiteral("UnChecked_Big.jpg")), 54, false);
    return ok ? 0 : 1;
}

} // namespace

// The offscreen platform is set before the application object is created, because the platform is
// chosen then, so drawing needs no display. A command is recognised only with its exact argument
// count. Anything else prints the usage and returns 2, apart from the 1 of failed steps.
int main(int argc, char* argv[])
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() == 5 && args[1] == QLatin1String("pack"))
        return pack(args[2], args[3], args[4]);
    if (args.size() == 6 && args[1] == QLatin1String("family"))
        return family(args[2], args[3], args[4], args[5]);
    if (args.size() == 3 && args[1] == QLatin1String("checkboxes"))
        return checkboxes(args[2]);
    QTextStream(stderr) << "Aufruf: velto-template-tool pack VORLAGE GEMEINSAM AUS.docx | family FAMILIEN.json NAME GEMEINSAM AUS.docx | checkboxes VERZ" << Qt::endl;
    return 2;
}
