#include "chat/emojipanel/emojipanel.h"

#include "chat/emoji/emojidict.h"
#include "chat/emoji/emojiresources.h"
#include "chat/emojipanel/emojisheet.h"
#include "core/base/log.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"

#include <QApplication>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kTabWidth = 60;
constexpr int kStripHeight = 34;
constexpr int kPadding = 5;
constexpr int kTabCount = 5;
// One notch of a mouse wheel.
constexpr int kWheelNotch = 120;

const QColor kSelectedTab(0xE4, 0xE7, 0xEB);

constexpr int kSheetName = 394;

// Tab pictures, category (index into the dictionary's tables), sheet and the text naming the
// category, from the left.
struct TabDef {
    const char* picture;
    int category;
    const char* sprite;
    int name;
};
constexpr TabDef kTabDefs[kTabCount] = {
    {"EMOJI_INDEX_PEOPLE", 0, "IDP_PNG_EMOTIONPNG1", 5201},  {"EMOJI_INDEX_OBJECTS", 1, "IDP_PNG_EMOTIONPNG2", 5202},
    {"EMOJI_INDEX_NATURE", 2, "IDP_PNG_EMOTIONPNG3", 5203},  {"EMOJI_INDEX_PLACES", 3, "IDP_PNG_EMOTIONPNG4", 5204},
    {"EMOJI_INDEX_SYMBOLS", 4, "IDP_PNG_EMOTIONPNG5", 5205},
};

QFrame* WhitePanel(QWidget* parent)
{
    auto* panel = new QFrame(parent);
    panel->setAutoFillBackground(true);
    QPalette pal = panel->palette();
    pal.setColor(QPalette::Window, Qt::white);
    panel->setPalette(pal);
    return panel;
}

}  // namespace

TfmEmojiPanel::TfmEmojiPanel(QWidget* owner) : TfmBaseP(owner)
{
    InitEmojiResources();
    resize(382, 96);
    setAutoFillBackground(true);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, Qt::black);
    setPalette(pal);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);

    QFrame* tabStrip = WhitePanel(this);
    tabStrip->setFixedHeight(kStripHeight);
    layout->addWidget(tabStrip);
    selectedTabMark_ = new QLabel(tabStrip);
    selectedTabMark_->setGeometry(306, 0, kTabWidth, kStripHeight);
    selectedTabMark_->setAutoFillBackground(true);
    QPalette selectedPal = selectedTabMark_->palette();
    selectedPal.setColor(QPalette::Window, kSelectedTab);
    selectedTabMark_->setPalette(selectedPal);
    for (int i = 0; i < kTabCount; ++i) {
        auto* tab = new TImageButton(tabStrip);
        tab->setGeometry(i * kTabWidth, 0, kTabWidth, kStripHeight);
        // The hint names the picture for the mouse and a screen reader alike.
        tab->setToolTip(LoadResText(kTabDefs[i].name));
        connect(tab, &QAbstractButton::clicked, this, [this, i] { ChooseTab(i); });
        tabImages_.append(tab);
    }

    QFrame* sheetPanel = WhitePanel(this);
    layout->addWidget(sheetPanel, 1);
    auto* sheetLayout = new QVBoxLayout(sheetPanel);
    sheetLayout->setContentsMargins(0, 0, 0, 0);
    sheetScroll_ = new QScrollArea(sheetPanel);
    sheetScroll_->setFrameShape(QFrame::NoFrame);
    // The panel is only 96 pixels high: the scroll box takes what is left, however little.
    sheetScroll_->setMinimumSize(1, 1);
    // A frame: the sheet in it takes the focus.
    sheetScroll_->setFocusPolicy(Qt::NoFocus);
    sheetScroll_->setPalette(sheetPanel->palette());
    sheetScroll_->viewport()->installEventFilter(this);
    sheetLayout->addWidget(sheetScroll_);

    auto* padded = WhitePanel(sheetScroll_);
    auto* paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(kPadding, kPadding, kPadding, kPadding);
    paddedLayout->setSizeConstraint(QLayout::SetFixedSize);
    sheet_ = new TEmojiSheet(padded);
    sheet_->setAccessibleName(LoadResText(kSheetName));
    paddedLayout->addWidget(sheet_);
    sheetScroll_->setWidget(padded);
    // A wheel notch scrolls one row of pictures.
    sheetScroll_->verticalScrollBar()->setSingleStep(TEmojiSheet::kCell);
    connect(sheet_, &TEmojiSheet::Picked, this, &TfmEmojiPanel::ImageedgeClick);
    // The box's focus is the sheet's, whose arrows move along the pictures; the keys the sheet
    // leaves (the page keys) still scroll the box.
    sheetScroll_->setFocusProxy(sheet_);
    connect(sheet_, &TEmojiSheet::CurrentMoved, this, [this](const QRect& cell) {
        const QPoint centre = sheet_->mapTo(sheetScroll_->widget(), cell.center());
        sheetScroll_->ensureVisible(centre.x(), centre.y(), cell.width() / 2, cell.height() / 2);
    });

    BuildTabs();
    if (tabs_.isEmpty()) {
        for (TImageButton* tab : std::as_const(tabImages_))
            tab->hide();
        selectedTabMark_->hide();
        sheet_->hide();
        return;
    }
    ShowTab(0);
}

TfmEmojiPanel::~TfmEmojiPanel() = default;

int TfmEmojiPanel::FittingWidth()
{
    constexpr int kFrame = 1;
    return 2 * kFrame + 2 * kPadding + TEmojiSheet::kColumns * TEmojiSheet::kCell
        + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

void TfmEmojiPanel::BuildTabs()
{
    const QList<QStringList>& tables = EmojiTables();
    if (tables.size() < kTabCount) {
        WriteLog(QStringLiteral("emoji panel: the dictionary holds %1 categories, not %2")
                     .arg(tables.size())
                     .arg(kTabCount));
        return;
    }
    for (const TabDef& def : kTabDefs) {
        const QString picture = QString::fromLatin1(def.picture);
        const QStringList& keys = tables.at(def.category);
        tabs_.append(
            {picture, picture + QStringLiteral("_PRESS"), keys, QString::fromLatin1(def.sprite), int(keys.size())});
    }
}

void TfmEmojiPanel::ChooseTab(int tab)
{
    if (tab < 0 || tab >= tabs_.size())
        return;
    ShowTab(tab);
    // The mouse chose the tab: the sheet takes the keys without a focus mark at its first cell.
    sheetScroll_->setFocus(Qt::MouseFocusReason);
}

void TfmEmojiPanel::ShowTab(int tab)
{
    for (int i = 0; i < tabs_.size(); ++i) {
        const QString& picture = i == tab ? tabs_[i].PressedPicture : tabs_[i].NormalPicture;
        tabImages_[i]->SetPictures({picture, picture, picture, {}, 0});
    }
    selectedTabMark_->move(tabImages_[tab]->pos());
    selectedTabMark_->lower();

    const tagEmojiTabParam& param = tabs_[tab];
    const QPixmap sheet = SkinPixmap(param.SpriteName);
    // The sheet changes size; the scroll bars keep their value as far as the new sheet allows.
    QScrollBar* bar = sheetScroll_->verticalScrollBar();
    const int position = bar->value();
    sheet_->SetSheet(sheet, param.Count);
    sheet_->parentWidget()->adjustSize();
    bar->setValue(position);
    selected_ = tab;
}

void TfmEmojiPanel::ImageedgeClick(int index)
{
    if (selected_ < 0)
        return;
    const QStringList& keys = tabs_[selected_].Keys;
    if (index < 0 || index >= keys.size())
        return;
    RaiseRequest(0, this, WinPayload::Of(keys[index]));
}

void TfmEmojiPanel::SheetWheel(int deltaY)
{
    sheetScroll_->setFocus(Qt::MouseFocusReason);
    // One line per notch; a high-resolution wheel's small steps add up to notches.
    wheelRest_ += deltaY;
    QScrollBar* bar = sheetScroll_->verticalScrollBar();
    while (wheelRest_ >= kWheelNotch) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepSub);
        wheelRest_ -= kWheelNotch;
    }
    while (wheelRest_ <= -kWheelNotch) {
        bar->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        wheelRest_ += kWheelNotch;
    }
}

// The wheel scrolls the pictures by whole rows, which the scroll box alone would not.
bool TfmEmojiPanel::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::Wheel && obj == sheetScroll_->viewport()) {
        SheetWheel(static_cast<QWheelEvent*>(e)->angleDelta().y());
        return true;
    }
    return TfmBaseP::eventFilter(obj, e);
}
