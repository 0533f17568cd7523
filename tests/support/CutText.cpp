/*
 * Lists texts that do not fit their widgets within one top-level window, as lines giving class and
 * object name, the needed width and the available width. cutTexts first flushes pending layout
 * requests so that widths are final. It then walks the visible children that belong to that window
 * and measures plain labels, buttons, group box titles and tab bar tabs with each widget's font.
 * The helpers strip mnemonic ampersands and use the widest line of multi-line text.
 */
#include "support/CutText.h"

#include <QAbstractButton>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>

namespace CutText {

namespace {

QString shown(QString text)
{
    // "&&" stays one "&"; a single "&" marks the mnemonic and takes no room.
    text.replace(QStringLiteral("&&"), QStringLiteral("\x01"));
    text.remove(QLatin1Char('&'));
    text.replace(QLatin1Char('\x01'), QLatin1Char('&'));
    return text;
}

int widest(const QFontMetrics& fm, const QString& text)
{
    int w = 0;
    for (const QString& line : shown(text).split(QLatin1Char('\n')))
        w = std::max(w, fm.horizontalAdvance(line));
    return w;
}

QString nameOf(const QWidget* w)
{
    const QString cls = QString::fromLatin1(w->metaObject()->className());
    // Empty or "qt_" object names are left out, leaving the class name alone.
    return w->objectName().isEmpty() || w->objectName().startsWith(QLatin1String("qt_")) ? cls : cls + QLatin1Char(' ') + w->objectName();
}

void report(QStringList& out, const QWidget* w, const QString& text, int needs, int has)
{
    out << QStringLiteral("%1: \"%2\" braucht %3, hat %4").arg(nameOf(w), shown(text), QString::number(needs), QString::number(has));
}

} // namespace

QStringList cutTexts(QWidget* window)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QStringList out;
    for (QWidget* w : window->findChildren<QWidget*>()) {
        // Widgets of other windows, hidden widgets and widgets without width are skipped.
        if (w->window() != window || !w->isVisibleTo(window) || w->width() <= 0)
            continue;
        if (auto* l = qobject_cast<QLabel*>(w)) {
            // Wrapped and rich-text labels have no single measurable line, so they are skipped.
            if (l->wordWrap() || l->text().isEmpty() || l->textFormat() == Qt::RichText || Qt::mightBeRichText(l->text()))
                continue;
            const int needs = widest(l->fontMetrics(), l->text()) + 2 * l->margin();
            if (needs > l->contentsRect().width())
                report(out, l, l->text(), needs, l->width());
        } else if (auto* b = qobject_cast<QAbstractButton*>(w)) {
            // Buttons inside a tab bar are skipped; the bar itself is checked below.
            if (b->text().isEmpty() || qobject_cast<QTabBar*>(b->parentWidget()))
                continue;
            // A push button draws its text centred in the style's contents rectangle (inside the
            // frame); its size hint adds a minimum width and margins that say nothing about
            // whether the text is whole.
            int needs = b->sizeHint().width();
            if (auto* p = qobject_cast<QPushButton*>(b)) {
                QStyleOptionButton opt;
                opt.initFrom(p);
                opt.text = p->text();
                if (p->isDefault())
                    opt.features |= QStyleOptionButton::DefaultButton;
                const QRect contents = p->style()->subElementRect(QStyle::SE_PushButtonContents, &opt, p);
                // The gap between widget and contents width is the frame and padding: a 100 wide
                // button with 80 of contents needs its text width plus 20.
                needs = widest(p->fontMetrics(), p->text()) + (p->width() - contents.width());
            }
            if (needs > b->width())
                report(out, b, b->text(), needs, b->width());
        } else if (auto* g = qobject_cast<QGroupBox*>(w)) {
            if (g->title().isEmpty())
                continue;
            const int needs = widest(g->fontMetrics(), g->title()) + 16;
            if (needs > g->width())
                report(out, g, g->title(), needs, g->width());
        } else if (auto* t = qobject_cast<QTabBar*>(w)) {
            for (int i = 0; i < t->count(); ++i) {
                if (!t->isTabVisible(i))
                    continue;
                const int needs = widest(t->fontMetrics(), t->tabText(i));
                const QRect r = t->tabRect(i);
                // A tab also counts as cut when its rectangle runs more than one pixel past the
                // bar's right edge.
                if (needs > r.width() || r.right() > t->width() + 1)
                    report(out, t, t->tabText(i), needs, r.width());
            }
        }
    }
    return out;
}

} // namespace CutText
