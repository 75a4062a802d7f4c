// A chat opened from a card row of the collection, by the keyboard and by the mouse: the main
// window shows the messages area with the card owner's conversation, and the keyboard is in
// its input, ready for the first line.
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/fmquorel.h"
#include "chat/boxes/chatbox.h"
#include "chat/conversations/fmmessage.h"
#include "shell/areas/arearegistry.h"
#include "tests/app/loggedinprogram.h"
#include "tests/common/windowclick.h"

#include <QListView>
#include <QTextEdit>

namespace {

// Fixture for a program started with a seeded card collection. Its two helpers report failure by
// value, a null frame or a row of -1, so the test has to assert on each result before using it.
class CardRowChat : public LoggedInProgram {
protected:
    CardRowChat() : LoggedInProgram({"--seed-collection", "40"}) {}

    // Waits in two stages: first for the main window to show the cards area, then for its frame to
    // be ready. Either timeout, or a frame of another type, gives null.
    TfmQuorel* OpenCards()
    {
        QTest::mouseClick(Start().AreaImage(area::kCards), Qt::LeftButton);
        if (!QTest::qWaitFor([&] { return Main().isVisible() && Main().CurrentArea() == area::kCards; }, 10000))
            return nullptr;
        auto* cards = dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards));
        // Both conditions must hold in the same poll: the list has rows, and no modal dialog is up
        // that would keep clicks and keys from the main window.
        if (!cards
            || !QTest::qWaitFor([&] { return cards->Model()->Count() > 0 && !QApplication::activeModalWidget(); },
                                20000))
            return nullptr;
        return cards;
    }
    // The first row of a card another user sent: its owner can be written to.
    static int PeerRow(TfmQuorel& cards)
    {
        for (int row = 0; row < cards.Model()->Count(); ++row) {
            const auto& e = *cards.Model()->Row(row).entry;
            if (e.source <= 10 && !e.userid.isEmpty())
                return row;
        }
        return -1;
    }
};

TEST_F(CardRowChat, EnterOrADoubleClickOnACardRowLeavesTheKeyboardInTheConversationsInput)
{
    LogIn();
    TfmQuorel* cards = OpenCards();
    ASSERT_NE(cards, nullptr);
    // QApplication::focusWidget() is null while no window of the program is active, so the focus
    // checks below depend on this activation.
    Main().activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&Main()));
    const int row = PeerRow(*cards);
    ASSERT_GE(row, 0) << "the seeded collection holds cards of other users";
    const QString peer = cards->Model()->Row(row).entry->userid;
    QListView* list = cards->CardList();
    const QModelIndex index = list->model()->index(row, 0);

    // The lambdas run later, inside the loop, so visualRect is evaluated after the list has
    // scrolled.
    const struct {
        const char* name;
        std::function<void()> open;
    } ways[] = {
        {"Enter", [&] { QTest::keyClick(list, Qt::Key_Return); }},
        {"double click",
         [&] { QTest::mouseDClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center()); }},
    };
    for (const auto& way : ways) {
        SCOPED_TRACE(way.name);
        // The first way ends in the messages area, so each pass returns to the cards through the
        // tab before it starts.
        testsupport::ClickWhereSeen(Main().findChild<QWidget*>(QStringLiteral("CardsTab")));
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().CurrentArea() == area::kCards; }, 5000));
        // Scrolling comes before the click because visualRect gives viewport coordinates; a row
        // out of view would be missed.
        list->scrollTo(index);
        // The single click makes the row current, which is the row that Enter then acts on, and
        // gives the list the focus.
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualRect(index).center());
        // With the focus known to start in the list, finding it in the input later shows that
        // opening the chat moved it.
        ASSERT_EQ(QApplication::focusWidget(), list);
        way.open();
        ASSERT_TRUE(QTest::qWaitFor([&] { return Main().CurrentArea() == area::kMessages; }, 5000));
        auto* messages = dynamic_cast<TfmMessage*>(Main().AreaFrame(area::kMessages));
        ASSERT_NE(messages, nullptr);
        auto* box = qobject_cast<TChatBox*>(messages->ShownBox());
        ASSERT_NE(box, nullptr);
        // Lets events already queued by the opening run first, so the poll below does not pass on
        // a focus they are about to change.
        QCoreApplication::processEvents();
        EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == box->InputEdit(); }, 3000))
            << "the focus is on "
            << (QApplication::focusWidget() ? QApplication::focusWidget()->metaObject()->className() : "nothing") << ' '
            << (QApplication::focusWidget() ? QApplication::focusWidget()->accessibleName().toStdString() : "");
    }
}

}  // namespace
