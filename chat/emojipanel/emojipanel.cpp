#include "chat/emojipanel/emojipanel.h"

#include "chat/emoji/emojidict.h"
#include "chat/emoji/emojiresources.h"
#include "chat/emojipanel/emojisheet.h"
#include "core/base/log.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/keypress.h"
#include "shell/base/skinimage.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QMetaMethod>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QVBoxLayout>
#include <QWheelEvent>

namespace {

constexpr int kTabWidth = 60;
constexpr int kStripHeight = 34;
constexpr int kPadding = 5;
constexpr int kEmojiPanelFrame = 1;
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
    layout->setContentsMargins(kEmojiPanelFrame, kEmojiPanelFrame, kEmojiPanelFrame, kEmojiPanelFrame);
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
        tab->installEventFilter(this);
        connect(tab, &QAbstractButton::clicked, this, [this, i] { ChooseTab(i); });
        tabImages_.append(tab);
    }

    QFrame* sheetPanel = WhitePanel(this);
    layout->addWidget(sheetPanel, 1);
    auto* sheetLayout = new QVBoxLayout(sheetPanel);
    // The white above and below the pictures lies outside the scroll box: inside it, a scroll
    // of whole rows would show a strip of the row above.
    sheetLayout->setContentsMargins(0, kPadding, 0, kPadding);
    sheetLayout->setSpacing(0);
    sheetScroll_ = new QScrollArea(sheetPanel);
    sheetScroll_->setFrameShape(QFrame::NoFrame);
    // A frame: the sheet in it takes the focus.
    sheetScroll_->setFocusPolicy(Qt::NoFocus);
    sheetScroll_->setPalette(sheetPanel->palette());
    sheetScroll_->viewport()->installEventFilter(this);
    sheetLayout->addWidget(sheetScroll_);
    sheetLayout->addStretch(1);

    auto* padded = WhitePanel(sheetScroll_);
    auto* paddedLayout = new QVBoxLayout(padded);
    paddedLayout->setContentsMargins(kPadding, 0, kPadding, 0);
    paddedLayout->setSizeConstraint(QLayout::SetFixedSize);
    sheet_ = new TEmojiSheet(padded);
    sheet_->setAccessibleName(LoadResText(kSheetName));
    paddedLayout->addWidget(sheet_);
    sheetScroll_->setWidget(padded);
    // A wheel notch scrolls one row of pictures; a dragged bar settles on the nearest row.
    QScrollBar* bar = sheetScroll_->verticalScrollBar();
    bar->setSingleStep(TEmojiSheet::kCell);
    connect(bar, &QScrollBar::sliderReleased, this,
            [bar] { bar->setValue(qRound(double(bar->value()) / TEmojiSheet::kCell) * TEmojiSheet::kCell); });
    connect(sheet_, &TEmojiSheet::Picked, this, &TfmEmojiPanel::ImageedgeClick);
    // The box's focus is the sheet's, whose arrows move along the pictures; the keys the sheet
    // leaves (the page keys) still scroll the box.
    sheetScroll_->setFocusProxy(sheet_);
    connect(sheet_, &TEmojiSheet::CurrentMoved, this, [this](const QRect& cell) {
        const QPoint centre = sheet_->mapTo(sheetScroll_->widget(), cell.center());
        sheetScroll_->ensureVisible(centre.x(), centre.y(), cell.width() / 2, cell.height() / 2);
    });

    connect(qApp, &QApplication::focusChanged, this, &TfmEmojiPanel::FocusChanged);
    FitWholeRows();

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

// A panel shown as a window closes in QWidget's destructor, after this part of it is gone, and the
// focus change that closing makes must not reach FocusChanged.
TfmEmojiPanel::~TfmEmojiPanel()
{
    disconnect(qApp, &QApplication::focusChanged, this, &TfmEmojiPanel::FocusChanged);
}

int TfmEmojiPanel::FittingWidth()
{
    return 2 * kEmojiPanelFrame + 2 * kPadding + TEmojiSheet::kColumns * TEmojiSheet::kCell
        + QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
}

int TfmEmojiPanel::FittingHeight(int rows)
{
    return 2 * kEmojiPanelFrame + kStripHeight + 2 * kPadding + rows * TEmojiSheet::kCell;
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
    // The sheet takes the keys; it marks its first cell only when a key chose the tab.
    sheetScroll_->setFocus(Qt::OtherFocusReason);
}

void TfmEmojiPanel::ChainAfter(QWidget* opener)
{
    // Qt leaves a control that takes no focus where it was in the chain: the tabs are placed
    // while each takes it, and the strip is one stop again after.
    QWidget* previous = opener;
    for (TImageButton* tab : std::as_const(tabImages_)) {
        tab->setFocusPolicy(Qt::TabFocus);
        setTabOrder(previous, tab);
        previous = tab;
    }
    setTabOrder(previous, sheet_);
    MarkTabStop();
}

void TfmEmojiPanel::MarkTabStop()
{
    for (int i = 0; i < tabImages_.size(); ++i)
        tabImages_[i]->setFocusPolicy(i == selected_ ? Qt::TabFocus : Qt::NoFocus);
}

void TfmEmojiPanel::TakeKeyboard()
{
    if (selected_ >= 0)
        tabImages_[selected_]->setFocus(Qt::TabFocusReason);
}

bool TfmEmojiPanel::TabKey(int key)
{
    if (selected_ < 0)
        return false;
    int next = selected_;
    switch (key) {
    case Qt::Key_Left: next = (selected_ + kTabCount - 1) % kTabCount; break;
    case Qt::Key_Right: next = (selected_ + 1) % kTabCount; break;
    case Qt::Key_Home: next = 0; break;
    case Qt::Key_End: next = kTabCount - 1; break;
    default: return false;
    }
    ShowTab(next);
    tabImages_[next]->setFocus(Qt::TabFocusReason);
    return true;
}

void TfmEmojiPanel::FitWholeRows()
{
    const int room = height() - 2 * kEmojiPanelFrame - kStripHeight - 2 * kPadding;
    // Narrower than a whole row of pictures, the box shows its sideways bar below them.
    const int sideways = width() < FittingWidth() ? QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent) : 0;
    const int rows = (room - sideways) / TEmojiSheet::kCell;
    sheetScroll_->setFixedHeight(rows > 0 ? rows * TEmojiSheet::kCell + sideways : std::max(1, room));
}

void TfmEmojiPanel::FocusChanged(QWidget* old, QWidget* now)
{
    if (old && now && isAncestorOf(old) && !isAncestorOf(now))
        emit FocusLeft();
}

void TfmEmojiPanel::keyPressEvent(QKeyEvent* e)
{
    // A holder that does not close the panel leaves Escape to the window.
    if (e->key() == Qt::Key_Escape && IsPlainKey(e)
        && isSignalConnected(QMetaMethod::fromSignal(&TfmEmojiPanel::EscapePressed))) {
        emit EscapePressed();
        return;
    }
    TfmBaseP::keyPressEvent(e);
}

void TfmEmojiPanel::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    FitWholeRows();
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
    sheet_->SetSheet(sheet, param.Count, param.Keys);
    sheet_->parentWidget()->adjustSize();
    bar->setValue(position);
    selected_ = tab;
    MarkTabStop();
}

void TfmEmojiPanel::ImageedgeClick(int index)
{
    if (selected_ < 0)
        return;
    const QStringList& keys = tabs_[selected_].Keys;
    if (index < 0 || index >= keys.size() || !OnPicked)
        return;
    OnPicked(keys[index]);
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
    if (e->type() == QEvent::KeyPress && tabImages_.contains(qobject_cast<TImageButton*>(obj))) {
        const auto* key = static_cast<QKeyEvent*>(e);
        if (IsPlainKey(key) && TabKey(key->key()))
            return true;
    }
    return TfmBaseP::eventFilter(obj, e);
}
