#pragma once

#include "documents/docx/DocxPackage.h"

#include <QColor>
#include <QImage>
#include <QMap>
#include <QString>

class DocumentControl;

// Small Word files written from WordprocessingML snippets, for the tests.
namespace DocxFixture {

// A complete document part around the body's inner XML (with a section when none is given).
QByteArray document(const QString& bodyXml);
// A package with the document, a styles part and, when given, more parts (name -> content);
// "word/footer1.xml" style parts are related with the id "rIdF1" (first footer) or "rIdF2",
// "word/footer3.xml" and higher with "rIdF3" and so on;
// "word/header1.xml" and on are related as "rIdH1" and on;
// "word/settings.xml", "word/numbering.xml", pictures in "word/media/" and a theme are related as well.
DocxPackage package(const QString& bodyXml, const QString& stylesXml = QString(), const QMap<QString, QByteArray>& extra = {});
// Writes such a package; returns the file name.
QString write(const QString& fileName, const QString& bodyXml, const QString& stylesXml = QString(),
              const QMap<QString, QByteArray>& extra = {});

// A PNG picture of one colour.
QByteArray pngBytes(QColor color, int width = 8, int height = 8);

// Page `page` (from 1) of a document painted on a white picture at `zoom` per cent of 96 dpi.
QImage render(DocumentControl& tx, int page = 1, int zoom = 100);

// A paragraph with one run of text.
QString para(const QString& text, const QString& runProps = QString(), const QString& paraProps = QString());

} // namespace DocxFixture
