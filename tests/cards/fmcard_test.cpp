/*
 * Drives the card designer TfmCard with its canvas, palette, menus and field dialogs, while fakes
 * handed in through factories stand in for the property panels and the picture dialog. The
 * Designer fixture sets the factories, builds the window and takes both down in reverse order;
 * tests reach sides and items through the window's current card. An answer for a dialog or a menu
 * is queued before the click that opens it, and what it captured is checked after the click
 * returns. The panel fakes record what the designer loads into them. The last test builds the
 * window itself, once per language.
 */
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/carimage.h"
#include "card/carline.h"
#include "card/ecard.h"
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/canvas/cardsidewidget.h"
#include "cards/designer/cardpalette.h"
#include "cards/designer/fmcard.h"
#include "cards/designer/palettebutton.h"
#include "cards/editors/frm2items.h"
#include "cards/editors/frmtext.h"
#include "shell/controls/linklabel.h"
#include "tests/cards/cardlanguage.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"
#include "tests/common/whenup.h"

#include <QApplication>
#include <QBuffer>
#include <QLineEdit>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// The tests rely on what this card holds: two sides, a text as the first item of each, and on the
// front, even after that first item is deleted, at least two more texts and a line.
QString FixtureCard()
{
    return QString::fromUtf8(testsupport::ReadFile(testsupport::SourcePath("tests/cards/data/viewer_card.xml")));
}

// Gives an encoded file in memory, as LoadPicture and PictureBytes deal in file bytes and not in
// images. The RGB32 format has no alpha, so the picture is opaque.
QByteArray PngBytes(QSize size, QColor colour)
{
    QImage image(size, QImage::Format_RGB32);
    image.fill(colour);
    QByteArray bytes;
    QBuffer b(&bytes);
    b.open(QIODevice::WriteOnly);
    image.save(&b, "PNG");
    return bytes;
}

// A property panel that keeps what it shows only through QPointers, and reads it whenever the
// test asks, as a real panel does on its next edit.
class RecordingPanel final : public ICardPropertyPanel {
public:
    // The widget belongs to its Qt parent; the panel keeps a plain pointer to it and does not
    // delete it.
    explicit RecordingPanel(QWidget* parent) : widget(new QWidget(parent)) {}
    QWidget* Widget() override { return widget; }
    void LoadSide(TCardSide* side) override
    {
        shown = side;
        ++loads;
    }
    void LoadItem(TCardItem* item, TECard* c) override
    {
        shown = item;
        card = c;
        ++loads;
    }
    // Keeps just the number of items: `shown` and `loads` stay as the last LoadSide or LoadItem
    // left them.
    void LoadSelection(const std::vector<TCardItem*>& items, TECard*) override { selectionSize = int(items.size()); }
    void Reset() override
    {
        shown.clear();
        card.clear();
        ++resets;
    }
    // What an edit on the panel would touch.
    QString Touch() const
    {
        // Reads through the pointer, so a panel still holding a live item gives its text and kind.
        // Once the object is destroyed or the panel is reset, `shown` is null, both casts give
        // null and the result is an empty string.
        if (auto* item = dynamic_cast<TCardItem*>(shown.data()))
            return item->GetText() + QString::number(item->Kind);
        if (auto* side = dynamic_cast<TCardSide*>(shown.data()))
            return QString::number(side->SideNo);
        return {};
    }
    QWidget* widget;
    QPointer<QObject> shown;
    QPointer<TECard> card;
    // Counts LoadSide and LoadItem together but not LoadSelection; the retype test compares it
    // before and after a menu choice.
    int loads = 0;
    int resets = 0;
    int selectionSize = 0;
};

// Answers the picture dialog with OK and a picture, or with cancel.
class FakePictureDialog final : public ICardPictureDialog {
public:
    explicit FakePictureDialog(int answer) : answer_(answer) {}
    void SetCard(TECard*) override {}
    void SetPicture(const QByteArray& bytes) override { given = bytes; }
    // 1 means OK and 2 cancel, the same codes as the field dialogs give.
    int Exec() override { return answer_; }
    // No test loads a picture of 60 by 30 itself, so finding that size on an item shows that the
    // picture came from this dialog.
    QByteArray PictureBytes() const override { return PngBytes({60, 30}, Qt::red); }
    QByteArray given;

private:
    int answer_;
};

// Gives each test a shown designer. The designer is handed ownership of its panels; `panels` keeps
// plain pointers to the same objects, which are good while `fm` lives. A test that wants another
// answer from the picture dialog sets `pictureAnswer` before the click.
class Designer : public ::testing::Test {
protected:
    void SetUp() override
    {
        // Both factories are in place before the window is built, so whenever it asks for a panel
        // or a picture dialog, it gets a fake.
        SetCardPanelFactory([this](TCardPanelKind kind, QWidget* parent) {
            auto panel = std::make_unique<RecordingPanel>(parent);
            // The address is noted before ownership passes to the caller. A second panel of the
            // same kind would take the place of the first in this array.
            panels[size_t(kind)] = panel.get();
            return panel;
        });
        // `pictureAnswer` is read when a dialog is made and not here, so a test can change it
        // between two clicks.
        SetCardPictureDialogFactory([this](QWidget*) { return std::make_unique<FakePictureDialog>(pictureAnswer); });
        fm = std::make_unique<TfmCard>();
        fm->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(fm.get()));
    }
    void TearDown() override
    {
        // The window goes first, while the factories it was built with still stand. They capture
        // this fixture, so they are cleared before it is destroyed.
        fm.reset();
        SetCardPanelFactory(nullptr);
        SetCardPictureDialogFactory(nullptr);
    }
    // Looks the side up afresh at each call, since a new, loaded or cleared card replaces the
    // sides. at() throws when the side is absent instead of reading past the end.
    TCardSide* Side(int i) { return fm->CurrentCard()->Sides().at(size_t(i)); }
    RecordingPanel& PanelOf(TCardPanelKind kind) { return *panels[size_t(kind)]; }
    // The cast holds because the factory above makes nothing but RecordingPanels. With no panel on
    // show the result is null.
    RecordingPanel* Visible() { return static_cast<RecordingPanel*>(fm->VisiblePanel()); }
    template <class T>
    std::vector<T*> ItemsOf(TCardSide* side)
    {
        std::vector<T*> out;
        for (TCardItem* item : side->Items()) {
            if (auto* t = dynamic_cast<T*>(item))
                out.push_back(t);
        }
        return out;
    }
    TCardSideWidget* WidgetOf(TCardSide* side) { return fm->ScrollBox()->HostPanel()->WidgetOf(side); }

    std::unique_ptr<TfmCard> fm;
    // Indexed by the panel kind; an entry is null until the factory has made that panel.
    std::array<RecordingPanel*, 4> panels{};
    int pictureAnswer = 1;
    testsupport::ModalDriver driver;
};

// Every palette button: the dialog it opens, the items it adds and where, on both sides.
struct PaletteCase {
    int kind;
    const char* dialog;  // "text", "2items", "2itemsbig", "picture", "none"
};

class DesignerPalette : public Designer, public ::testing::WithParamInterface<PaletteCase> {};

TEST_P(DesignerPalette, AddsTheKindsItemsOnEitherSide)
{
    const PaletteCase c = GetParam();
    // Each round starts from a new card, so the item counts below are those of one click.
    for (const int sideNo : {1, 2}) {
        SCOPED_TRACE(sideNo);
        fm->NewCard();
        // Adding the back also makes it the active side, which the next check confirms by its
        // number.
        if (sideNo == 2)
            fm->AddBackSide();
        TCardSide* side = fm->GetActiveSide();
        ASSERT_EQ(side->SideNo, sideNo);
        const std::string dialog = c.dialog;
        bool paletteDisabled = false;
        // The answer must wait before the click. Pictures and lines queue nothing here: the
        // picture dialog is the fake, which answers OK by itself, and a line opens no dialog.
        if (dialog == "text") {
            driver.AnswerWith<TfrmText>([&](TfrmText& d) {
                // Noted while the dialog is open, since the palette is enabled again by the time
                // the click returns.
                paletteDisabled = !fm->Palette()->isEnabled();
                d.SetText("Value");
                d.OkButton()->click();
            });
        } else if (dialog == "2items") {
            driver.AnswerWith<Tfrm2Items>([&](Tfrm2Items& d) {
                paletteDisabled = !fm->Palette()->isEnabled();
                // The spaces test the trimming: the item further down must hold "Value" without
                // them.
                d.ValueEdit()->setText("  Value  ");
                d.OkButton()->click();
            });
        } else if (dialog == "2itemsbig") {
            driver.AnswerWith<Tfrm2Itemsbig>([&](Tfrm2Itemsbig& d) {
                paletteDisabled = !fm->Palette()->isEnabled();
                d.ValueMemo()->setPlainText("Value");
                d.OkButton()->click();
            });
        }
        TPaletteButton* button = fm->PaletteButton(c.kind);
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        // Nothing left pending means that the queued dialog really opened; a button that opened
        // another one would leave the answer behind.
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_TRUE(fm->Palette()->isEnabled());
        const auto& items = side->Items();
        if (dialog == "picture") {
            ASSERT_EQ(items.size(), 1u);
            auto* picture = dynamic_cast<TCarImage*>(items[0]);
            ASSERT_NE(picture, nullptr);
            EXPECT_EQ(picture->Kind, c.kind);
            EXPECT_EQ(picture->Picture.size(), QSize(60, 30));
            EXPECT_EQ(picture->GetPixelLeft(), 20);
            // The checks after this are for text items, so a picture goes straight on to the other
            // side.
            continue;
        }
        if (dialog == "none") {
            ASSERT_EQ(items.size(), 1u);
            EXPECT_NE(dynamic_cast<TCarLine*>(items[0]), nullptr);
            EXPECT_EQ(items[0]->GetPixelLeft(), 20);
            EXPECT_EQ(items[0]->GetPixelTop(), 20);
            continue;
        }
        EXPECT_TRUE(paletteDisabled);
        const bool labelled = dialog != "text";
        // A labelled kind adds its label first and its value second, a plain one just the value,
        // so back() is the value in both cases.
        ASSERT_EQ(items.size(), labelled ? 2u : 1u);
        auto* value = dynamic_cast<TCardText*>(items.back());
        ASSERT_NE(value, nullptr);
        EXPECT_EQ(value->Kind, c.kind);
        EXPECT_EQ(value->GetText(), "Value");
        EXPECT_EQ(value->GetPixelTop(), 20);
        EXPECT_EQ(ItemClassOfKind(value->Kind), 0);
        EXPECT_EQ(fm->VisiblePanel(), &fm->Panel(TCardPanelKind::Text));
        if (!labelled) {
            EXPECT_EQ(value->GetPixelLeft(), 20);
            continue;
        }
        auto* label = dynamic_cast<TCardText*>(items.front());
        ASSERT_NE(label, nullptr);
        EXPECT_EQ(label->Kind, kKindLeader);
        EXPECT_EQ(label->GetText(), GetItemLabel(c.kind, sideNo));
        // The front shows the Chinese labels, the back the English ones.
        if (c.kind == kKindTelephone) {
            // Spelled out here because the check above compares with GetItemLabel itself and would
            // not notice if that function mixed up the sides.
            EXPECT_EQ(label->GetText(), sideNo == 1 ? QString::fromUtf8("电话:") : QString("Tel:"));
        }
        // The label is as wide as its text in the font it is painted with, give or take two
        // pixels.
        const int measured = QFontMetrics(label->PaintFont()).horizontalAdvance(label->GetText());
        EXPECT_NEAR(label->GetPixelWidth(), measured, 2);
        // The value starts five pixels after the label: with a label 40 pixels wide at 20, the
        // value stands at 65.
        EXPECT_EQ(value->GetPixelLeft(), 20 + label->GetPixelWidth() + 5);
        // Both new items end up selected, label first, so the pair can be moved as one.
        EXPECT_EQ(fm->CurrentCard()->SelectedItems, (std::vector<TCardItem*>{label, value}));
    }
}

// Derives the cases from the palette's own table, so a button added there is tested without a
// change here; hidden buttons are left out.
std::vector<PaletteCase> PaletteCases()
{
    std::vector<PaletteCase> cases;
    for (const tagcardImageBtnParam& b : PaletteButtons()) {
        if (b.Hidden)
            continue;
        // kKindOther is asked for first, so it gets the big dialog whatever range its number falls
        // in. Otherwise 105 gives "text", 140 gives "2items", and a kind outside both ranges is
        // the rule or a picture.
        const char* dialog = b.Kind == kKindOther ? "2itemsbig"
            : b.Kind >= 101 && b.Kind <= 129      ? "text"
            : b.Kind >= 131 && b.Kind <= 199      ? "2items"
            : b.Kind == kKindRule                 ? "none"
                                                  : "picture";
        cases.push_back({b.Kind, dialog});
    }
    return cases;
}

INSTANTIATE_TEST_SUITE_P(EveryButton, DesignerPalette, ::testing::ValuesIn(PaletteCases()),
                         [](const ::testing::TestParamInfo<PaletteCase>& info) {
                             // GoogleTest wants names that are unique and made of letters, digits
                             // and underscores; the kind number makes them unique, as in
                             // kind140_2items.
                             return "kind" + std::to_string(info.param.kind) + "_" + info.param.dialog;
                         });

TEST_F(Designer, CancelAddsNothingAndEmptyAnswersFallBackToPrompts)
{
    fm->NewCard();
    TCardSide* side = Side(0);
    driver.AnswerWith<TfrmText>([](TfrmText& d) { d.CancelButton()->click(); });
    // Calls the palette's action directly, without the mouse, and returns once the queued answer
    // has closed the dialog.
    fm->PaletteClick(kKindName);
    driver.AnswerWith<Tfrm2Items>([](Tfrm2Items& d) { d.close(); });
    fm->PaletteClick(kKindTelephone);
    driver.AnswerWith<Tfrm2Itemsbig>([](Tfrm2Itemsbig& d) { d.CancelButton()->click(); });
    fm->PaletteClick(kKindOther);
    // The next picture dialog is made with this answer and so cancels.
    pictureAnswer = 2;
    fm->PaletteClick(kKindLogo);
    EXPECT_TRUE(side->Items().empty());

    // An empty memo gives the prompt; a label that trims to nothing gives only the value, at
    // the palette's place, showing the prompt.
    driver.AnswerWith<TfrmText>([](TfrmText& d) { d.OkButton()->click(); });
    fm->PaletteClick(kKindName);
    driver.AnswerWith<Tfrm2Items>([](Tfrm2Items& d) {
        d.LabelEdit()->setText("   ");
        d.OkButton()->click();
    });
    fm->PaletteClick(kKindTelephone);
    // One item for the name and one for the telephone: the blank label adds no item of its own.
    ASSERT_EQ(side->Items().size(), 2u);
    EXPECT_EQ(side->Items()[0]->GetText(), QString::fromUtf8("请输入姓名"));
    EXPECT_EQ(side->Items()[1]->Kind, kKindTelephone);
    EXPECT_EQ(side->Items()[1]->GetText(), QString::fromUtf8("请输入电话"));
    // Without a label in front, the value stands at the palette's place, 20, and not after a
    // label's width.
    EXPECT_EQ(side->Items()[1]->GetPixelLeft(), 20);
    EXPECT_EQ(driver.Pending(), 0);
}

TEST_F(Designer, NothingWithoutACardAndTheLastSideWhenNoneIsActive)
{
    fm->PaletteClick(kKindRule);
    EXPECT_EQ(fm->GetActiveSide(), nullptr);
    // A known text in the string shows that a call that fails leaves the caller's string alone.
    QString xml = "kept";
    EXPECT_EQ(fm->GetCardXml(0, xml), 100);
    EXPECT_EQ(xml, "kept");

    fm->LoadCardXml(FixtureCard());
    ASSERT_EQ(fm->CurrentCard()->GetSideCount(), 2);
    // The side panel shows the front while the back, read last, is active.
    EXPECT_EQ(PanelOf(TCardPanelKind::Side).shown, Side(0));
    EXPECT_EQ(fm->VisiblePanel(), &fm->Panel(TCardPanelKind::Side));
    EXPECT_EQ(fm->GetActiveSide(), Side(1));
    // The flags are cleared directly, which leaves a card with no active side; the click must then
    // fall back to the last side and make it active.
    for (TCardSide* s : fm->CurrentCard()->Sides())
        s->Active = false;
    const size_t before = Side(1)->Items().size();
    fm->PaletteClick(kKindRule);
    EXPECT_EQ(Side(1)->Items().size(), before + 1);
    EXPECT_TRUE(Side(1)->Active);
}

TEST_F(Designer, GetCardXmlCodes)
{
    QString xml;
    fm->NewCard();
    // One card is taken through the codes step by step: 100 while it holds no item, 101 with a
    // company but no name, and 0 once it has a name.
    EXPECT_EQ(fm->GetCardXml(0, xml), 100);
    fm->AddTextItem(kKindCompany, 20, 20, Side(0), "Co", false);
    EXPECT_EQ(fm->GetCardXml(0, xml), 101);
    fm->AddTextItem(kKindName, 20, 40, Side(0), "Name", false);
    // The same card gives 0 two lines further down, so the 104 comes from the first argument and
    // not from what the card holds. The string stays empty.
    EXPECT_EQ(fm->GetCardXml(1, xml), 104);
    EXPECT_TRUE(xml.isEmpty());
    EXPECT_EQ(fm->GetCardXml(0, xml), 0);
    EXPECT_TRUE(xml.contains("<T>Name</T>"));
    const QString first = xml;
    fm->ClearCard();
    EXPECT_EQ(fm->GetCardXml(0, xml), 100);
    // A cleared card gives 100 again, and the XML from the earlier success is still in the string.
    EXPECT_EQ(xml, first);
}

TEST_F(Designer, ZoomSetsTheDpiOfCardAndSides)
{
    // 96 times the zoom of 1.2 is 115.2, kept as the whole number 115, so the designer starts at
    // 1.2.
    EXPECT_EQ(fm->Dpi(), 115);
    // Gives the canvas room to spare at zoom 1.2, which the position check below needs.
    fm->resize(1200, 800);
    fm->NewCard();
    const int at115 = Side(0)->GetPixelWidth();
    fm->SetZoom(1.0);
    EXPECT_EQ(fm->Dpi(), 96);
    EXPECT_EQ(fm->CurrentCard()->Dpi(), 96);
    // The width follows the dpi: 414 pixels at 115 become 414 * 96 / 115 = 345 at 96 in whole
    // numbers. One pixel is allowed for rounding.
    EXPECT_NEAR(Side(0)->GetPixelWidth(), at115 * 96 / 115, 1);
    fm->SetZoom(1.2);
    EXPECT_EQ(Side(0)->GetPixelWidth(), at115);
    // A large card starts five pixels from the edges; a small one sits at 0.3 of the free height.
    TCardHostPanel* panel = fm->ScrollBox()->HostPanel();
    const QSize box = fm->ScrollBox()->viewport()->size();
    // Centred across, but high up: in a box 700 high, a panel of 495 leaves 205 free, and 0.3 of
    // that is 61.5, cut to 61.
    EXPECT_EQ(panel->pos(), QPoint((box.width() - panel->width()) / 2, int((box.height() - panel->height()) * 0.3)));
    fm->SetZoom(4.0);
    // At this zoom the card is larger than the box and no free space is left to share out, so the
    // fixed margin applies.
    EXPECT_EQ(panel->pos(), QPoint(5, 5));
}

TEST_F(Designer, RetypeAndBackgroundToggle)
{
    fm->NewCard();
    TCardSide* side = Side(0);
    TCardText* text = fm->AddTextItem(kKindCompany, 20, 20, side, "Acme", false);
    struct Retype {
        int to;
        int expected;
    };
    // The rows work on one text item, so each starts from the kind that the row before left. The
    // first row picks the kind the item already has.
    for (const Retype r : {Retype{kKindCompany, kKindCompany}, Retype{kKindEmail, kKindEmail},
                           Retype{kKindOther, kKindOther}, Retype{kKindLine, kKindLine}}) {
        const int loads = PanelOf(TCardPanelKind::Text).loads;
        const int before = text->Kind;
        // The first entry of the menu opens the list of kinds, and some entries there open lists
        // of their own. The handler flattens these two levels and then triggers the action whose
        // data is the wanted kind.
        testsupport::WhenUp<QMenu>([&](QMenu& menu) {
            QMenu* sub = menu.actions()[0]->menu();
            std::vector<QAction*> all;
            for (QAction* a : sub->actions()) {
                if (a->menu())
                    for (QAction* b : a->menu()->actions())
                        all.push_back(b);
                else
                    all.push_back(a);
            }
            for (QAction* a : all) {
                if (a->data().toInt() == r.to)
                    a->trigger();
            }
            // Triggering an action from code does not close the menu, so the handler closes it.
            menu.close();
        });
        // Three pixels inside the item's corner, so that the click hits the text and not the side.
        QTest::mouseClick(WidgetOf(side), Qt::RightButton, {},
                          QPoint(text->GetPixelLeft() + 3, text->GetPixelTop() + 3));
        EXPECT_EQ(text->Kind, r.expected);
        EXPECT_EQ(text->GetText(), "Acme");
        // The panel is loaded again once after a real change, and not at all when the chosen kind
        // is the one the item had, as in the first row.
        EXPECT_EQ(PanelOf(TCardPanelKind::Text).loads, loads + (before == r.to ? 0 : 1));
    }

    TCarImage* picture = side->AddItem(std::make_unique<TCarImage>());
    picture->Kind = kKindBackground;
    // Well away from the text at 20, 20; the right click at (160, 110) then falls ten pixels
    // inside this picture from each of its near edges.
    picture->SetPixelLeft(150);
    picture->SetPixelTop(100);
    picture->LoadPicture(PngBytes({40, 40}, Qt::blue), false);
    struct Toggle {
        int from;
        bool offered;
        const char* caption;
        int to;
    };
    for (const Toggle t :
         {Toggle{kKindBackground, true, "取消背景", kKindPicture},
          Toggle{kKindPicture, true, "设为背景", kKindBackground}, Toggle{kKindLogo, false, "", kKindLogo}}) {
        // The kind is set by hand for each row, so a row does not depend on what the last trigger
        // did.
        picture->Kind = t.from;
        bool offered = false;
        QString caption;
        testsupport::WhenUp<QMenu>([&](QMenu& menu) {
            // The third entry is the background toggle. The designer hides it where it does not
            // apply, as for a logo.
            QAction* n1 = menu.actions()[2];
            offered = n1->isVisible();
            // Read before the trigger, which changes the kind that the caption depends on.
            caption = n1->text();
            if (offered)
                n1->trigger();
            menu.close();
        });
        QTest::mouseClick(WidgetOf(side), Qt::RightButton, {}, QPoint(160, 110));
        EXPECT_EQ(offered, t.offered) << t.from;
        if (t.offered) {
            EXPECT_EQ(caption, QString::fromUtf8(t.caption));
        }
        EXPECT_EQ(picture->Kind, t.to);
    }
}

TEST_F(Designer, ShiftRightClickOnAPictureShowsThePictureMenuThenTheRegionMenu)
{
    fm->NewCard();
    TCardSide* side = Side(0);
    TCarImage* picture = side->AddItem(std::make_unique<TCarImage>());
    picture->Kind = kKindBackground;
    picture->LoadPicture(PngBytes({40, 40}, Qt::blue), false);
    // Filling the side puts the picture under any point of it, so the click at (60, 60) is sure to
    // hit.
    picture->FitPicture(PictureFit::FillSide);
    std::vector<QMenu*> shown;
    // Notes the menu, closes it and waits for one more. It is a std::function so that it can pass
    // itself on by name, and the count stops it after the second menu; one click brings up both,
    // so the order noted is the order shown.
    std::function<void(QMenu&)> record = [&](QMenu& menu) {
        shown.push_back(&menu);
        menu.close();
        if (shown.size() < 2)
            testsupport::WhenUp<QMenu>(record);
    };
    testsupport::WhenUp<QMenu>(record);
    QTest::mouseClick(WidgetOf(side), Qt::RightButton, Qt::ShiftModifier, QPoint(60, 60));
    EXPECT_EQ(shown, (std::vector<QMenu*>{fm->PictureMenu(), fm->RegionMenu()}));
    // A double click on a line does nothing; on a picture it opens the picture dialog.
    auto* line = side->AddItem(std::make_unique<TCarLine>());
    fm->EditItem(line);
    EXPECT_EQ(line->Kind, kKindRule);
    // The picture was 40 by 40; the new size shows that the fake dialog's answer was taken over.
    fm->EditItem(picture);
    EXPECT_EQ(picture->Picture.size(), QSize(60, 30));
}

// Shift-drags over a background picture in each direction, through the side's own mouse
// handling, then a field or the logo over the rectangle.
TEST_F(Designer, RegionFieldsAndLogosFromShiftDrags)
{
    // The logo's stored bytes are read back by an outside tool; without it the test fails here
    // rather than leaving the check out.
    ASSERT_TRUE(testsupport::HaveTool("ffprobe"));
    fm->NewCard();
    TCardSide* side = Side(0);
    TCarImage* background = side->AddItem(std::make_unique<TCarImage>());
    background->Kind = kKindBackground;
    QImage art(200, 120, QImage::Format_RGB32);
    art.fill(Qt::darkGreen);
    QByteArray artBytes;
    QBuffer ab(&artBytes);
    ab.open(QIODevice::WriteOnly);
    art.save(&ab, "PNG");
    background->LoadPicture(artBytes, false);
    background->FitPicture(PictureFit::FillSide);
    // Paints the side so that its buffer holds the green background before the first drag starts.
    side->Paint();
    const QRect want(60, 40, 90, 50);
    // The far corner is made by adding the size, which gives (150, 90); QRect's bottomRight()
    // would give (149, 89). The rows are the two diagonals, each dragged both ways, and all four
    // must end in the same rectangle.
    const std::pair<QPoint, QPoint> drags[] = {
        {want.topLeft(), want.topLeft() + QPoint(90, 50)},
        {want.topLeft() + QPoint(90, 50), want.topLeft()},
        {want.topLeft() + QPoint(90, 0), want.topLeft() + QPoint(0, 50)},
        {want.topLeft() + QPoint(0, 50), want.topLeft() + QPoint(90, 0)},
    };
    // Queues the menu's handler, then sends press, two moves and release straight to the side,
    // with Shift held throughout. The handler picks the entry whose data is `kind`, and the menu
    // must have appeared by the time the release returns.
    auto drag = [&](QPoint from, QPoint to, int kind) {
        bool shown = false;
        testsupport::WhenUp<QMenu>([kind, &shown](QMenu& menu) {
            shown = true;
            for (QAction* a : menu.actions()) {
                if (a->data().toInt() == kind)
                    a->trigger();
            }
            menu.close();
        });
        side->MouseDown(kMouseLeft, kShift, from.x(), from.y());
        // A point half way gives the side a move in the middle of the drag, as a real mouse would.
        side->MouseMove(kShift, (from.x() + to.x()) / 2, (from.y() + to.y()) / 2, true);
        side->MouseMove(kShift, to.x(), to.y(), true);
        side->MouseUp(kMouseLeft, kShift, to.x(), to.y());
        EXPECT_TRUE(shown);
    };
    QTemporaryDir dir;
    int n = 0;
    for (const auto& [from, to] : drags) {
        SCOPED_TRACE(n);
        drag(from, to, kKindLogo);
        auto* logo = dynamic_cast<TCarImage*>(side->Items().back());
        ASSERT_NE(logo, nullptr);
        EXPECT_EQ(logo->Kind, kKindLogo);
        EXPECT_EQ(logo->Hidden, 1);
        // The logo lies one pixel inside the dragged frame: a drag over (60, 40) with size 90 by
        // 50 puts it at (61, 41) with size 89 by 49.
        EXPECT_EQ(QRect(logo->GetPixelLeft(), logo->GetPixelTop(), logo->GetPixelWidth(), logo->GetPixelHeight()),
                  QRect(want.left() + 1, want.top() + 1, want.width() - 1, want.height() - 1));
        const QString path = dir.filePath(QString("logo%1.jpg").arg(n++));
        ASSERT_TRUE(testsupport::WriteFile(path, logo->PictureData));
        const auto probe = testsupport::Run(
            "ffprobe", {"-v", "error", "-show_entries", "stream=codec_name,width,height", "-of", "csv=p=0", path});
        // The stored picture is a JPEG of the full dragged size, 90 by 50, though the item on the
        // side is a pixel smaller each way.
        EXPECT_EQ(probe.out.trimmed(), QByteArray("mjpeg,90,50"));
        // The logo shows the picture under the rectangle.
        EXPECT_LT(std::abs(logo->Picture.pixelColor(45, 25).green() - QColor(Qt::darkGreen).green()), 24);
        // Removed before the next round, so that the next logo is taken from the bare background
        // and is again the last item.
        side->DeleteItem(logo);
    }

    // A drag past the side's edge takes the side's pixels only: the logo ends at the edge and
    // shows no black from beyond it.
    drag(want.topLeft(), QPoint(side->Width() + 40, side->Height() + 40), kKindLogo);
    // The drag ends 40 pixels beyond both edges, but the logo must stop at the side's last pixel,
    // Width() - 1 and Height() - 1. The expected QRect is built from two corner points, which both
    // belong to it.
    auto* edgeLogo = dynamic_cast<TCarImage*>(side->Items().back());
    ASSERT_NE(edgeLogo, nullptr);
    EXPECT_EQ(
        QRect(edgeLogo->GetPixelLeft(), edgeLogo->GetPixelTop(), edgeLogo->GetPixelWidth(), edgeLogo->GetPixelHeight()),
        QRect(QPoint(want.left() + 1, want.top() + 1), QPoint(side->Width() - 1, side->Height() - 1)));
    const QImage edgePicture = edgeLogo->Picture;
    // One pixel in from the far corner, where black from beyond the side would show first.
    const QColor corner = edgePicture.pixelColor(edgePicture.width() - 2, edgePicture.height() - 2);
    // Dark green has a green value of 128 and black has 0, so 24 allows for JPEG loss and still
    // tells the two apart.
    EXPECT_LT(std::abs(corner.green() - QColor(Qt::darkGreen).green()), 24) << corner.name().toStdString();
    side->DeleteItem(edgeLogo);

    // Choosing a field in the region menu opens the text dialog, so its answer has to wait before
    // the drag.
    driver.AnswerWith<TfrmText>([](TfrmText& d) {
        d.SetText("Over the picture");
        d.OkButton()->click();
    });
    drag(drags[1].first, drags[1].second, kKindName);
    auto* field = dynamic_cast<TCardText*>(side->Items().back());
    ASSERT_NE(field, nullptr);
    EXPECT_EQ(field->Kind, kKindName);
    EXPECT_EQ(field->Hidden, 1);
    EXPECT_EQ(field->GetText(), "Over the picture");
    // The drag went from the lower right to the upper left, yet the field takes exactly the
    // dragged rectangle, without the one pixel inset of a logo.
    EXPECT_EQ(QRect(field->GetPixelLeft(), field->GetPixelTop(), field->GetPixelWidth(), field->GetPixelHeight()),
              want);

    // A rectangle one pixel wide adds nothing.
    const size_t count = side->Items().size();
    // The menu still appears, as drag() checks; it is the choice in it that adds nothing. The
    // first drag is one pixel wide and 20 high, the second 30 wide with no height.
    drag({20, 100}, {21, 120}, kKindLogo);
    drag({20, 100}, {50, 100}, kKindLogo);
    EXPECT_EQ(side->Items().size(), count);
}

// The property panels differ in height; each starts at the column's top, so the column's
// fields do not jump when the selection moves from a side to an item.
TEST_F(Designer, EveryPanelStartsAtTheTopOfItsColumn)
{
    // The fakes are empty widgets, so they are given fixed sizes with different heights; were they
    // centred in the column, their tops would differ.
    PanelOf(TCardPanelKind::Side).widget->setFixedSize(245, 388);
    PanelOf(TCardPanelKind::Text).widget->setFixedSize(245, 535);
    fm->resize(1100, 800);
    fm->LoadCardXml(FixtureCard());
    // The layout places the panel while events are handled, so its position is read after that.
    QCoreApplication::processEvents();
    ASSERT_EQ(Visible(), &PanelOf(TCardPanelKind::Side));
    EXPECT_EQ(Visible()->widget->y(), 0);
    Side(0)->SelectItem(Side(0)->Items().front());
    QCoreApplication::processEvents();
    ASSERT_EQ(Visible(), &PanelOf(TCardPanelKind::Text));
    EXPECT_EQ(Visible()->widget->y(), 0);
}

TEST_F(Designer, PanelsLetGoOfWhatIsFreed)
{
    fm->LoadCardXml(FixtureCard());
    RecordingPanel& text = PanelOf(TCardPanelKind::Text);
    TCardSide* back = Side(1);
    back->SelectItem(back->Items().front());
    EXPECT_EQ(Visible(), &text);
    EXPECT_EQ(text.shown, back->Items().front());
    // The back goes together with the item the panel shows, so `back` must not be used after this
    // call.
    fm->DeleteBackSide();
    EXPECT_EQ(text.shown, nullptr);
    EXPECT_EQ(fm->CurrentCard()->GetSideCount(), 1);
    EXPECT_EQ(text.Touch(), "");

    Side(0)->SelectItem(Side(0)->Items().front());
    EXPECT_EQ(Visible(), &text);
    fm->ClearCard();
    EXPECT_EQ(fm->VisiblePanel(), nullptr);
    EXPECT_EQ(text.shown, nullptr);
    EXPECT_EQ(text.card, nullptr);

    fm->LoadCardXml(FixtureCard());
    Side(0)->SelectItem(Side(0)->Items().front());
    // Replaces the card while one of its items is on show. The panel must lose the old item, and
    // the side panel comes up for the new card.
    fm->LoadCardXml(FixtureCard());
    EXPECT_EQ(text.Touch(), "");
    EXPECT_EQ(Visible(), &PanelOf(TCardPanelKind::Side));

    // Deleting the selection by key.
    TCardItem* first = Side(0)->Items().front();
    Side(0)->DeselectItems(true);
    Side(0)->SelectItem(first);
    EXPECT_EQ(Visible(), &text);
    WidgetOf(Side(0))->setFocus();
    const size_t count = Side(0)->Items().size();
    QTest::keyClick(WidgetOf(Side(0)), Qt::Key_Delete);
    // Lets queued events run before the panels are looked at.
    QCoreApplication::processEvents();
    EXPECT_EQ(Side(0)->Items().size(), count - 1);
    EXPECT_NE(fm->VisiblePanel(), &text);
    EXPECT_EQ(text.Touch(), "");

    // A mixed selection shows no panel; a text selection hands the whole list to the panel.
    TCardSide* front = Side(0);
    front->DeselectItems(true);
    std::vector<TCardText*> texts = ItemsOf<TCardText>(front);
    ASSERT_GE(texts.size(), 2u);
    // SelectItem adds to the selection and does not replace it, so it grows from one text to two
    // and then to two texts and a line.
    front->SelectItem(texts[0]);
    front->SelectItem(texts[1]);
    EXPECT_EQ(text.selectionSize, 2);
    front->SelectItem(ItemsOf<TCarLine>(front).at(0));
    EXPECT_EQ(fm->VisiblePanel(), nullptr);
}

TEST_F(Designer, BackSideAddedOnceAndTheCanvasActsOnTheActiveSide)
{
    fm->NewCard();
    fm->AddBackSide();
    ASSERT_EQ(fm->CurrentCard()->GetSideCount(), 2);
    EXPECT_EQ(Side(1)->SideNo, 2);
    EXPECT_DOUBLE_EQ(Side(1)->WidthMM(), Side(0)->WidthMM());
    EXPECT_EQ(PanelOf(TCardPanelKind::Side).shown, Side(1));
    // The front is made active first, so that the next call has a visible effect: it adds no third
    // side but makes the existing back active again.
    fm->CurrentCard()->SetActiveSide(Side(0));
    fm->AddBackSide();
    EXPECT_EQ(fm->CurrentCard()->GetSideCount(), 2);
    EXPECT_EQ(fm->GetActiveSide(), Side(1));

    TCarLine* line = Side(1)->AddItem(std::make_unique<TCarLine>());
    Side(1)->SelectItem(line);
    ASSERT_EQ(fm->CurrentCard()->SelectedItems.size(), 1u);
    // A press on the canvas beside the card reaches the active side, which unselects.
    QWidget* canvas = fm->ScrollBox()->Canvas();
    // Two pixels in from the canvas's lower left corner, a point which the card, centred across
    // the canvas, leaves free.
    QTest::mouseClick(canvas, Qt::LeftButton, {}, QPoint(2, canvas->height() - 2));
    EXPECT_TRUE(fm->CurrentCard()->SelectedItems.empty());
}

TEST_F(Designer, TabReachesAPaletteButtonWhichShowsTheFocusFrameAndSpaceAddsItsItem)
{
    fm->NewCard();
    fm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fm.get()));
    TPaletteButton* rule = fm->PaletteButton(kKindRule);
    ASSERT_NE(rule, nullptr);
    // The button without focus, to compare the two later pictures with.
    const QImage rest = rule->grab().toImage();
    // Focus the mouse brought shows no frame.
    rule->setFocus(Qt::MouseFocusReason);
    ASSERT_TRUE(rule->hasFocus());
    EXPECT_EQ(rule->grab().toImage(), rest);

    QWidget* before = rule->previousInFocusChain();
    // Walks back along the focus chain to the nearest widget that Tab can stop at, passing over
    // hidden, disabled and mouse-only ones. From there a real Tab must land on the button. Coming
    // round to the button itself would mean that there is no such widget, which the next check
    // refuses.
    while (before != rule && !(before->isVisible() && before->isEnabled() && (before->focusPolicy() & Qt::TabFocus)))
        before = before->previousInFocusChain();
    ASSERT_NE(before, rule);
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    ASSERT_TRUE(rule->hasFocus());
    EXPECT_NE(rule->grab().toImage(), rest) << "the keyboard's focus shows";
    QTest::keyClick(rule, Qt::Key_Space);
    ASSERT_EQ(Side(0)->Items().size(), 1u);
    EXPECT_NE(dynamic_cast<TCarLine*>(Side(0)->Items()[0]), nullptr);
}

// A designer lower than its palette (a small screen, larger fonts) scrolls the palette: Tab
// from the last button brings ">>更多" at its foot into view, and the mouse reaches it by the
// scroll bar; both columns scroll alike. A designer tall enough shows it all without a bar.
TEST_F(Designer, ThePalettesFootScrollsIntoViewOnALowDesigner)
{
    // visibleRegion() leaves out what the scroll area cuts off, so it equals the widget's own
    // rectangle just when no part of it is hidden.
    const auto wholeInView = [](QWidget* w) { return w->visibleRegion().boundingRect() == w->rect(); };
    fm->resize(785, 700);
    QCoreApplication::processEvents();
    EXPECT_TRUE(wholeInView(fm->MoreLink())) << "a tall designer shows the link";
    EXPECT_FALSE(fm->PaletteScroll()->verticalScrollBar()->isVisible());

    fm->resize(785, 380);
    QCoreApplication::processEvents();
    ASSERT_FALSE(wholeInView(fm->MoreLink())) << "the case is a designer lower than the palette";
    QScrollBar* bar = fm->PaletteScroll()->verticalScrollBar();
    ASSERT_TRUE(bar->isVisible()) << "the mouse has a bar to scroll by";
    EXPECT_GE(fm->PaletteScroll()->width(), fm->Palette()->width() + bar->width()) << "the bar covers no button";
    bar->setValue(bar->maximum());
    QCoreApplication::processEvents();
    EXPECT_TRUE(wholeInView(fm->MoreLink())) << "scrolled to the foot";
    // Back to the top, so that the Tab below has to do the scrolling itself.
    bar->setValue(0);
    QCoreApplication::processEvents();

    fm->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(fm.get()));
    // The background button comes right before the link in the tab order.
    TPaletteButton* last = fm->PaletteButton(kKindBackground);
    ASSERT_NE(last, nullptr);
    last->setFocus(Qt::TabFocusReason);
    QTest::keyClick(last, Qt::Key_Tab);
    ASSERT_EQ(QApplication::focusWidget(), fm->MoreLink());
    QCoreApplication::processEvents();
    EXPECT_TRUE(wholeInView(fm->MoreLink())) << "Tab brings the link into view";

    QTest::keyClick(fm->MoreLink(), Qt::Key_Space);
    EXPECT_FALSE(fm->SecondColumn()->isHidden());
    QCoreApplication::processEvents();
    // The second column doubles the palette's width, and the scroll area must grow with it to keep
    // room for the bar.
    EXPECT_GE(fm->PaletteScroll()->width(), fm->Palette()->width() + bar->width()) << "both columns in reach";
}

TEST_F(Designer, MoreLinkShowsTheSecondColumnAndHoverShowsTheButtonPicture)
{
    EXPECT_EQ(fm->Palette()->width(), 157);
    EXPECT_TRUE(fm->SecondColumn()->isHidden());
    EXPECT_EQ(fm->MoreLink()->text(), QString::fromUtf8(">>更多"));
    QTest::mouseClick(fm->MoreLink(), Qt::LeftButton);
    // Each column is 157 pixels wide, so both together make 314.
    EXPECT_EQ(fm->Palette()->width(), 314);
    EXPECT_FALSE(fm->SecondColumn()->isHidden());
    EXPECT_EQ(fm->MoreLink()->text(), QString::fromUtf8("<<更多"));
    QTest::mouseClick(fm->MoreLink(), Qt::LeftButton);
    EXPECT_EQ(fm->Palette()->width(), 157);

    TPaletteButton* name = fm->PaletteButton(kKindName);
    EXPECT_FALSE(name->ShowsHover());
    // Enter and leave events are sent straight to the button, so the result does not hang on where
    // the pointer happens to be.
    QEnterEvent enter(QPointF(5, 5), QPointF(5, 5), name->mapToGlobal(QPointF(5, 5)));
    QApplication::sendEvent(name, &enter);
    EXPECT_TRUE(name->ShowsHover());
    EXPECT_EQ(name->Hover().size(), QSize(157, 36));
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(name, &leave);
    EXPECT_FALSE(name->ShowsHover());
    // The button for this kind exists but stays hidden.
    EXPECT_TRUE(fm->PaletteButton(kKindAvatar)->isHidden());
}

TEST(DesignerScreens, PaletteFollowsTheLanguageAndTheCardIsCentred)
{
    // Keeps one hover picture per language, to be compared after the loop.
    std::map<QString, QImage> hovers;
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::CardLanguageScope scope(language);
        // Built after the language is set, so that captions and button pictures are those of this
        // language.
        TfmCard fm;
        fm.LoadCardXml(FixtureCard());
        EXPECT_EQ(fm.size(), QSize(785, 560));
        // The pages that host the designer give it more room than its design size.
        fm.resize(1100, 700);
        const QImage shot = testsupport::Screenshot(fm, "designer_" + language);
        hovers[language] = fm.PaletteHover(kKindTelephone);
        // The canvas is white beside the card; the card pair is centred across it.
        TCardScrollBox* box = fm.ScrollBox();
        // The screenshot is of the whole window, so the canvas is given in the window's
        // coordinates. The viewport's size leaves out the scroll bars.
        const QRect canvas(box->mapTo(&fm, QPoint(0, 0)), box->viewport()->size());
        const QRect card = testsupport::BoundsOf(shot, Qt::black, 40, canvas);
        ASSERT_FALSE(card.isEmpty());
        // The gaps left and right of the card may differ by at most eight pixels.
        EXPECT_NEAR(card.left() - canvas.left(), canvas.right() - card.right(), 8);
        // A strip four pixels wide down the canvas's left edge, clear of the centred card, must be
        // nearly all white.
        EXPECT_GT(testsupport::ColourShare(shot, QRect(canvas.left(), canvas.top(), 4, canvas.height()), Qt::white),
                  0.95);
        // The palette column's captions are drawn: ink in the caption box of the first button.
        EXPECT_LT(testsupport::ColourShare(shot, QRect(44, 4, 100, 28), QColor(250, 250, 250), 6), 0.97);
        // The second column beside the first.
        fm.MoreLink()->click();
        const QImage more = testsupport::Screenshot(fm, "designer_more_" + language);
        // The same kind of caption box as in the first column, moved right by one column of 157
        // pixels.
        EXPECT_LT(testsupport::ColourShare(more, QRect(157 + 44, 40, 100, 28), QColor(250, 250, 250), 6), 0.97);
    }
    // Operator [] adds an empty picture for a language that the loop did not cover, so these two
    // checks compare real pictures just while all three languages are in the list.
    EXPECT_NE(hovers["zh_CN"], hovers["en"]);
    EXPECT_NE(hovers["zh_CN"], hovers["zh_TW"]);
}

}  // namespace
