/*
 * Lays out a tool bar above a scrolling card designer and carries the card through new, open and
 * save. CheckCard() is the gate for these: code 0 lets a card be saved, and the empty-card code
 * lets it be dropped without a question. Opening goes from the file dialog through ReadCardFile()
 * into the designer, and saving from the checked XML to WriteCardFile(). Tool buttons are added
 * first and captioned afterwards, because captions are matched to them by position and settle
 * their widths.
 */
#include "cards/make/cardpage.h"

#include "card/ecard.h"
#include "card/qocfile.h"
#include "cards/designer/fmcard.h"
#include "cards/make/cardfiles.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/focusinview.h"

#include <QEvent>
#include <QFileInfo>
#include <QScrollArea>

#include <algorithm>

namespace {

const QColor kToolBarColour(0xEC, 0xF0, 0xF3);
const QColor kDesignerColour(0xEC, 0xF0, 0xF5);
const QColor kDesignerTextColour(0x3E, 0x3A, 0x39);
constexpr int kButtonMargin = 8;
constexpr int kButtonMinWidth = 68;
// The CheckCard() code on which MayDropCard() asks nothing.
constexpr int kEmptyCard = 100;
constexpr int kCardPageFailedText = 147;
constexpr int kInvalidFileText = 530;
constexpr int kCardPageOverwriteText = 531;
constexpr int kFileTooLargeText = 5103;
constexpr int kPicturesOverBudgetText = 5104;
constexpr int kPicturesTooLargeText = 5105;
constexpr int kPartsLeftOutText = 5106;
constexpr int kRestShownText = 5107;

QString CountText(int textId, int count)
{
    return LoadResText(textId).replace(QStringLiteral("%d"), QString::number(count));
}

// Why parts of an opened card do not show, one line each, and that the rest does.
QString LossesText(const TCardLoadLosses& losses)
{
    // The closing line is added even without losses, so callers ask Any() first.
    QStringList lines;
    if (losses.picturesOverBudget > 0)
        lines << CountText(kPicturesOverBudgetText, losses.picturesOverBudget);
    if (losses.picturesTooLarge > 0)
        lines << CountText(kPicturesTooLargeText, losses.picturesTooLarge);
    if (losses.partsLeftOut > 0)
        lines << LoadResText(kPartsLeftOutText);
    lines << LoadResText(kRestShownText);
    return lines.join(u'\n');
}

}  // namespace

TfmCardPage::TfmCardPage(QWidget* owner) : TfmBaseP(owner)
{
    setFont(boxlook::YaHei(13));
    toolBar_ = new QWidget(this);
    SetBackgroundColour(toolBar_, kToolBarColour);
    toolBar_->setAutoFillBackground(true);

    scrollBox_ = new QScrollArea(this);
    scrollBox_->setFrameShape(QFrame::NoFrame);
    // The page sizes the designer itself, in ScrollBoxResize().
    scrollBox_->setWidgetResizable(false);
    // A frame, not a control: Tab goes to the designer's controls inside it.
    scrollBox_->setFocusPolicy(Qt::NoFocus);
    // Made without a parent; setWidget() below hands it to the scroll box, which then owns it.
    designer_ = new TfmCard;
    SetBackgroundColour(designer_, kDesignerColour);
    SetTextColour(designer_, kDesignerTextColour);
    designer_->setAutoFillBackground(true);
    scrollBox_->setWidget(designer_);
    // The focus comes in from the tool bar above the box, and back from the boxes it asks.
    KeepFocusInView(*scrollBox_);
    // The viewport has its new size only after the box laid out its scroll bars.
    scrollBox_->viewport()->installEventFilter(this);
    resize(866, 600);
}

TfmCardPage::~TfmCardPage() = default;

// Keeps buttons_ and margins_ in step, one entry each per button. The new button gets its place at
// the next PlaceToolButtons(), which SetToolCaptions() calls.
TButtonLabel* TfmCardPage::AddToolButton(int leftMargin)
{
    auto* button = new TButtonLabel(toolBar_);
    button->SetMinWidth(kButtonMinWidth);
    button->SetAutoSizeEx(true);
    buttons_.push_back(button);
    margins_.push_back(leftMargin);
    // The tool bar comes first in the Tab chain, as it comes first on the page: a widget put
    // into a window joins its Tab chain at the end, in its own order, so the designer is put
    // back after each new button.
    scrollBox_->takeWidget();
    // takeWidget() left the designer without a parent, so this also gives its ownership back to
    // the box.
    scrollBox_->setWidget(designer_);
    return button;
}

// Text ids go to the buttons in the order these were added; surplus ids or buttons are passed
// over. The buttons size themselves to their captions, so they are placed again afterwards.
void TfmCardPage::SetToolCaptions(const std::vector<int>& textIds)
{
    for (size_t i = 0; i < buttons_.size() && i < textIds.size(); ++i)
        buttons_[i]->SetCaption(LoadResText(textIds[i]));
    PlaceToolButtons();
}

void TfmCardPage::SetDialogTitles(const QString& openTitle, const QString& saveTitle)
{
    openTitle_ = openTitle;
    saveTitle_ = saveTitle;
}

void TfmCardPage::PlaceToolButtons()
{
    // Each margin is the gap before its own button: margins 10 and 5 with a first button 68 wide
    // put the buttons at 10 and 83.
    int x = 0;
    for (size_t i = 0; i < buttons_.size(); ++i) {
        TButtonLabel* button = buttons_[i];
        x += margins_[i];
        button->setGeometry(x, kButtonMargin, button->width(), kToolBarHeight - 2 * kButtonMargin);
        x += button->width();
    }
}

void TfmCardPage::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    FrameResize();
}

bool TfmCardPage::eventFilter(QObject* watched, QEvent* e)
{
    // Only watches: the event goes on to the base class, so the viewport still handles its own
    // resize.
    if (watched == scrollBox_->viewport() && e->type() == QEvent::Resize)
        ScrollBoxResize();
    return TfmBaseP::eventFilter(watched, e);
}

void TfmCardPage::FrameResize()
{
    toolBar_->setGeometry(0, 0, width(), kToolBarHeight);
    // A page lower than the tool bar gives the box height 0, not a negative one.
    scrollBox_->setGeometry(0, kToolBarHeight, width(), qMax(0, height() - kToolBarHeight));
    // Called directly as well, since the viewport sends no resize event when its size stays the
    // same.
    ScrollBoxResize();
}

void TfmCardPage::ScrollBoxResize()
{
    // Narrower than the palette, the smallest canvas and the property column together, the
    // box scrolls sideways rather than squeeze the column out of reach.
    const int width = std::max(scrollBox_->viewport()->width(), designer_->minimumSizeHint().width());
    // Judged by the box's own height, which scroll bars do not change. The viewport's height
    // shrinks when a horizontal bar appears, so testing that could make the choice flip as bars
    // come and go.
    if (scrollBox_->height() < kDesignerMinHeight) {
        scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
        designer_->setGeometry(0, 0, width, kDesignerMinHeight);
    } else {
        scrollBox_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
        designer_->setGeometry(0, 0, width, scrollBox_->viewport()->height());
    }
}

// Returns the designer's verdict on the current card, 0 when it passes. The XML is handed out
// whatever the code, so callers must look at the code before using it.
int TfmCardPage::CheckCard(QString* xml)
{
    QString text;
    const int code = designer_->GetCardXml(0, text);
    if (xml)
        *xml = text;
    return code;
}

void TfmCardPage::StartNewCard()
{
    designer_->ClearCard();
    designer_->NewCard();
    designer_->SetZoom(kZoom);
}

// The old card is cleared first and is gone from here on, so callers settle beforehand whether it
// may be dropped.
void TfmCardPage::ReplaceCard(const QString& xml)
{
    designer_->ClearCard();
    designer_->LoadCardXml(xml);
    designer_->SetZoom(kZoom);
}

int TfmCardPage::Box(const QString& text, int buttons, const QString& caption)
{
    return ShowInfoBox(this, caption, text, buttons);
}

void TfmCardPage::NewClick()
{
    if (!MayDropCard(529))
        return;
    StartNewCard();
}

bool TfmCardPage::MayDropCard(int questionId)
{
    // An empty card short-circuits the question. Every other code asks, even one for a card that
    // fails the check, since it still holds work; only answer 1 lets it go.
    return CheckCard() == kEmptyCard || Box(LoadResText(questionId), 3) == 1;
}

void TfmCardPage::OpenClick()
{
    const QString path = Prompter().OpenFileName(this, TFileKind::Documents, openTitle_, QocFileFilter());
    // An empty path means no file was chosen, and the current card stays.
    if (!path.isEmpty())
        LoadCardFile(path);
}

// The shown card is replaced only after the file was read, so an unreadable, oversized or foreign
// file leaves it as it was.
bool TfmCardPage::LoadCardFile(const QString& path)
{
    QString xml;
    switch (ReadCardFile(path, xml)) {
    case TCardFileRead::Read: break;
    // The shift turns bytes into whole mebibytes for the message: 8388608 would show as 8.
    case TCardFileRead::TooLarge: Box(CountText(kFileTooLargeText, int(kMaxQocFileBytes >> 20))); return false;
    case TCardFileRead::Unreadable:
    case TCardFileRead::NotACardFile: Box(LoadResText(kInvalidFileText)); return false;
    }
    ReplaceCard(xml);
    // ReplaceCard() returns no result, so the outcome is read from the card itself: one without
    // sides counts as an invalid file.
    const TECard* card = designer_->CurrentCard();
    if (card && card->GetSideCount() == 0) {
        Box(LoadResText(kInvalidFileText));
        return false;
    }
    // Losses are only reported; the card still counts as loaded.
    if (card && card->LoadLosses.Any())
        Box(LossesText(card->LoadLosses));
    return true;
}

void TfmCardPage::SaveAsClick()
{
    QString xml;
    // The text checked here is the very text written below, so a card that fails the check never
    // reaches the disk.
    if (const int code = CheckCard(&xml); code != 0) {
        Box(CardCheckText(code));
        return;
    }
    const QString chosen = Prompter().SaveFileName(this, TFileKind::Documents, saveTitle_, QString(), QocFileFilter());
    if (chosen.isEmpty())
        return;
    const QString path = WithQocExtension(chosen);
    // Asked about the final name: the dialog returned "card", but the file at stake is "card.QOC".
    if (QFileInfo::exists(path) && Box(LoadResText(kCardPageOverwriteText), 1) != 1)
        return;
    if (!WriteCardFile(path, xml))
        Box(LoadResText(kCardPageFailedText));
}
