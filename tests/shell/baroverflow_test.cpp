/*
 * Checks how a bar folds buttons it has no room for into a menu behind its more button, and shows
 * them again when it widens. The tests set the width of a real, shown window, let the layout
 * settle, then compare the folded buttons with the entries the menu offers. Widths are worked out
 * from the size hints, so the results don't hang on one font or style. Menu checks go through a
 * real click, with the code that handles the menu queued ahead of it.
 */
#include "shell/controls/baroverflow.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// A window holding a bar of a caption, five foldable buttons, the more button and a last button
// that never folds, as the cards bar holds its refresh: the bar sits in the window's row beside
// nothing.
struct BarHost {
    // Members are initialised in this order, and the later ones use the earlier: the row needs the
    // bar, and the overflow needs both.
    QWidget window;
    QWidget* bar = new QWidget(&window);
    QHBoxLayout* row = new QHBoxLayout(bar);
    TBarOverflow* overflow = new TBarOverflow(bar, row);
    QLabel* caption = new QLabel(QStringLiteral("A caption beside them"), bar);
    std::vector<QPushButton*> buttons;
    QPushButton* last = new QPushButton(QStringLiteral("Last"), bar);

    BarHost()
    {
        row->setContentsMargins(4, 0, 4, 0);
        row->setSpacing(6);
        row->addWidget(caption);
        // The loop's caption hides the label member of the same name. It also becomes the object
        // name by which FoldedNames() tells the buttons apart.
        for (const char* caption : {"One", "Two", "Three", "Four", "Five"}) {
            auto* b = new QPushButton(QString::fromLatin1(caption), bar);
            b->setObjectName(QString::fromLatin1(caption));
            row->addWidget(b);
            overflow->AddFoldable(b, true);
            buttons.push_back(b);
        }
        row->addWidget(overflow->MoreButton());
        row->addStretch(1);
        row->addWidget(last);
        (new QHBoxLayout(&window))->addWidget(bar);
        // With no margins the bar is exactly as wide as the window, which SetWidth() counts on.
        window.layout()->setContentsMargins(0, 0, 0, 0);
        window.show();
        EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
    }

    // The width at which nothing needs to fold: 8 for the left and right margins of 4, then six
    // gaps of 6 between the caption, the five buttons and the last one, 44 in all, plus their size
    // hints. The more button is left out because it is hidden then. A change to the margins,
    // spacing or number of buttons must be matched here.
    int FullWidth() const
    {
        int width = 8 + 6 * 6 + caption->sizeHint().width() + last->sizeHint().width();
        for (const QPushButton* b : buttons)
            width += b->sizeHint().width();
        return width;
    }

    // Waits for the bar to take the width, then runs events once more so that layout requests
    // posted by the folding itself are handled before a test looks.
    void SetWidth(int width)
    {
        window.resize(width, window.height());
        QTRY_COMPARE(bar->width(), width);
        QCoreApplication::processEvents();
    }

    std::vector<QString> FoldedNames() const
    {
        std::vector<QString> names;
        for (const QAbstractButton* b : overflow->Folded())
            names.push_back(b->objectName());
        return names;
    }

    // Clicks the more button as a user does and hands the menu it pops up to `use`, which
    // closes it or picks an entry.
    void WithMenu(const std::function<void(QMenu&)>& use)
    {
        bool popped = false;
        // Queued before the click because the click returns only once the menu is done with; code
        // placed after it would come too late. For the same reason `use` must close the menu or
        // pick an entry. If no menu is up when the timer fires, `popped` stays false and the check
        // below reports it.
        QTimer::singleShot(0, overflow->MoreButton(), [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                popped = true;
                use(*menu);
            }
        });
        QTest::mouseClick(overflow->MoreButton(), Qt::LeftButton);
        EXPECT_TRUE(popped) << "the more button popped up its menu";
    }

    QStringList Offered()
    {
        QStringList texts;
        WithMenu([&](QMenu& menu) {
            for (const QAction* a : menu.actions())
                texts.append(a->text());
            menu.close();
        });
        return texts;
    }
};

// If the buttons' widths counted towards the minimum, the window could not be made narrow enough
// for any of them to fold.
TEST(BarOverflow, TheBarTakesNoWidthFromItsButtons)
{
    BarHost host;
    EXPECT_LT(host.window.minimumSizeHint().width(), host.FullWidth() / 2);
}

TEST(BarOverflow, ButtonsThatDoNotFitFoldIntoTheMoreMenuLastFirst)
{
    BarHost host;
    host.SetWidth(host.FullWidth() + 40);
    EXPECT_TRUE(host.FoldedNames().empty());
    EXPECT_FALSE(host.overflow->MoreButton()->isVisible());
    for (const QPushButton* b : host.buttons)
        EXPECT_TRUE(b->isVisible()) << b->objectName().toStdString();

    // Takes off the widths of Four and Five but not their two gaps, so folding just those two
    // leaves 12 to spare. The more button needs a gap of 6 and its own width, which the remaining
    // 6 can't hold, so Three has to fold too.
    const int narrow = host.FullWidth() - host.buttons[4]->sizeHint().width() - host.buttons[3]->sizeHint().width();
    host.SetWidth(narrow);
    EXPECT_EQ(host.FoldedNames(),
              (std::vector<QString>{QStringLiteral("Three"), QStringLiteral("Four"), QStringLiteral("Five")}))
        << "the more button takes the room of one more";
    EXPECT_TRUE(host.overflow->MoreButton()->isVisible());
    EXPECT_TRUE(host.last->isVisible()) << "a button that is not foldable stays";
    for (const QWidget* w : {static_cast<QWidget*>(host.overflow->MoreButton()), static_cast<QWidget*>(host.last)})
        EXPECT_TRUE(host.bar->rect().contains(w->geometry())) << "inside the bar";
    EXPECT_GE(host.caption->width(), host.caption->sizeHint().width()) << "buttons fold before the caption is cut";
    EXPECT_EQ(host.Offered(), (QStringList{QStringLiteral("Three"), QStringLiteral("Four"), QStringLiteral("Five")}));

    host.SetWidth(host.FullWidth() + 40);
    EXPECT_TRUE(host.FoldedNames().empty()) << "room again shows them again";
    EXPECT_FALSE(host.overflow->MoreButton()->isVisible());
}

// Showing and hiding buttons asks the bar for a layout again: a bar that has folded what it must
// finds nothing to change then, rather than asking again and again.
TEST(BarOverflow, AFittedBarAsksForNoFurtherLayout)
{
    BarHost host;
    host.SetWidth(host.FullWidth() / 2);
    ASSERT_FALSE(host.FoldedNames().empty());
    // Clears requests left over from the resize, so that the filter counts only new ones.
    QCoreApplication::processEvents();
    // Only counts: returning false lets the bar still receive each event. Being declared after the
    // host, it is destroyed first, and Qt then drops it as a filter.
    struct LayoutRequests final : QObject {
        int count = 0;
        bool eventFilter(QObject*, QEvent* e) override
        {
            count += e->type() == QEvent::LayoutRequest ? 1 : 0;
            return false;
        }
    } requests;
    host.bar->installEventFilter(&requests);
    // A bar that kept asking would post a new request while handling the last one, so several
    // rounds give such a loop time to show.
    for (int round = 0; round < 3; ++round)
        QCoreApplication::processEvents();
    EXPECT_EQ(requests.count, 0);
}

TEST(BarOverflow, AnEntryClicksItsButtonAndFollowsItsState)
{
    BarHost host;
    host.SetWidth(host.FullWidth() / 2);
    ASSERT_FALSE(host.FoldedNames().empty());
    // Folding starts from the end of the row, so Five is folded whenever any button is, and its
    // entry comes last in the menu.
    QPushButton* five = host.buttons[4];
    ASSERT_TRUE(five->isHidden());
    QSignalSpy clicks(five, &QAbstractButton::clicked);
    host.WithMenu([&](QMenu& menu) {
        const QList<QAction*> entries = menu.actions();
        // Picking the entry closes the menu, so this callback needs no close() of its own.
        QTest::mouseClick(&menu, Qt::LeftButton, {}, menu.actionGeometry(entries.last()).center());
    });
    EXPECT_EQ(clicks.count(), 1) << "the last entry is Five's";

    // No resize or layout comes between this and the next click, so the entry has to take its
    // state from the button by the time the menu opens.
    five->setEnabled(false);
    host.WithMenu([&](QMenu& menu) {
        EXPECT_FALSE(menu.actions().last()->isEnabled()) << "a disabled button's entry is disabled";
        menu.close();
    });

    // The owner no longer wants Five: neither shown nor offered, even once there is room.
    host.overflow->SetShown(five, false);
    EXPECT_FALSE(host.Offered().contains(QStringLiteral("Five")));
    // There is room for every button now, so only the owner's wish can keep Five hidden. Asking
    // for it again must show it at once, as no events are run before the check.
    host.SetWidth(host.FullWidth() + 40);
    EXPECT_TRUE(five->isHidden());
    host.overflow->SetShown(five, true);
    EXPECT_TRUE(five->isVisible());
}

}  // namespace
