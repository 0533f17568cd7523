#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <memory>
#include <vector>

// A small element tree read with QXmlStreamReader. Element names are canonical: the prefix
// Word uses for the namespace ("w:p", "wp:inline", "a:blip", ...), whatever prefix the file
// declared, so that files from other writers read the same. Markup compatibility blocks
// (mc:AlternateContent) are resolved while reading: the first branch we understand, else the
// fallback, else (the fallback empty) the first branch that holds something, takes the block's
// place.
struct XmlNode {
    QString name;
    QList<std::pair<QString, QString>> attributes; // canonical name, value
    std::vector<std::unique_ptr<XmlNode>> children;
    QString text; // character data directly inside this element

    QString attr(const QString& name) const;
    bool hasAttr(const QString& name) const;
    const XmlNode* child(const QString& name) const;
    // The value of <name w:val="..."/> among the children, or def.
    QString childVal(const QString& name, const QString& def = QString()) const;
    QList<const XmlNode*> childrenNamed(const QString& name) const;
    // The first descendant (depth-first) of that name.
    const XmlNode* find(const QString& name) const;
};

// Elements nested deeper than this are refused: everything that walks the tree (reading,
// destroying) goes down it recursively, and a few kilobytes of compressed XML could otherwise
// exhaust the stack. Real documents stay far below (nested tables in text boxes: about 40).
inline constexpr int MaxXmlDepth = 256;

// Parses a part; nullptr when it is not well-formed XML or nested deeper than MaxXmlDepth
// (then *tooDeep is set).
std::unique_ptr<XmlNode> parseXml(const QByteArray& data, bool* tooDeep = nullptr);

// Writes an element and its content, with the namespaces Word uses for the canonical names.
void writeXml(class QXmlStreamWriter& out, const XmlNode& node);
// An element as a fragment of XML text (with its namespace declarations), and back.
QString toXmlText(const XmlNode& node);
std::unique_ptr<XmlNode> fromXmlText(const QString& text);

// The namespace URI Word uses for a canonical prefix ("w" -> the main namespace).
QString namespaceOf(const QString& prefix);
