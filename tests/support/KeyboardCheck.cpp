#include "support/KeyboardCheck.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QGroupBox>
#include <QLabel>
#include <QMap>
#include <QMenu>
#include <QMenuBar>
#include <QSet>
#include <QTabBar>
#include <QTabWidget>

namespace KeyboardCheck {

namespace {

// The letter after the first single "&", upper case; null when the text has none.
QChar mnemonicOf(const QString& text)
{
    for (int i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i;
            continue;
        }
        return text.at(i + 1).toUpper();
    }
    return {};
}

QString ownerOf(const QObject* o)
{
    const QString cls = QString::fromLatin1(o->metaObject()->className());
    return o->objectName().isEmpty() ? cls : cls + QLatin1Char(' ') + o->objectName();
}

void add(QList<Mnemonic>& out, const QString& text, const QString& owner)
{
    const QChar key = mnemonicOf(text);
    if (!key.isNull())
        out.append({key, text, owner});
}

struct Page {
    QList<Mnemonic> own;
    int enclosing = -1; // the page of an outer tab widget this one lies on
};

struct Scopes {
    QList<Mnemonic> common;
    QList<Page> pages; // one per page of every tab widget
    QList<QMenu*> menus;
    int current = -1; // the page being collected
};

void collect(QWidget* root, QWidget* visibleIn, QList<Mnemonic>& out, Scopes& scopes);

void collectWidget(QWidget* w, QWidget* visibleIn, QList<Mnemonic>& out, Scopes& scopes)
{
    if (!w->isVisibleTo(visibleIn) || qobject_cast<QMenu*>(w))
        return;
    if (auto* bar = qobject_cast<QMenuBar*>(w)) {
        for (QAction* a : bar->actions()) {
            if (!a->isVisible())
                continue;
            add(out, a->text(), ownerOf(bar));
            if (a->menu())
                scopes.menus.append(a->menu());
        }
        return;
    }
    if (auto* tabs = qobject_cast<QTabWidget*>(w)) {
        for (int i = 0; i < tabs->count(); ++i)
            if (tabs->isTabVisible(i))
                add(out, tabs->tabText(i), ownerOf(tabs));
        // A page of a tab widget that itself lies on a page is seen together with that page.
        const int enclosing = scopes.current;
        for (int i = 0; i < tabs->count(); ++i) {
            const int index = scopes.pages.size();
            scopes.pages.append(Page{{}, enclosing});
            scopes.current = index;
            QList<Mnemonic> own;
            collect(tabs->widget(i), tabs->widget(i), own, scopes);
            scopes.pages[index].own = own;
        }
        scopes.current = enclosing;
        return;
    }
    if (auto* bar = qobject_cast<QTabBar*>(w)) {
        for (int i = 0; i < bar->count(); ++i)
            if (bar->isTabVisible(i))
                add(out, bar->tabText(i), ownerOf(bar));
        return;
    }
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        add(out, b->text(), ownerOf(b));
    else if (auto* l = qobject_cast<QLabel*>(w)) {
        if (l->buddy())
            add(out, l->text(), ownerOf(l));
    } else if (auto* g = qobject_cast<QGroupBox*>(w))
        add(out, g->title(), ownerOf(g));
    collect(w, visibleIn, out, scopes);
}

void collect(QWidget* root, QWidget* visibleIn, QList<Mnemonic>& out, Scopes& scopes)
{
    for (QObject* child : root->children())
        if (auto* w = qobject_cast<QWidget*>(child); w && !w->isWindow())
            collectWidget(w, visibleIn, out, scopes);
}

Scopes scopesOf(QWidget* window)
{
    Scopes s;
    collect(window, window, s.common, s);
    return s;
}

void clashes(const QList<Mnemonic>& list, const QString& where, QStringList& out)
{
    QMap<QChar, QList<Mnemonic>> byKey;
    for (const Mnemonic& m : list)
        byKey[m.key].append(m);
    for (auto it = byKey.cbegin(); it != byKey.cend(); ++it) {
        if (it.value().size() < 2)
            continue;
        QStringList texts;
        for (const Mnemonic& m : it.value())
            texts << QStringLiteral("\"%1\" (%2)").arg(m.text, m.owner);
        const QString line = QStringLiteral("%1Alt+%2: %3").arg(where, it.key(), texts.join(QStringLiteral(", ")));
        if (!out.contains(line))
            out << line;
    }
}

void menuClashes(QMenu* menu, QStringList& out)
{
    QList<Mnemonic> items;
    for (QAction* a : menu->actions()) {
        if (!a->isVisible() || a->isSeparator())
            continue;
        add(items, a->text(), ownerOf(menu));
        if (a->menu())
            menuClashes(a->menu(), out);
    }
    clashes(items, QStringLiteral("Menü \"%1\": ").arg(menu->title()), out);
}

bool takesTab(QWidget* w, QWidget* window, QWidget* container)
{
    if (w == container || !container->isAncestorOf(w) || !w->isVisibleTo(window) || !w->isEnabled() || w->focusProxy())
        return false;
    if ((w->focusPolicy() & Qt::TabFocus) != Qt::TabFocus)
        return false;
    // The parts of a compound control (the edit of a combo or spin box) are the control.
    for (QWidget* p = w->parentWidget(); p && p != container; p = p->parentWidget())
        if (qobject_cast<QComboBox*>(p) || qobject_cast<QAbstractSpinBox*>(p) || qobject_cast<QAbstractScrollArea*>(p))
            return false;
    return true;
}

QList<QWidget*> chainOf(QWidget* container)
{
    QWidget* window = container->window();
    QList<QWidget*> chain;
    QSet<QWidget*> seen;
    for (QWidget* w = window->nextInFocusChain(); w && w != window && !seen.contains(w); w = w->nextInFocusChain()) {
        seen.insert(w);
        if (takesTab(w, window, container))
            chain.append(w);
    }
    return chain;
}

QString nameOf(QWidget* w)
{
    if (!w->objectName().isEmpty() && !w->objectName().startsWith(QLatin1String("qt_")))
        return ownerOf(w);
    for (QLabel* l : w->window()->findChildren<QLabel*>())
        if (l->buddy() == w)
            return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), l->text());
    if (auto* b = qobject_cast<QAbstractButton*>(w))
        return QStringLiteral("%1 \"%2\"").arg(QString::fromLatin1(w->metaObject()->className()), b->text());
    return QString::fromLatin1(w->metaObject()->className());
}

QGroupBox* groupOf(QWidget* w, QWidget* container)
{
    for (QWidget* p = w->parentWidget(); p && p != container; p = p->parentWidget())
        if (auto* g = qobject_cast<QGroupBox*>(p))
            return g;
    return nullptr;
}

} // namespace

QList<Mnemonic> mnemonics(QWidget* window)
{
    Scopes s = scopesOf(window);
    QList<Mnemonic> all = s.common;
    for (const auto& page : s.pages)
        all += page.own;
    return all;
}

QStringList duplicateMnemonics(QWidget* window)
{
    const Scopes s = scopesOf(window);
    QStringList out;
    clashes(s.common, QString(), out);
    for (const auto& page : s.pages) {
        QList<Mnemonic> seen = s.common + page.own;
        for (int p = page.enclosing; p >= 0; p = s.pages.at(p).enclosing)
            seen += s.pages.at(p).own;
        clashes(seen, QString(), out);
    }
    for (QMenu* m : s.menus)
        menuClashes(m, out);
    return out;
}

QStringList tabChain(QWidget* container)
{
    QStringList out;
    for (QWidget* w : chainOf(container))
        out << nameOf(w);
    return out;
}

QStringList tabOrderProblems(QWidget* container)
{
    // Positions count only once the layouts have placed the widgets.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
    QWidget* window = container->window();
    const QList<QWidget*> chain = chainOf(container);
    QStringList out;
    QSet<QGroupBox*> left;
    for (int i = 1; i < chain.size(); ++i) {
        QWidget* a = chain.at(i - 1);
        QWidget* b = chain.at(i);
        QGroupBox* ga = groupOf(a, container);
        QGroupBox* gb = groupOf(b, container);
        if (ga != gb) {
            // Leaving a group (and the groups around it) for good.
            for (QWidget* p = a; p && p != container; p = p->parentWidget())
                if (auto* g = qobject_cast<QGroupBox*>(p); g && !g->isAncestorOf(b))
                    left.insert(g);
            if (gb && left.contains(gb))
                out << QStringLiteral("%1 -> %2: zurück in die Gruppe \"%3\"").arg(nameOf(a), nameOf(b), gb->title());
            continue;
        }
        const QRect ra(a->mapTo(window, QPoint(0, 0)), a->size());
        const QRect rb(b->mapTo(window, QPoint(0, 0)), b->size());
        const bool sameRow = ra.top() < rb.bottom() && rb.top() < ra.bottom();
        // Columns read one after the other, as on a form: from the foot of one column up to the
        // head of the next one to its right.
        const bool nextColumn = !sameRow && rb.left() >= ra.right();
        if (sameRow ? rb.left() < ra.left() : rb.top() < ra.top() && !nextColumn)
            out << QStringLiteral("%1 -> %2: %3").arg(nameOf(a), nameOf(b), sameRow ? QStringLiteral("nach links") : QStringLiteral("nach oben"));
    }
    return out;
}

} // namespace KeyboardCheck
