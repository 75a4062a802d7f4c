/*
 * Builds the card designer and owns the card edited in it: palette left, scrolling canvas in the
 * middle, property panels right. A palette click or region menu choice adds an item to a side and
 * selects it, usually after a modal dialog has asked for its content. The card answers through the
 * callbacks set in WireCard, which pick the panel, editor or menu for what was selected or
 * clicked. A card is cleared, created, wired, filled and only then put on the host panel. A modal
 * loop may replace the card, so code that resumes after a dialog checks that its side or item
 * still exists.
 */
#include "cards/designer/fmcard.h"

#include "card/carditem.h"
#include "card/cardside.h"
#include "card/cardtext.h"
#include "card/carimage.h"
#include "card/carline.h"
#include "card/ecard.h"
#include "cards/canvas/cardhostpanel.h"
#include "cards/canvas/cardscrollbox.h"
#include "cards/canvas/cardsidewidget.h"
#include "cards/designer/cardpalette.h"
#include "cards/designer/palettebutton.h"
#include "cards/editors/frm2items.h"
#include "cards/editors/frmtext.h"
#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/focusinview.h"
#include "shell/controls/linklabel.h"

#include <QApplication>
#include <QBuffer>
#include <QHBoxLayout>
#include <QMenu>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr double kTopShare = 0.3;
constexpr int kCanvasName = 5100;
// In side pixels. Each item added from the palette starts at this same spot, so a second one lies
// over the first until it is moved.
constexpr int kPaletteX = 20;
constexpr int kPaletteY = 20;
// Below the palette's last control, so that its focus frame shows whole.
constexpr int kPaletteFoot = 8;
// Width of one palette column; with both columns shown the palette frame is 314 wide.
constexpr int kColumnWidth = 157;
// Includes the one pixel line at its left edge, which leaves 245 for the panels themselves.
constexpr int kPanelColumnWidth = 246;
const QColor kFrameColour(236, 241, 245);
const QColor kCardLineColour(199, 201, 202);

// The region menu (fields over a picture), in its order; 0 starts the "more" submenu.
constexpr int kRegionKinds[] = {kKindLogo,
                                kKindCompany,
                                kKindName,
                                kKindDepartment,
                                kKindTitle,
                                kKindAddress,
                                kKindPostcode,
                                kKindTelephone,
                                kKindFax,
                                kKindMobile,
                                kKindEmail,
                                kKindWebsite,
                                0,
                                kKindStockCode,
                                kKindWeibo,
                                kKindBlog,
                                kKindFacebook,
                                kKindTwitter,
                                kKindQq,
                                kKindWechat,
                                kKindWangwang,
                                kKindSkype,
                                kKindOther,
                                kKindLine};
// The retype menu.
constexpr int kRetypeKinds[] = {
    kKindCompany,   kKindName,     kKindDepartment, kKindTitle,    kKindAddress, kKindPostcode,
    kKindTelephone, kKindFax,      kKindMobile,     kKindEmail,    kKindWebsite, 0,
    kKindStockCode, kKindWeibo,    kKindBlog,       kKindFacebook, kKindTwitter, kKindQq,
    kKindWechat,    kKindWangwang, kKindSkype,      kKindLine,     kKindOther};

// A dialog's modal loop may have replaced the card.
bool HoldsSide(const TECard* card, const TCardSide* side)
{
    // Compares pointers without reading `side`, which may already have been freed together with
    // its card. A null card gives false.
    return card && std::find(card->Sides().begin(), card->Sides().end(), side) != card->Sides().end();
}

int DpiOfZoom(double zoom)
{
    // Zoom 1 is 96 dpi and 1.25 is 120. Fractions are cut off, not rounded: 1.3 gives 124.8 and so
    // 124.
    return static_cast<int>(zoom * 96);
}

void Paint(QWidget* w, const QColor& colour)
{
    // A child widget does not fill its own background by default, so without this the colour would
    // not show. Only the Window role changes; the other palette roles stay as they were.
    w->setAutoFillBackground(true);
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    w->setPalette(p);
}

TCardPanelKind PanelOfClass(int itemClass)
{
    // Takes a class from ItemClassOfKind. Anything but 0 and 1 ends at the logo panel, negative
    // values too, so ShowPanelForItem turns those away before it calls this.
    switch (itemClass) {
    case 0: return TCardPanelKind::Text;
    case 1: return TCardPanelKind::Line;
    default: return TCardPanelKind::Logo;
    }
}

int CardButtonCode(Qt::MouseButton button)
{
    // The card knows three buttons; the extra buttons of a mouse count as the left one.
    switch (button) {
    case Qt::RightButton: return kMouseRight;
    case Qt::MiddleButton: return kMouseMiddle;
    default: return kMouseLeft;
    }
}

int CardShiftCode(Qt::KeyboardModifiers modifiers)
{
    // The codes are flags joined by "or": Ctrl and Shift held together give kShift | kCtrl. Other
    // modifiers, such as the keypad's, are dropped.
    return (modifiers & Qt::ShiftModifier ? kShift : 0) | (modifiers & Qt::AltModifier ? kAlt : 0)
        | (modifiers & Qt::ControlModifier ? kCtrl : 0);
}

// Fills `menu` with one item per kind (its kind name), the kinds after a 0 in a "more"
// submenu; `chosen` gets the kind.
void AddKindItems(QMenu* menu, std::span<const int> kinds, const std::function<void(int)>& chosen)
{
    // After a 0 the target stays the submenu, so every later kind lands there and the submenu is
    // the last action of `menu` itself. BuildMenus relies on that position.
    QMenu* target = menu;
    for (const int kind : kinds) {
        if (kind == 0) {
            target = menu->addMenu(LoadCardResText(10109));
            continue;
        }
        QAction* action = target->addAction(GetItemKindName(kind));
        // The kind is kept on the action as well as in the lambda, so that BuildMenus can find an
        // entry by its kind.
        action->setData(kind);
        QObject::connect(action, &QAction::triggered, menu, [chosen, kind] { chosen(kind); });
    }
}

}  // namespace

// The order of the steps matters. The font, the ink colour and the texts come first because the
// palette link and the menus copy them when they are built. The palette's size can be fitted only
// once its buttons, its link and its scroll area all exist.
TfmCard::TfmCard(QWidget* owner) : QFrame(owner), dpi_(TECard::kDefaultDpi)
{
    resize(785, 560);
    Paint(this, kFrameColour);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(13);
    setFont(font);
    // Starts from the palette that Paint has just changed, so the frame's background colour is
    // kept.
    QPalette ink = palette();
    ink.setColor(QPalette::WindowText, QColor(62, 58, 57));
    setPalette(ink);

    // The kind tables follow the card texts of the chosen language.
    for (auto table : {g_ItemPrompts, g_ItemLabels, g_ItemKindNames})
        LoadItemDefaultTexts(table, LoadCardResText);
    // ShowMoreLink puts this text behind the arrows, and BuildPalette calls it, so it has to be
    // loaded by then.
    moreText_ = LoadCardResText(10109);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    auto* topLine = new QWidget(this);
    topLine->setObjectName(QStringLiteral("topLine"));
    topLine->setFixedHeight(1);
    Paint(topLine, kCardLineColour);
    column->addWidget(topLine);
    auto* row = new QHBoxLayout;
    row->setSpacing(0);
    column->addLayout(row, 1);

    paletteFrame_ = new QWidget(this);
    paletteFrame_->setObjectName(QStringLiteral("paletteFrame"));
    paletteFrame_->setFixedWidth(kColumnWidth);
    firstColumn_ = new QLabel(paletteFrame_);
    firstColumn_->setObjectName(QStringLiteral("firstColumn"));
    secondColumn_ = new QLabel(paletteFrame_);
    secondColumn_->setObjectName(QStringLiteral("secondColumn"));
    // Hidden explicitly, so the column stays away when the frame is shown; ToggleMoreColumn reads
    // this same state through isHidden.
    secondColumn_->hide();
    for (QLabel* c : {firstColumn_, secondColumn_})
        c->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Made before the canvas and the property panels: Tab follows the order controls are made
    // in, and the palette comes first as one reads the frame.
    BuildPalette();
    // A designer lower than the palette scrolls it, so ">>更多" at its foot stays in reach.
    paletteScroll_ = new QScrollArea(this);
    paletteScroll_->setObjectName(QStringLiteral("paletteScroll"));
    paletteScroll_->setFrameShape(QFrame::NoFrame);
    paletteScroll_->setFocusPolicy(Qt::NoFocus);
    // Not needed, as FitPaletteWidth keeps the scroll area as wide as the frame inside it.
    paletteScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    Paint(paletteScroll_->viewport(), kFrameColour);
    paletteScroll_->setWidget(paletteFrame_);
    // Shift+Tab from the canvas comes into the palette at its foot.
    KeepFocusInView(*paletteScroll_);
    // The bar comes beside the buttons, never over them.
    connect(paletteScroll_->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { FitPaletteWidth(); });
    // Has to wait until the scroll area exists, because it ends by fitting that area's width.
    FitPaletteHeight();
    row->addWidget(paletteScroll_);

    auto* canvasHolder = new QWidget(this);
    auto* canvasRow = new QVBoxLayout(canvasHolder);
    canvasRow->setContentsMargins(0, 0, 0, 0);
    scrollBox_ = new TCardScrollBox(canvasHolder);
    scrollBox_->setObjectName(QStringLiteral("scrollBox"));
    scrollBox_->SetTabStop(LoadResText(kCanvasName));
    canvasRow->addWidget(scrollBox_);
    // The card is placed again both when the box changes size and, below, when the host panel
    // does, so a resized window and a changed card each end up centred.
    scrollBox_->OnBoxResized = [this] { Centre(); };
    scrollBox_->OnCanvasMouse = [this](QMouseEvent& e) { CanvasMouse(e); };
    scrollBox_->HostPanel()->OnPanelSized = [this] { Centre(); };
    row->addWidget(canvasHolder, 1);

    auto* panelBorder = new QWidget(this);
    panelBorder->setObjectName(QStringLiteral("panelBorder"));
    panelBorder->setFixedWidth(kPanelColumnWidth);
    Paint(panelBorder, kCardLineColour);
    auto* panelRow = new QHBoxLayout(panelBorder);
    // The left margin of one pixel leaves a strip of panelBorder uncovered, and its colour there
    // draws the line between canvas and panels.
    panelRow->setContentsMargins(1, 0, 0, 0);
    panelColumn_ = new QWidget(panelBorder);
    panelColumn_->setObjectName(QStringLiteral("panelColumn"));
    Paint(panelColumn_, kFrameColour);
    auto* panelStack = new QVBoxLayout(panelColumn_);
    panelStack->setContentsMargins(0, 0, 0, 0);
    panelRow->addWidget(panelColumn_);
    row->addWidget(panelBorder);

    // Creates all four panels at once and hides them until ShowPanel is called. Each is stored
    // under its enum value, and ResetPanels calls every slot without a null check, so a new kind
    // needs an entry here.
    for (const TCardPanelKind kind :
         {TCardPanelKind::Side, TCardPanelKind::Text, TCardPanelKind::Line, TCardPanelKind::Logo}) {
        auto panel = CreateCardPanel(kind, panelColumn_);
        panel->Widget()->hide();
        // Every panel starts at the column's top, whatever its height.
        panelStack->addWidget(panel->Widget(), 0, Qt::AlignTop);
        panels_[size_t(kind)] = std::move(panel);
    }
    panelStack->addStretch(1);

    BuildMenus();
}

TfmCard::~TfmCard()
{
    // The canvas, the panels and the card are all still alive at this point, so the panels can let
    // go of their items and the card can leave the host panel before any of them is destroyed.
    ClearCard();
}

// Each column is one picture on a label, with the buttons as children of that label. A button's
// position is therefore relative to its own column, which is why x is 0 in both.
void TfmCard::BuildPalette()
{
    for (int c = 0; c < 2; ++c) {
        QLabel* columnLabel = c == 0 ? firstColumn_ : secondColumn_;
        columnLabel->setGeometry(c * kColumnWidth, 0, kColumnWidth, kPaletteColumnHeight);
        columnLabel->setPixmap(QPixmap::fromImage(DrawPaletteColumn(c)));
    }
    // The first column top to bottom, ">>更多" below it, then the second column.
    for (int column = 0; column < 2; ++column) {
        // The table is walked once for each column instead of once in all, so the buttons are
        // created, and so tabbed through, column by column whatever order the table has.
        for (const tagcardImageBtnParam& b : PaletteButtons()) {
            if (b.Column != column)
                continue;
            auto* button = new TPaletteButton(DrawPaletteHover(b), b.Kind, LoadCardResText(b.TextId),
                                              column == 0 ? firstColumn_ : secondColumn_);
            button->setObjectName(QString::fromLatin1(b.Name));
            button->move(0, PaletteButtonTop(b.Slot));
            // A hidden button still exists: PaletteButton finds it, while FitPaletteHeight leaves
            // it out.
            button->setVisible(!b.Hidden);
            // The kind is captured by value, since `b` is a reference that ends with the loop.
            connect(button, &QAbstractButton::clicked, this, [this, kind = b.Kind] { PaletteClick(kind); });
        }
        if (column == 0)
            BuildMoreLink();
    }
    ShowMoreLink(QStringLiteral(">>"));
}

void TfmCard::BuildMoreLink()
{
    moreLink_ = new TLinkLabel(firstColumn_);
    moreLink_->setObjectName(QStringLiteral("moreLink"));
    // Copies the frame's font, so the constructor must have set it before the palette is built.
    QFont link = font();
    link.setUnderline(true);
    moreLink_->setFont(link);
    SetTextColour(moreLink_, palette().color(QPalette::WindowText));
    connect(moreLink_, &QAbstractButton::clicked, this, [this] { ToggleMoreColumn(); });
}

void TfmCard::BuildMenus()
{
    pictureMenu_ = new QMenu(this);
    QAction* fitItem = pictureMenu_->addAction(LoadCardResText(10024));
    QAction* fillItem = pictureMenu_->addAction(LoadCardResText(10025));
    backgroundItem_ = pictureMenu_->addAction(LoadCardResText(10120));
    // Looks the picture up each time it is called, because the menu is built once but opened over
    // different items. Gives null when no side is set, nothing is under the press or the item is
    // not a picture, and the handlers then do nothing.
    auto picture = [this]() -> TCarImage* {
        return menuSide_ ? dynamic_cast<TCarImage*>(menuSide_->DownItem) : nullptr;
    };
    connect(fitItem, &QAction::triggered, this, [picture] {
        if (TCarImage* item = picture()) {
            item->FitPicture(PictureFit::PictureProportions);
            item->InvalidateSide();
        }
    });
    connect(fillItem, &QAction::triggered, this, [picture] {
        if (TCarImage* item = picture()) {
            item->FitPicture(PictureFit::FillSide);
            item->InvalidateSide();
        }
    });
    connect(backgroundItem_, &QAction::triggered, this, [this, picture] {
        TCarImage* item = picture();
        if (!item || (item->Kind != kKindBackground && item->Kind != kKindPicture))
            return;
        // Switches between the two kinds; other picture kinds, such as a logo, were turned away
        // above. The panel is loaded again because it was filled for the old kind.
        item->Kind = item->Kind == kKindBackground ? kKindPicture : kKindBackground;
        ShowPanelForItem(item);
        item->InvalidateSide();
    });
    // One menu serves every picture, so the last entry is adapted each time the menu opens: hidden
    // for kinds that cannot be switched, otherwise with the text for the item's present kind.
    connect(pictureMenu_, &QMenu::aboutToShow, this, [this, picture] {
        TCarImage* item = picture();
        const int kind = item ? item->Kind : 0;
        backgroundItem_->setVisible(kind == kKindBackground || kind == kKindPicture);
        backgroundItem_->setText(LoadCardResText(kind == kKindBackground ? 10120 : 10121));
    });

    regionMenu_ = new QMenu(this);
    AddKindItems(regionMenu_, kRegionKinds, [this](int kind) { RegionMenuChosen(kind); });
    // LINE keeps its place in the region menu but is not offered there.
    for (QAction* a : regionMenu_->actions().last()->menu()->actions()) {
        if (a->data().toInt() == kKindLine)
            a->setVisible(false);
    }

    retypeMenu_ = new QMenu(this);
    // The kinds sit one level down, under a single entry, so a right click on a text first offers
    // that entry and its "more" list is a third level.
    QMenu* retype = retypeMenu_->addMenu(LoadCardResText(10119));
    AddKindItems(retype, kRetypeKinds, [this](int kind) { Retype(kind); });
}

// The lambdas hold a plain `this`. That works because the designer owns the card and frees it in
// ClearCard, at the latest from its own destructor.
void TfmCard::WireCard(TECard& card)
{
    card.OnSideMouseUp = [this](QObject* sender, int button, int shift, int x, int y) {
        SideMouseUp(sender, button, shift, x, y);
    };
    card.OnSideDblClick = [this](QObject* sender, int target) { SideDblClick(sender, TSideTarget(target)); };
    card.OnSideSelect = [this](QObject* sender, int target) { SideSelect(sender, TSideTarget(target)); };
    card.OnSizeChanged = [this](QObject*, int code) {
        // Other codes leave the scroll position alone.
        if (code == 1)
            Centre();
    };
    // A deletion by key frees items after the card reports it: look once it is done.
    card.OnChange = [this](QObject*, int) { QTimer::singleShot(0, this, [this] { DropPanelIfGone(); }); };
}

// Works with or without a card. The order is fixed: panels forget their items, focus leaves the
// sides, the card leaves the host panel, and only then is it freed.
void TfmCard::ClearCard()
{
    ResetPanels();
    HidePanel();
    // A side with the keyboard's focus goes with its card: the canvas, the card's stop in the
    // Tab chain, keeps the focus in the designer rather than let it drop out of the window.
    if (scrollBox_->HostPanel()->isAncestorOf(QApplication::focusWidget()))
        scrollBox_->setFocus(Qt::OtherFocusReason);
    if (currentCard_) {
        currentCard_->SetHostPanel(nullptr);
        currentCard_.reset();
    }
    scrollBox_->viewport()->update();
}

// Gives a card with one empty front side in the size TCardSide starts with, at the current zoom.
void TfmCard::NewCard()
{
    ClearCard();
    currentCard_ = std::make_unique<TECard>();
    currentCard_->SetDpi(dpi_);
    currentCard_->SetReadOnly(false);
    auto side = std::make_unique<TCardSide>();
    side->SetDpi(dpi_);
    WireCard(*currentCard_);
    side->SideNo = 1;
    TCardSide* front = currentCard_->AddSide(std::move(side));
    ShowBuiltCard();
    ShowSidePanel(front);
    Centre();
}

// The old card is gone before the text is read. If the text yields no sides, the designer holds a
// card without any: no panel is shown, and palette clicks do nothing because GetActiveSide returns
// null.
void TfmCard::LoadCardXml(const QString& cardXml)
{
    ClearCard();
    currentCard_ = std::make_unique<TECard>();
    currentCard_->SetDpi(dpi_);
    currentCard_->SetReadOnly(false);
    WireCard(*currentCard_);
    currentCard_->LoadFromXml(cardXml, CardSideLayout::Stacked);
    ShowBuiltCard();
    if (!currentCard_->Sides().empty())
        ShowSidePanel(currentCard_->Sides().front());
    currentCard_->InvalidateSides();
    Centre();
}

void TfmCard::ShowBuiltCard()
{
    // Built off the panel, the sides had no window to take the keyboard's focus as each was
    // added and made active: a card replaced leaves the focus where the user has it, and the
    // page is not scrolled down to the last side (the back, below the front).
    currentCard_->SetHostPanel(scrollBox_->HostPanel());
}

// Returns 0 and fills `xml` on success. Otherwise it returns kCardEmpty when there is no card, or
// the card's error code when saving gave an empty text, and leaves `xml` untouched.
int TfmCard::GetCardXml(int strict, QString& xml)
{
    if (!currentCard_)
        return kCardEmpty;
    const QString text = currentCard_->SaveToXml(strict);
    if (text.isEmpty())
        return currentCard_->ErrorCode;
    xml = text;
    return 0;
}

void TfmCard::SetZoom(double zoom)
{
    // Remembered even without a card, so that the next one made or loaded opens at this zoom.
    dpi_ = DpiOfZoom(zoom);
    if (!currentCard_)
        return;
    currentCard_->SetDpi(dpi_);
    currentCard_->LayoutSides();
    currentCard_->InvalidateSides();
    Centre();
}

void TfmCard::AddBackSide()
{
    if (!currentCard_ || currentCard_->Sides().empty())
        return;
    // This method does not add a third side: if there is a back already, it is made active and its
    // panel shown.
    if (currentCard_->GetSideCount() >= 2) {
        TCardSide* back = currentCard_->Sides()[1];
        currentCard_->SetActiveSide(back);
        ShowSidePanel(back);
        return;
    }
    TCardSide* front = currentCard_->Sides().front();
    auto side = std::make_unique<TCardSide>();
    side->SetDpi(dpi_);
    // The front's size is copied in millimetres, so it does not depend on the zoom.
    side->SetWidthMM(front->WidthMM());
    side->SetHeightMM(front->HeightMM());
    TCardSide* back = currentCard_->AddSide(std::move(side));
    // Counted after the side was added, so the back of a one-sided card gets number 2.
    back->SideNo = currentCard_->GetSideCount();
    ShowSidePanel(back);
    Centre();
    scrollBox_->viewport()->update();
}

void TfmCard::DeleteBackSide()
{
    if (!currentCard_)
        return;
    // Before the deletion, since a panel may be showing the back or one of its items.
    ResetPanels();
    currentCard_->DeleteSide(1);
    // The reset emptied the side panel too, so if it is the one on show it is filled again from
    // the side that is active now.
    if (VisiblePanel() == &Panel(TCardPanelKind::Side))
        ShowSidePanel(GetActiveSide());
    Centre();
}

// Without a side marked active the last one is taken. Null means there is no card or it has no
// sides, and callers must expect that.
TCardSide* TfmCard::GetActiveSide() const
{
    if (!currentCard_ || currentCard_->Sides().empty())
        return nullptr;
    for (TCardSide* side : currentCard_->Sides()) {
        if (side->Active)
            return side;
    }
    return currentCard_->Sides().back();
}

void TfmCard::PaletteClick(int kind)
{
    TCardSide* side = GetActiveSide();
    if (!side)
        return;
    // Clears the selection first, so that the new item is not added to an older one.
    side->DeselectItems(true);
    // 106 first: the "other" field asks for a label and several lines.
    if (kind == kKindOther || (kind >= 131 && kind <= 199))
        AddLabelledField(kind, kPaletteX, kPaletteY, side);
    else if (kind >= 101 && kind <= 129)
        AddSimpleField(kind, kPaletteX, kPaletteY, side);
    else if (kind == kKindRule)
        AddLine(kPaletteX, kPaletteY, side);
    else if (kind >= kKindLogo && kind <= kKindAvatar)
        AddPicture(kind, kPaletteX, kPaletteY, side);
    // Reached after a cancelled dialog too. The side is made active again only if the card still
    // has it.
    if (HoldsSide(currentCard_.get(), side))
        currentCard_->SetActiveSide(side);
}

// Adds, selects and paints a text item; an empty `text` is replaced by the kind's prompt. The side
// owns the item and the returned pointer is borrowed. The dpi is set before any pixel value, as in
// each method here that makes an item.
TCardText* TfmCard::AddTextItem(int kind, int x, int y, TCardSide* side, const QString& text, bool fit)
{
    auto owned = std::make_unique<TCardText>();
    owned->SetDpi(side->Dpi());
    TCardText* item = side->AddItem(std::move(owned));
    item->SetPixelLeft(x);
    item->SetPixelTop(y);
    item->Kind = kind;
    item->FitOnPaint = fit;
    item->ChangeText(text.isEmpty() ? GetItemPrompt(kind) : text);
    side->SelectItem(item);
    // Painting fits the item to its text.
    side->Paint();
    side->Invalidate();
    return item;
}

template <class Run>
int TfmCard::WithPaletteDisabled(Run run)
{
    // Keeps the palette from starting another item while the modal loop runs. Calls must not be
    // nested, as the inner one would enable the palette while the outer dialog is still open.
    paletteFrame_->setEnabled(false);
    const int result = run();
    paletteFrame_->setEnabled(true);
    return result;
}

void TfmCard::AddSimpleField(int kind, int x, int y, TCardSide* side)
{
    TfrmText dialog(this, TTextLines::One);
    dialog.SetPrompt(GetItemPrompt(kind));
    // Turns null if the side is destroyed while the dialog is open; the code then stops as it does
    // after a cancel.
    const QPointer<TCardSide> target(side);
    if (WithPaletteDisabled([&] { return dialog.exec(); }) != 1 || !target)
        return;
    // The empty text makes the item start with its prompt. It is painted, fitted and loaded into
    // the panel in that state, and only then gets what the user typed.
    TCardText* item = AddTextItem(kind, x, y, side, QString(), true);
    ShowPanelForItem(item);
    item->ChangeText(dialog.GetText());
    side->Invalidate();
}

void TfmCard::AddLabelledField(int kind, int x, int y, TCardSide* side)
{
    const QString label = GetItemLabel(kind, side->SideNo);
    const QPointer<TCardSide> target(side);
    QString labelText;
    QString value;
    // Generic because the two dialogs are different classes with the same calls. The texts are
    // read after a cancel as well, but the result is checked before they are used.
    auto ask = [&](auto& dialog) {
        dialog.SetLabel(label);
        dialog.SetKind(kind);
        const int result = WithPaletteDisabled([&] { return dialog.exec(); });
        labelText = dialog.GetLabel().trimmed();
        value = dialog.GetValue().trimmed();
        return result;
    };
    int result;
    if (kind == kKindOther) {
        Tfrm2Itemsbig dialog(this);
        result = ask(dialog);
    } else {
        Tfrm2Items dialog(this);
        result = ask(dialog);
    }
    if (result != 1 || !target)
        return;
    if (!labelText.isEmpty()) {
        TCardText* labelItem = AddTextItem(kKindLeader, x, y, side, labelText, true);
        // The value goes to the right of its label with a gap of 5: a label 40 pixels wide at x 20
        // puts the value at 65. With a blank label no label item is made and the value itself
        // stands at 20.
        x += labelItem->GetPixelWidth() + 5;
    }
    AddTextItem(kind, x, y, side, value, false);
}

// Asks nothing, so no modal loop can take the side away and no QPointer is needed.
void TfmCard::AddLine(int x, int y, TCardSide* side)
{
    auto owned = std::make_unique<TCarLine>();
    owned->SetDpi(side->Dpi());
    TCarLine* line = side->AddItem(std::move(owned));
    line->SetPixelLeft(x);
    line->SetPixelTop(y);
    side->SelectItem(line);
    side->Paint();
    side->Invalidate();
}

void TfmCard::AddPicture(int kind, int x, int y, TCardSide* side)
{
    auto dialog = CreateCardPictureDialog(this);
    dialog->SetCard(currentCard_.get());
    const QPointer<TCardSide> target(side);
    if (WithPaletteDisabled([&] { return dialog->Exec(); }) != 1 || !target)
        return;
    auto owned = std::make_unique<TCarImage>();
    owned->SetDpi(side->Dpi());
    owned->SetPixelLeft(x);
    owned->SetPixelTop(y);
    owned->Kind = kind;
    TCarImage* item = side->AddItem(std::move(owned));
    side->SelectItem(item);
    // No width or height was set on this item. AddRegionLogo, which sets both itself, passes false
    // instead.
    item->LoadPicture(dialog->PictureBytes(), true);
    side->Invalidate();
}

void TfmCard::SideSelect(QObject* sender, TSideTarget target)
{
    if (target == kTargetItem) {
        if (auto* item = dynamic_cast<TCardItem*>(sender)) {
            // Shows the panel for the clicked item first, which also covers an empty selection
            // list. The next call then extends it to the whole selection, or hides it if the
            // selection is mixed.
            ShowPanelForItem(item);
            ShowPanelForSelection(item);
        }
    } else if (auto* side = dynamic_cast<TCardSide*>(sender)) {
        ShowSidePanel(side);
    }
}

void TfmCard::ShowPanelForItem(TCardItem* item)
{
    const int itemClass = ItemClassOfKind(item->Kind);
    // A kind without a class leaves the visible panel as it is.
    if (itemClass < 0)
        return;
    const TCardPanelKind kind = PanelOfClass(itemClass);
    Panel(kind).LoadItem(item, currentCard_.get());
    ShowPanel(kind);
}

void TfmCard::ShowPanelForSelection(TCardItem* item)
{
    if (!currentCard_ || currentCard_->SelectedItems.empty())
        return;
    const std::vector<TCardItem*>& selected = currentCard_->SelectedItems;
    // Classes are compared, not kinds, so items of different kinds can share a panel as long as
    // their class is the same. A text selected together with a line shows no panel at all.
    const int first = ItemClassOfKind(selected.front()->Kind);
    const bool same = std::all_of(selected.begin(), selected.end(),
                                  [first](const TCardItem* i) { return ItemClassOfKind(i->Kind) == first; });
    if (!same) {
        HidePanel();
        return;
    }
    ShowPanelForItem(item);
    if (first == 0)
        Panel(TCardPanelKind::Text).LoadSelection(selected, currentCard_.get());
}

void TfmCard::ShowSidePanel(TCardSide* side)
{
    // DeleteBackSide passes on what GetActiveSide returns, which may be null.
    if (!side)
        return;
    Panel(TCardPanelKind::Side).LoadSide(side);
    ShowPanel(TCardPanelKind::Side);
}

// Keeps the rule that at most one panel is visible and that visiblePanel_ is its index, or -1 for
// none. Show and hide panels through this method and HidePanel, or the two drift apart.
void TfmCard::ShowPanel(TCardPanelKind kind)
{
    const int index = int(kind);
    if (visiblePanel_ >= 0 && visiblePanel_ != index)
        panels_[size_t(visiblePanel_)]->Widget()->hide();
    panels_[size_t(index)]->Widget()->show();
    visiblePanel_ = index;
}

void TfmCard::HidePanel()
{
    if (visiblePanel_ >= 0)
        panels_[size_t(visiblePanel_)]->Widget()->hide();
    visiblePanel_ = -1;
}

ICardPropertyPanel* TfmCard::VisiblePanel() const
{
    return visiblePanel_ >= 0 ? panels_[size_t(visiblePanel_)].get() : nullptr;
}

// Leaves the visible panel visible; ClearCard and DropPanelIfGone call HidePanel after it.
void TfmCard::ResetPanels()
{
    for (auto& panel : panels_)
        panel->Reset();
}

// Queued for each change the card reports, so it must do nothing unless an item panel is open with
// nothing selected. When several calls are queued, the first sets visiblePanel_ to -1 and the rest
// return early.
void TfmCard::DropPanelIfGone()
{
    // After a deletion by key nothing is selected any more: a panel of an item would show a
    // freed one, so every panel forgets and the item panels go.
    if (!currentCard_ || !currentCard_->SelectedItems.empty() || visiblePanel_ < 0
        || visiblePanel_ == int(TCardPanelKind::Side))
        return;
    ResetPanels();
    HidePanel();
}

void TfmCard::SideDblClick(QObject* sender, TSideTarget target)
{
    if (target != kTargetItem)
        return;
    if (auto* item = dynamic_cast<TCardItem*>(sender))
        EditItem(item);
}

// Items in neither range have no editor, and a double click on them does nothing.
void TfmCard::EditItem(TCardItem* item)
{
    if (item->Kind >= kKindLogo && item->Kind <= kKindAvatar)
        EditPicture(item);
    else if (item->Kind < kKindTextLast)
        EditText(item);
}

void TfmCard::EditPicture(TCardItem* item)
{
    auto* picture = dynamic_cast<TCarImage*>(item);
    if (!picture)
        return;
    // Watches the item and not its side, because the item can be deleted while the side lives on.
    const QPointer<TCarImage> target(picture);
    auto dialog = CreateCardPictureDialog(this);
    dialog->SetPicture(picture->PictureData);
    dialog->SetCard(currentCard_.get());
    if (WithPaletteDisabled([&] { return dialog->Exec(); }) != 1 || !target)
        return;
    target->LoadPicture(dialog->PictureBytes(), true);
    target->InvalidateSide();
}

void TfmCard::EditText(TCardItem* item)
{
    auto* text = dynamic_cast<TCardText*>(item);
    if (!text)
        return;
    const QPointer<TCardText> target(text);
    TfrmText dialog(this);
    dialog.SetText(text->GetText());
    if (WithPaletteDisabled([&] { return dialog.exec(); }) != 1 || !target)
        return;
    target->ChangeText(dialog.GetText());
    target->InvalidateSide();
    if (target->Mode == 1) {
        // Sets the width back before drawing, so the width that belonged to the old text does not
        // carry over into the new drawing.
        target->SetPixelWidth(10);
        target->Draw();
        target->InvalidateSide();
    }
}

void TfmCard::SideMouseUp(QObject* sender, int button, int shift, int x, int y)
{
    auto* side = dynamic_cast<TCardSide*>(sender);
    if (!side)
        return;
    TCardSideWidget* widget = scrollBox_->HostPanel()->WidgetOf(side);
    // The card reports side coordinates but a menu opens at screen coordinates.
    const QPoint global = widget ? widget->mapToGlobal(QPoint(x, y)) : QPoint(x, y);
    const QPointer<TCardSide> target(side);
    // Asked anew before each of the three menus, since the one before may have changed the item's
    // kind, removed the item or ended the side. Gives 0 when nothing is left under the press.
    auto downKind = [&target] { return target && target->DownItem ? target->DownItem->Kind : 0; };
    if (button == kMouseRight && downKind() > kKindRule) {
        // Set before the menu opens, because the menu's handlers find their item through it.
        menuSide_ = side;
        pictureMenu_->exec(global);
    }
    if (button == kMouseRight && downKind() >= 101 && downKind() <= 199) {
        menuSide_ = side;
        retypeMenu_->exec(global);
    }
    if ((shift & kShift) && downKind() > kKindRule) {
        menuSide_ = side;
        regionMenu_->exec(global);
    }
}

void TfmCard::Retype(int kind)
{
    TCardItem* item = menuSide_ ? menuSide_->DownItem : nullptr;
    if (!item || item->Kind == kind)
        return;
    // Only the kind changes; the item keeps its content and place. The panel is chosen again, as
    // the new kind may belong to another class.
    item->Kind = kind;
    ShowPanelForItem(item);
    item->InvalidateSide();
}

void TfmCard::RegionMenuChosen(int kind)
{
    TCardSide* side = GetActiveSide();
    if (!side)
        return;
    side->DeselectItems(true);
    if (kind == kKindLogo)
        AddRegionLogo(kind, side);
    else
        AddRegionField(kind, side);
    if (HoldsSide(currentCard_.get(), side))
        currentCard_->SetActiveSide(side);
}

void TfmCard::AddRegionField(int kind, TCardSide* side)
{
    // A copy, taken before the dialog opens, so the field lands where the mark was at that moment.
    TRect r = side->ShiftRect();
    // A mark dragged up or to the left has its edges swapped; this puts them in order, so the
    // width and height tests below work. A plain click without a drag is dropped by those tests.
    TCardSide::NormalizeRect(r);
    if (r.Width() <= 1 || r.Height() <= 1)
        return;
    TfrmText dialog(this, TTextLines::One);
    dialog.SetPrompt(GetItemPrompt(kind));
    const QPointer<TCardSide> target(side);
    if (WithPaletteDisabled([&] { return dialog.exec(); }) != 1 || !target)
        return;
    auto owned = std::make_unique<TCardText>();
    owned->SetDpi(side->Dpi());
    TCardText* item = side->AddItem(std::move(owned));
    item->SetPixelLeft(r.Left);
    item->SetPixelTop(r.Top);
    item->SetPixelWidth(r.Width());
    item->SetPixelHeight(r.Height());
    item->Kind = kind;
    // The field keeps the size of the mark instead of shrinking or growing to its text.
    item->FitOnPaint = false;
    item->Hidden = 1;
    item->ChangeText(GetItemPrompt(kind));
    side->SelectItem(item);
    side->Paint();
    ShowPanelForItem(item);
    item->ChangeText(dialog.GetText());
    side->Invalidate();
}

void TfmCard::AddRegionLogo(int kind, TCardSide* side)
{
    TRect r = side->ShiftRect();
    TCardSide::NormalizeRect(r);
    // A mark dragged past the side's edge takes only what the side shows: the logo is the
    // pixels strictly inside the mark, and the side's buffer holds nothing beyond the side.
    r.Left = std::max(r.Left, -1);
    r.Top = std::max(r.Top, -1);
    r.Right = std::min(r.Right, side->Width());
    r.Bottom = std::min(r.Bottom, side->Height());
    if (r.Width() <= 1 || r.Height() <= 1)
        return;
    WithPaletteDisabled([&] {
        // Brings the buffer up to date, with the items just deselected, before its pixels are
        // copied.
        side->Paint();
        // With edges at 10 and 60 the width is 50: 49 pixels are copied starting at 11, scaled to
        // 50, and shown by an item 49 wide at 11.
        const QImage pixels = side->Buffer()
                                  .copy(r.Left + 1, r.Top + 1, r.Width() - 1, r.Height() - 1)
                                  .scaled(r.Width(), r.Height(), Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
        QByteArray jpeg;
        QBuffer stream(&jpeg);
        stream.open(QIODevice::WriteOnly);
        // JPEG stores no transparency, so the alpha channel is dropped before saving.
        pixels.convertToFormat(QImage::Format_RGB32).save(&stream, "JPEG");
        auto owned = std::make_unique<TCarImage>();
        owned->SetDpi(side->Dpi());
        owned->SetPixelLeft(r.Left + 1);
        owned->SetPixelTop(r.Top + 1);
        owned->SetPixelWidth(r.Width() - 1);
        owned->SetPixelHeight(r.Height() - 1);
        owned->Kind = kind;
        owned->Hidden = 1;
        owned->LoadPicture(jpeg, false);
        TCarImage* item = side->AddItem(std::move(owned));
        side->SelectItem(item);
        side->Invalidate();
        // WithPaletteDisabled needs an int from what it runs; nobody reads it here.
        return 0;
    });
}

void TfmCard::CanvasMouse(QMouseEvent& event)
{
    TCardSide* side = GetActiveSide();
    TCardSideWidget* widget = side ? scrollBox_->HostPanel()->WidgetOf(side) : nullptr;
    if (!widget)
        return;
    // Passes presses beside the card on to the active side in that side's own coordinates, which
    // may be negative: with the side at 100 and the mouse at 90, x is -10. A mark can therefore
    // begin outside the card.
    const QPoint at = widget->mapFrom(scrollBox_->Canvas(), event.position().toPoint());
    const int shift = CardShiftCode(event.modifiers());
    switch (event.type()) {
    case QEvent::MouseButtonPress: side->MouseDown(CardButtonCode(event.button()), shift, at.x(), at.y()); break;
    case QEvent::MouseMove: side->MouseMove(shift, at.x(), at.y(), event.buttons() & Qt::LeftButton); break;
    case QEvent::MouseButtonRelease: side->MouseUp(CardButtonCode(event.button()), shift, at.x(), at.y()); break;
    default: break;
    }
}

void TfmCard::Centre()
{
    scrollBox_->CentreCard(kTopShare);
}

void TfmCard::ToggleMoreColumn()
{
    // isHidden tells whether the column itself was hidden, even while the designer is not on
    // screen, where isVisible would be false either way.
    const bool show = secondColumn_->isHidden();
    secondColumn_->setVisible(show);
    paletteFrame_->setFixedWidth(show ? 2 * kColumnWidth : kColumnWidth);
    ShowMoreLink(show ? QStringLiteral("<<") : QStringLiteral(">>"));
    FitPaletteHeight();
}

void TfmCard::FitPaletteHeight()
{
    // As far down as the link or the lowest button shown: the column pictures run on below.
    int bottom = moreLink_->mapTo(paletteFrame_, QPoint(0, moreLink_->height())).y();
    // isVisibleTo ignores whether the window is shown yet, so this works from the constructor. It
    // also leaves out the buttons of a hidden second column. Positions are mapped because the
    // buttons' parent is their column and not the frame.
    for (TPaletteButton* b : paletteFrame_->findChildren<TPaletteButton*>())
        if (b->isVisibleTo(paletteFrame_))
            bottom = std::max(bottom, b->mapTo(paletteFrame_, QPoint(0, b->height())).y());
    paletteFrame_->setFixedHeight(bottom + kPaletteFoot);
    FitPaletteWidth();
}

void TfmCard::FitPaletteWidth()
{
    const QScrollBar* bar = paletteScroll_->verticalScrollBar();
    // A maximum above 0 means the palette is taller than its area and the bar is needed: a bar 17
    // wide makes the area 174 instead of 157. The width has no effect on the vertical range, so
    // this does not trigger itself again.
    paletteScroll_->setFixedWidth(paletteFrame_->width() + (bar->maximum() > 0 ? bar->sizeHint().width() : 0));
}

void TfmCard::ShowMoreLink(const QString& arrows)
{
    moreLink_->SetCaption(arrows + moreText_);
    moreLink_->resize(moreLink_->sizeHint());
    // The link keeps room for its focus frame around the text; the text stays where it was.
    const QSize room =
        (moreLink_->sizeHint() - moreLink_->fontMetrics().size(Qt::TextSingleLine, moreLink_->text())) / 2;
    // The text's top left corner is held at 52, 519. If the text is 60 by 17 and the size hint 66
    // by 21, the room is 3 by 2 and the link moves to 49, 517.
    moreLink_->move(52 - room.width(), 519 - room.height());
}

TPaletteButton* TfmCard::PaletteButton(int kind) const
{
    // Searches both columns, hidden buttons included, and gives null if no button has the kind.
    for (TPaletteButton* b : findChildren<TPaletteButton*>()) {
        if (b->Kind() == kind)
            return b;
    }
    return nullptr;
}

QImage TfmCard::PaletteHover(int kind) const
{
    for (TPaletteButton* b : findChildren<TPaletteButton*>()) {
        if (b->Kind() == kind)
            return b->Hover();
    }
    // An empty image when no button has the kind.
    return {};
}
