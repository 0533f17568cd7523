/*
 * Reads XML parts into an XmlNode tree whose element and attribute names carry one fixed prefix
 * per namespace, and writes such trees back with the namespace each prefix stands for. parseXml
 * walks QXmlStreamReader tokens with a stack of open elements and collects every namespace
 * declaration into one table. On each end tag it calls resolveAlternate, so a compatibility block
 * is replaced by its chosen branch before its parent closes. canonical and namespaceOf are the two
 * directions of the same prefix table, and understood uses that table to decide which Choice
 * branch is accepted.
 */
#include "documents/docx/XmlTree.h"

#include <QHash>
#include <QStringList>
#include <QXmlStreamReader>
#include <QXmlStreamWriter>

namespace {

const QHash<QString, QString>& prefixes()
{
    // Built once, on first use. Two URIs may map to the same prefix, so a file using either
    // spelling reads with the same names; namespaceOf then has to pick one of them for writing.
    static const QHash<QString, QString> table = {
        {QStringLiteral("http://schemas.openxmlformats.org/wordprocessingml/2006/main"), QStringLiteral("w")},
        {QStringLiteral("http://purl.oclc.org/ooxml/wordprocessingml/main"), QStringLiteral("w")},
        {QStringLiteral("http://schemas.openxmlformats.org/officeDocument/2006/relationships"), QStringLiteral("r")},
        {QStringLiteral("http://purl.oclc.org/ooxml/officeDocument/relationships"), QStringLiteral("r")},
        {QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/wordprocessingDrawing"), QStringLiteral("wp")},
        {QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/main"), QStringLiteral("a")},
        {QStringLiteral("http://schemas.openxmlformats.org/drawingml/2006/picture"), QStringLiteral("pic")},
        {QStringLiteral("http://schemas.openxmlformats.org/markup-compatibility/2006"), QStringLiteral("mc")},
        {QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordml"), QStringLiteral("w14")},
        {QStringLiteral("http://schemas.microsoft.com/office/word/2012/wordml"), QStringLiteral("w15")},
        {QStringLiteral("http://schemas.microsoft.com/office/word/2010/wordprocessingShape"), QStringLiteral("wps")},
        {QStringLiteral("urn:schemas-microsoft-com:vml"), QStringLiteral("v")},
        {QStringLiteral("urn:schemas-microsoft-com:office:office"), QStringLiteral("o")},
        {QStringLiteral("http://schemas.openxmlformats.org/package/2006/relationships"), QStringLiteral("rel")},
        {QStringLiteral("http://schemas.openxmlformats.org/package/2006/content-types"), QStringLiteral("ct")},
    };
    return table;
}

// A name without a namespace, such as the Requires attribute, stays bare. A known namespace gives
// "w:p"-style names; an unknown one keeps its URI in braces before the colon, so it can never be
// taken for a known prefix.
QString canonical(QStringView uri, QStringView local)
{
    if (uri.isEmpty())
        return local.toString();
    const auto it = prefixes().constFind(uri.toString());
    const QString prefix = it == prefixes().constEnd() ? QStringLiteral("{") + uri.toString() + QStringLiteral("}") : it.value();
    return prefix + QLatin1Char(':') + local.toString();
}

// Prefixes of namespaces whose markup we read; a compatibility choice that needs no other is
// taken.
bool understood(const QString& needed, const QHash<QString, QString>& declared)
{
    // An empty Requires splits into nothing and counts as understood. A prefix the file never
    // declared gives an empty URI, hence no canonical prefix, hence refusal; Requires="wps" maps
    // to "wps", which is not accepted, so that Choice is passed over.
    for (const QString& prefix : needed.split(QLatin1Char(' '), Qt::SkipEmptyParts)) {
        const QString uri = declared.value(prefix);
        const QString canon = prefixes().value(uri);
        if (canon != QLatin1String("w") && canon != QLatin1String("w14") && canon != QLatin1String("w15")
            && canon != QLatin1String("a") && canon != QLatin1String("pic") && canon != QLatin1String("wp"))
            return false;
    }
    return true;
}

// Moves the children of a resolved compatibility block into its parent.
void resolveAlternate(XmlNode& parent, const QHash<QString, QString>& declared);

} // namespace

// Returns the first attribute with that canonical name. An absent attribute and an empty value
// both give an empty string; hasAttr tells the two apart.
QString XmlNode::attr(const QString& n) const
{
    for (const auto& a : attributes)
        if (a.first == n)
            return a.second;
    return {};
}

bool XmlNode::hasAttr(const QString& n) const
{
    for (const auto& a : attributes)
        if (a.first == n)
            return true;
    return false;
}

const XmlNode* XmlNode::child(const QString& n) const
{
    for (const auto& c : children)
        if (c->name == n)
            return c.get();
    return nullptr;
}

QString XmlNode::childVal(const QString& n, const QString& def) const
{
    const XmlNode* c = child(n);
    if (!c)
        return def;
    // def comes back both when the child is missing and when it has no w:val, so a bare <w:b/>
    // yields def.
    return c->hasAttr(QStringLiteral("w:val")) ? c->attr(QStringLiteral("w:val")) : def;
}

QList<const XmlNode*> XmlNode::childrenNamed(const QString& n) const
{
    QList<const XmlNode*> out;
    for (const auto& c : children)
        if (c->name == n)
            out.append(c.get());
    return out;
}

// Pre-order search: each child is compared before its own subtree is searched, and earlier
// subtrees come before later siblings.
const XmlNode* XmlNode::find(const QString& n) const
{
    for (const auto& c : children) {
        if (c->name == n)
            return c.get();
        if (const XmlNode* d = c->find(n))
            return d;
    }
    return nullptr;
}

QString namespaceOf(const QString& prefix)
{
    // QHash order is unspecified, so skipping the second spelling is what makes the answer unique
    // for "w" and "r". An unknown prefix gives an empty string.
    for (auto it = prefixes().constBegin(); it != prefixes().constEnd(); ++it)
        if (it.value() == prefix && !it.key().startsWith(QLatin1String("http://purl")))
            return it.key();
    return {};
}

void writeXml(QXmlStreamWriter& out, const XmlNode& node)
{
    // Turns a canonical name back into a namespace URI and a local name. No colon means no
    // namespace, a prefix goes through namespaceOf, and a braced name carries its URI between the
    // braces.
    auto split = [](const QString& name, auto write) {
        if (name.startsWith(QLatin1Char('{'))) { // a namespace without a canonical prefix
            const int close = name.indexOf(QLatin1Char('}'));
            write(name.mid(1, close - 1), name.mid(close + 1));
            return;
        }
        const int colon = name.indexOf(QLatin1Char(':'));
        if (colon < 0)
            write(QString(), name);
        else
            write(namespaceOf(name.left(colon)), name.mid(colon + 1));
    };
    split(node.name, [&](const QString& ns, const QString& local) { out.writeStartElement(ns, local); });
    for (const auto& [name, value] : node.attributes)
        split(name, [&](const QString& ns, const QString& local) {
            if (ns.isEmpty())
                out.writeAttribute(local, value);
            else
                out.writeAttribute(ns, local, value);
        });
    // Text is written before any child, so the character data collected from between children
    // comes out ahead of them.
    if (!node.text.isEmpty())
        out.writeCharacters(node.text);
    for (const auto& c : node.children)
        writeXml(out, *c);
    out.writeEndElement();
}

QString toXmlText(const XmlNode& node)
{
    QString text;
    QXmlStreamWriter out(&text);
    // Declaring w and r first puts them on the outermost element under those prefixes; any other
    // namespace gets a prefix the writer makes up.
    out.writeNamespace(namespaceOf(QStringLiteral("w")), QStringLiteral("w"));
    out.writeNamespace(namespaceOf(QStringLiteral("r")), QStringLiteral("r"));
    writeXml(out, node);
    return text;
}

std::unique_ptr<XmlNode> fromXmlText(const QString& text)
{
    // The round trip goes through UTF-8 because parseXml takes bytes. A depth refusal is seen here
    // only as nullptr.
    return parseXml(text.toUtf8());
}

std::unique_ptr<XmlNode> parseXml(const QByteArray& data, bool* tooDeep)
{
    QXmlStreamReader xml(data);
    auto root = std::make_unique<XmlNode>();
    // stack[0] is a nameless holder for the document element. The back of the stack is always the
    // innermost open element, which receives new children and text.
    std::vector<XmlNode*> stack{root.get()};
    QHash<QString, QString> declared;
    while (!xml.atEnd()) {
        const auto token = xml.readNext();
        if (token == QXmlStreamReader::StartElement) {
            // The holder counts toward the size, so size is open elements plus one. The element
            // that would open a 257th level is refused, while depth 256 is still read.
            if (int(stack.size()) > MaxXmlDepth) {
                if (tooDeep)
                    *tooDeep = true;
                // Taken apart from the bottom up: the tree is as deep as the stack allows.
                while (stack.size() > 1) {
                    XmlNode* leaf = stack.back();
                    stack.pop_back();
                    stack.back()->children.clear();
                    Q_UNUSED(leaf);
                }
                return nullptr;
            }
            // Declarations from every element go into one table for the whole parse. A later
            // declaration of the same prefix replaces the earlier one, and none is removed at its
            // end tag.
            for (const auto& d : xml.namespaceDeclarations())
                declared.insert(d.prefix().toString(), d.namespaceUri().toString());
            auto node = std::make_unique<XmlNode>();
            node->name = canonical(xml.namespaceUri(), xml.name());
            for (const auto& a : xml.attributes())
                node->attributes.append({canonical(a.namespaceUri(), a.name()), a.value().toString()});
            XmlNode* raw = node.get();
            stack.back()->children.push_back(std::move(node));
            stack.push_back(raw);
        } else if (token == QXmlStreamReader::EndElement) {
            XmlNode* done = stack.back();
            stack.pop_back();
            // Because blocks are resolved at each end tag, any children an outer block moves up
            // were already resolved when their own elements closed.
            resolveAlternate(*done, declared);
        } else if (token == QXmlStreamReader::Characters) {
            // Text can arrive in several Characters tokens, whitespace between children included,
            // so it is appended rather than assigned.
            stack.back()->text += xml.text();
        }
    }
    // Input with no element at all gives nullptr, just as malformed XML does.
    if (xml.hasError() || root->children.empty())
        return nullptr;
    // A block at the top level has no enclosing end tag of its own, so the holder is resolved
    // here.
    resolveAlternate(*root, declared);
    auto top = std::move(root->children.front());
    return top;
}

namespace {

void resolveAlternate(XmlNode& parent, const QHash<QString, QString>& declared)
{
    for (size_t i = 0; i < parent.children.size(); ++i) {
        XmlNode& c = *parent.children[i];
        if (c.name != QLatin1String("mc:AlternateContent"))
            continue;
        XmlNode* chosen = nullptr;
        for (auto& branch : c.children) {
            if (branch->name == QLatin1String("mc:Choice") && understood(branch->attr(QStringLiteral("Requires")), declared)) {
                chosen = branch.get();
                break;
            }
        }
        // With no understood Choice, the last mc:Fallback wins, because this loop does not stop at
        // the first one.
        if (!chosen)
            for (auto& branch : c.children)
                if (branch->name == QLatin1String("mc:Fallback"))
                    chosen = branch.get();
        // Content only newer Word versions show (a text box with an empty fallback) is read as
        // far as we can rather than dropped: what we cannot show is then named.
        if (!chosen || chosen->children.empty())
            for (auto& branch : c.children)
                if (branch->name == QLatin1String("mc:Choice") && !branch->children.empty()) {
                    chosen = branch.get();
                    break;
                }
        // When nothing was chosen, taken stays empty and the block simply disappears.
        std::vector<std::unique_ptr<XmlNode>> taken;
        if (chosen)
            taken = std::move(chosen->children);
        // The block is replaced in place by the chosen branch's children, which keep their order
        // among the siblings.
        parent.children.erase(parent.children.begin() + i);
        for (size_t k = 0; k < taken.size(); ++k)
            parent.children.insert(parent.children.begin() + i + k, std::move(taken[k]));
        // Moves i past the inserted children. A block at 2 replaced by three children fills 2–4; i
        // becomes 4 and the loop's ++ gives 5. With nothing taken, i drops by one (wrapping from 0
        // as unsigned), so the ++ revisits the element that moved into slot i.
        i += taken.size();
        --i;
    }
}

} // namespace
