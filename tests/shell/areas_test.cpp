/*
 * Checks that frames, popups and card views come from factories registered at run time, and that
 * the code asking for them works through interfaces without knowing the concrete classes. Each
 * fake notes what it was told, and the tests compare those notes with the calls they made.
 * Factories and window ids live outside any one test, so a scope object clears them as each test
 * ends. An empty slot yields null, which is checked before the first registration and again after
 * a factory is taken away.
 */
#include "shell/areas/areainterfaces.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/windowhooks.h"
#include "shell/areas/windowids.h"
#include "shell/base/framebase.h"

#include <QPointer>

#include <gtest/gtest.h>

namespace {

// An area frame as a higher layer would write one.
class FakeMessagesArea final : public TfmBaseP, public IMessagesArea {
public:
    using TfmBaseP::TfmBaseP;
    // One text per call with its arguments, so a single list comparison covers which methods ran,
    // with what and in what order.
    QStringList calls;
    void OpenChat(std::unique_ptr<tagOneSendMsgParam> r) override { calls << "chat " + r->peerId; }
    void OpenUnreadConversation() override { calls << "unread"; }
    void ReloadConversations() override { calls << "reload"; }
    void ReloadConversations(const QString& peerId) override { calls << "reload " + peerId; }
    void RemoveSystemMessage(const QString& id, int kind) override
    {
        calls << QStringLiteral("remove %1 %2").arg(id).arg(kind);
    }
    void SendDroppedFile(const QString& path) override { calls << "drop " + path; }
    void ShowSendToCards(const QStringList& l) override { calls << "cards " + l.join(','); }
    void ShowSendToGroups(const QStringList& l) override { calls << "groups " + l.join(','); }
    void ShowSendToGroupsKeepFirst(const QStringList& l) override { calls << "keep " + l.join(','); }
};

// Declared first in a test, so it is destroyed last, after the widgets made there, and also when a
// failed ASSERT returns early. Without it a registration would leak into the next test, which
// expects to start with nothing.
struct RegistryScope {
    ~RegistryScope()
    {
        // Relies on the area ids running without a gap from kMessages to kMarket.
        for (int a = area::kMessages; a <= area::kMarket; ++a)
            RegisterAreaFactory(a, nullptr);
        SetNotifyPopupFactory(nullptr);
        SetCardDetailViewFactory(nullptr);
        SetMainWindowId(0);
        SetStartWindowId(0);
    }
};

TEST(AreaRegistry, FactoriesMakeFramesTheMainWindowReachesThroughInterfaces)
{
    RegistryScope scope;
    QWidget mainWindow;
    EXPECT_EQ(CreateAreaFrame(area::kMessages, &mainWindow), nullptr) << "nothing registered";

    int made = 0;
    RegisterAreaFactory(area::kMessages, [&made](QWidget* owner) {
        ++made;
        return new FakeMessagesArea(owner);
    });
    // Registering under an id that is no area must be ignored, not stored: HasAreaFactory(0) stays
    // false afterwards.
    for (int unknown : {0, 9, -1})
        RegisterAreaFactory(unknown, [](QWidget*) -> TfmBaseP* { return nullptr; });
    EXPECT_FALSE(HasAreaFactory(0));
    EXPECT_EQ(CreateAreaFrame(9, &mainWindow), nullptr);
    EXPECT_FALSE(HasAreaFactory(area::kCards));

    // The main window owns the frame as its parent, so the pointer only watches it and turns null
    // if the frame is deleted.
    QPointer<TfmBaseP> frame = CreateAreaFrame(area::kMessages, &mainWindow);
    ASSERT_TRUE(frame);
    EXPECT_EQ(frame->parentWidget(), &mainWindow);
    // A cast across to an unrelated base, which works because the frame inherits both; an
    // interface the frame lacks, such as ICardsArea, gives null.
    auto* messages = dynamic_cast<IMessagesArea*>(frame.data());
    ASSERT_NE(messages, nullptr);
    EXPECT_EQ(dynamic_cast<ICardsArea*>(frame.data()), nullptr);

    auto request = std::make_unique<tagOneSendMsgParam>();
    request->peerId = QStringLiteral("u1");
    request->chatKind = 12;
    messages->OpenChat(std::move(request));
    messages->ShowSendToGroupsKeepFirst({QStringLiteral("g=G"), QStringLiteral("m=M")});
    messages->RemoveSystemMessage(QStringLiteral("s1"), 3);
    EXPECT_EQ(static_cast<FakeMessagesArea*>(frame.data())->calls,
              (QStringList{"chat u1", "keep g=G,m=M", "remove s1 3"}));

    // A null factory empties the slot. The count stays at 1 because the requests before
    // registration and after removal never reached the factory.
    RegisterAreaFactory(area::kMessages, nullptr);
    EXPECT_FALSE(HasAreaFactory(area::kMessages));
    EXPECT_EQ(CreateAreaFrame(area::kMessages, &mainWindow), nullptr);
    EXPECT_EQ(made, 1);
}

// Click() plays the user: it passes the kind kept by SetMessage to OnClick, which the test sets
// beforehand.
class FakePopup final : public INotifyPopup {
public:
    QString text;
    int kind = 0;
    bool shown = false;
    void SetMessage(const QString& t, int k) override { text = t, kind = k; }
    void ShowPopup() override { shown = true; }
    void Click() { OnClick(kind); }
};

// The view is its own widget, so Widget() lets a holder of the interface reach the parent and
// geometry that the interface itself doesn't offer.
class FakeDetailView final : public QWidget, public ICardDetailView {
public:
    using QWidget::QWidget;
    QWidget* Widget() override { return this; }
    void ShowCardXml(const QString& xml, double zoom, CardSideLayout layout) override
    {
        shown = QStringLiteral("%1 %2 %3")
                    .arg(xml)
                    .arg(zoom)
                    .arg(layout == CardSideLayout::SideBySide ? "beside" : "below");
    }
    void SetCardId(const QString& id) override { cardId = id; }
    QString shown, cardId;
};

TEST(AreaRegistry, HooksAndWindowIds)
{
    RegistryScope scope;
    EXPECT_EQ(CreateNotifyPopup(), nullptr);
    QWidget host;
    EXPECT_EQ(CreateCardDetailView(&host), nullptr);

    SetNotifyPopupFactory([] { return std::make_unique<FakePopup>(); });
    std::unique_ptr<INotifyPopup> popup = CreateNotifyPopup();
    ASSERT_TRUE(popup);
    // Starts at a value other than the message's kind, so the 2 seen later can only have come
    // through the callback.
    int clicked = 0;
    popup->OnClick = [&clicked](int kind) { clicked = kind; };
    popup->SetMessage(QStringLiteral("新的交换请求"), 2);
    popup->ShowPopup();
    static_cast<FakePopup*>(popup.get())->Click();
    EXPECT_EQ(clicked, 2);

    // Unlike the popup, which its unique_ptr deletes, the view belongs to the host widget and must
    // not be deleted here.
    SetCardDetailViewFactory([](QWidget* parent) { return new FakeDetailView(parent); });
    ICardDetailView* view = CreateCardDetailView(&host);
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->Widget()->parentWidget(), &host);
    view->ShowCardXml(QStringLiteral("<card/>"), 1.2, CardSideLayout::SideBySide);
    view->SetCardId(QStringLiteral("c9"));
    EXPECT_EQ(static_cast<FakeDetailView*>(view)->shown, "<card/> 1.2 beside");

    // Zero stands for no window; the scope object puts both ids back to it.
    EXPECT_EQ(MainWindowId(), 0u);
    SetMainWindowId(41);
    SetStartWindowId(42);
    EXPECT_EQ(MainWindowId(), 41u);
    EXPECT_EQ(StartWindowId(), 42u);
}

}  // namespace
