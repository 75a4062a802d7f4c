/*
 * Shows pairs of matching cards and collects, per pair, whether to merge and which side to keep.
 * SetCards binds the caller's list, FetchCards downloads the uploaded cards still lacking a
 * result, and ShowOutcome shows either the rows or a failure. Rows are widgets made just around
 * the visible part: LayRows computes their positions into tops_, and ShowRowsInView makes and
 * deletes them. The user's choices live in the pairs and so survive that, until ReadChoices turns
 * them into each pair's `choice`.
 */
#include "company/clientpool/unitpubcard.h"

#include "card/imagecard.h"
#include "company/clientpool/comparecard.h"
#include "company/clientpool/poolokbar.h"
#include "company/companyops.h"
#include "core/text/fillliteral.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/liststate.h"
#include "work/threads/carddownloadsthread.h"

#include <QEvent>
#include <QLabel>
#include <QPointer>
#include <QScrollArea>
#include <QScrollBar>

#include <algorithm>
#include <unordered_map>

namespace {
constexpr int kUnitPubCardTitleText = 786;
constexpr int kBandText = 785;
constexpr int kUnitPubCardOkText = 100;
constexpr QSize kUnitPubCardClient{903, 547};
constexpr int kBandHeight = 40;
constexpr QColor kBandColour{252, 252, 252};
constexpr QColor kUnitPubCardLineColour{199, 201, 202};
constexpr QPoint kBandTextAt{340, 8};
constexpr int kUnitPubCardBarHeight = 41;
constexpr QSize kUnitPubCardOkSize{100, 26};
constexpr int kUploadedCardClass = 0;
constexpr int kCardsNotReadText = 5420;
constexpr int kReadStoppedText = 5421;
constexpr int kCardNotReadText = 5422;
constexpr int kNotMergedBandText = 5436;
}  // namespace

TfrmUnitpubcard::TfrmUnitpubcard(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("frmUnitpubcard"));
    setWindowTitle(LoadResText(kUnitPubCardTitleText));
    SetTitle(windowTitle());
    setFont(boxlook::YaHei(13));
    resize(kUnitPubCardClient);

    auto* band = new QWidget(this);
    band->setObjectName(QStringLiteral("PanelBand"));
    band->setGeometry(0, 0, kUnitPubCardClient.width(), kBandHeight - 1);
    boxlook::Paint(band, kBandColour);
    bandLabel_ = new QLabel(LoadResText(kBandText), band);
    bandLabel_->setObjectName(QStringLiteral("LabelBand"));
    bandLabel_->setFont(boxlook::YaHei(15));
    PlaceBandText();

    const int boxHeight = kUnitPubCardClient.height() - kBandHeight - kUnitPubCardBarHeight;
    scrollBox_ = new QScrollArea(this);
    scrollBox_->setObjectName(QStringLiteral("CardBox"));
    scrollBox_->setFrameShape(QFrame::NoFrame);
    // A frame: the rows in it take the focus, and Tab scrolls to each.
    scrollBox_->setFocusPolicy(Qt::NoFocus);
    scrollBox_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox_->setGeometry(0, kBandHeight, kUnitPubCardClient.width(), boxHeight);
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("ScrollContent"));
    boxlook::Paint(content, Qt::white);
    // The width is fixed and LayRows sets the height; with resizing off, that height is what the
    // scroll bar works from.
    content->setFixedSize(Tfmcomparecard::kWidth, 0);
    scrollBox_->setWidgetResizable(false);
    scrollBox_->setWidget(content);
    scrollBox_->viewport()->installEventFilter(this);
    connect(scrollBox_->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] { ShowRowsInView(); });
    listState_ = new TListState(scrollBox_);
    connect(listState_, &TListState::RetryClicked, this, &TfrmUnitpubcard::RetryClick);
    boxlook::Paint(scrollBox_->viewport(), Qt::white);

    okButton_ = AddPoolOkBar(this,
                             QRect(0, kUnitPubCardClient.height() - kUnitPubCardBarHeight, kUnitPubCardClient.width(),
                                   kUnitPubCardBarHeight),
                             kUnitPubCardOkSize, kUnitPubCardOkText);
    okButton_->move((kUnitPubCardClient.width() - okButton_->width()) / 2,
                    (kUnitPubCardBarHeight - kUnitPubCardOkSize.height()) / 2);
    connect(okButton_, &TButtonLabel::OnClick, this, &TfrmUnitpubcard::OkClick);
    SetDefaultButton(okButton_);
    BuildTitleBar();
    boxlook::Paint(ContentArea(), kUnitPubCardLineColour);
    boxlook::CentreOn(this, owner, size());
}

// A label 600 wide goes to 903 - 600 - 10 = 293; one 200 wide could go to 693 and so keeps the
// design's 340.
void TfrmUnitpubcard::PlaceBandText()
{
    bandLabel_->adjustSize();
    // A longer text than the design's moves left rather than off the band.
    bandLabel_->move(std::min(kBandTextAt.x(), std::max(0, kUnitPubCardClient.width() - bandLabel_->width() - 10)),
                     kBandTextAt.y());
}

TfrmUnitpubcard::~TfrmUnitpubcard()
{
    // The rows go with the scroll box: it must not ask for rows while it goes.
    scrollBox_->verticalScrollBar()->disconnect(this);
    scrollBox_->viewport()->removeEventFilter(this);
}

// The list is kept by address, not copied: it must outlive the rows, and its entries must keep
// their places, since rows know their pair by index.
void TfrmUnitpubcard::SetCards(TSameCardPairs& pairs)
{
    // The old rows go first, as their indexes refer to the list bound before.
    DropRows();
    pairs_ = &pairs;
    const QPointer<TfrmUnitpubcard> self(this);
    const bool complete = FetchCards();
    // The read waits behind a box: the pool, and this dialog with it, may have gone.
    if (self)
        ShowOutcome(complete);
}

void TfrmUnitpubcard::OfferAgain(TSameCardPairs& pairs)
{
    bandLabel_->setText(LoadResText(kNotMergedBandText));
    PlaceBandText();
    scrollBox_->verticalScrollBar()->setValue(0);
    SetCards(pairs);
}

void TfrmUnitpubcard::DropRows()
{
    for (const auto& [index, row] : rows_)
        delete row;
    // Both are cleared before the height changes: the scroll bar may then call ShowRowsInView,
    // which returns at once while tops_ does not match the pairs.
    rows_.clear();
    tops_.clear();
    scrollBox_->widget()->setFixedHeight(0);
}

void TfrmUnitpubcard::RetryClick()
{
    const QPointer<TfrmUnitpubcard> self(this);
    const bool complete = FetchCards();
    if (self)
        ShowOutcome(complete);
}

bool TfrmUnitpubcard::FetchCards()
{
    // One request per uploaded card, even where two pairs share it.
    auto record = std::make_shared<tagCardDownloads>();
    record->cardClass = kUploadedCardClass;
    std::unordered_map<QString, std::vector<int>> pairsOf;
    for (int i = 0; i < RowCount(); ++i) {
        const TSameCardPair& pair = (*pairs_)[i];
        if (pair.cardCode)
            continue;
        std::vector<int>& same = pairsOf[pair.same.cardid];
        // Cards A, B, A give two requests, A and B, with pairsOf[A] = {0, 2}: an empty list marks
        // the first sight of a card, so the test must come before push_back.
        if (same.empty())
            record->cards.push_back({pair.same.cardid, nullptr, std::nullopt});
        same.push_back(i);
    }
    stopped_ = false;
    stopCode_ = 0;
    // Nothing left to read counts as complete, and no wait box appears.
    if (record->cards.empty())
        return true;
    auto thread = std::make_shared<TCardDownloadsThread>(record);
    const WaitBoxRun run{LoadResText(kLoadingTextId), true, WaitLimit::WhileRunning, [record](TfrmShowInfo& box) {
                             record->progress = box.ProgressSink();
                             box.ShowCancelButton();
                         }};
    const QPointer<TfrmUnitpubcard> self(this);
    const bool ended = RunOperation(thread, run);
    if (!self)
        return false;
    // The box never times out: it closed early only by the user's Cancel.
    if (!ended) {
        // Nothing is copied to the pairs after a cancel, so a retry requests these cards again.
        stopped_ = true;
        stopCode_ = kResultRequestFailed;
        return false;
    }
    for (tagCardDownload& c : record->cards) {
        if (!c.code)
            continue;
        const QString xml = c.card ? ShowableCardXml(c.card->carddata, c.card->cardtype) : QString();
        for (int i : pairsOf[c.cardId]) {
            (*pairs_)[i].cardCode = c.code;
            (*pairs_)[i].cardXml = xml;
        }
    }
    // A single unreadable card does not fail the batch: its code goes to its pairs, and stopCode
    // alone decides what is returned.
    stopCode_ = record->stopCode;
    ReloginIfSessionExpired(stopCode_);
    return stopCode_ == 0;
}

void TfrmUnitpubcard::ShowOutcome(bool complete)
{
    if (complete) {
        listState_->ShowRows();
        LayRows();
        ShowRowsInView();
        return;
    }
    // Dropping the rows also empties tops_, by which ReadChoices knows that nothing was offered
    // and merges nothing.
    DropRows();
    const QString headline = LoadResText(kCardsNotReadText);
    listState_->ShowFailed(stopCode_, headline);
    // A stop the user gave has no other cause to tell.
    if (stopped_)
        listState_->TextLabel()->setText(headline + QLatin1Char('\n') + LoadResText(kReadStoppedText));
}

void TfrmUnitpubcard::ReadChoices()
{
    if (!pairs_)
        return;
    // With the merge box ticked the choice is the side, 0 or 1; without it, or while no rows are
    // shown, it is -1, so after a failed read no pair is chosen for merging.
    const bool shown = listState_->Shown() == ListRead::Rows && !tops_.empty();
    for (TSameCardPair& pair : *pairs_)
        pair.choice = shown && pair.merge ? pair.side : TSameCardPair::kNoMerge;
}

Tfmcomparecard* TfrmUnitpubcard::RowAt(int index) const
{
    const auto it = rows_.find(index);
    return it == rows_.end() ? nullptr : it->second;
}

QList<Tfmcomparecard*> TfrmUnitpubcard::LiveRows() const
{
    QList<Tfmcomparecard*> live;
    for (const auto& [index, row] : rows_)
        live.append(row);
    return live;
}

void TfrmUnitpubcard::LayRows()
{
    const int count = RowCount();
    // One entry more than there are rows: the last holds the total height. Open, folded, open with
    // heights O and F gives 0, O, O + F, 2O + F.
    tops_.assign(count + 1, 0);
    int y = 0;
    for (int i = 0; i < count; ++i) {
        tops_[i] = y;
        y += (*pairs_)[i].merge ? Tfmcomparecard::kOpenHeight : Tfmcomparecard::kFoldedHeight;
    }
    tops_[count] = y;
    // tops_ is complete by now, as a changed height can move the scroll bar and so call
    // ShowRowsInView.
    scrollBox_->widget()->setFixedHeight(y);
    for (const auto& [index, row] : rows_)
        row->move(0, tops_[index]);
}

void TfrmUnitpubcard::ShowRowsInView()
{
    const int count = RowCount();
    if (tops_.size() != size_t(count) + 1 || count == 0)
        return;
    // Before the first layout the viewport has no height yet: the box's own height stands in.
    const int height =
        std::max(scrollBox_->viewport()->height(), kUnitPubCardClient.height() - kBandHeight - kUnitPubCardBarHeight);
    const int top = scrollBox_->verticalScrollBar()->value();
    // Finds the row whose span holds y, the last one starting at or before it. With tops 0, 100,
    // 250 and y = 120, the first greater top is 250 at index 2, so the row is 1; a y past the end
    // gives the last row.
    const auto rowAt = [this, count](int y) {
        return int(std::upper_bound(tops_.begin(), tops_.begin() + count, y) - tops_.begin()) - 1;
    };
    // One row more at both ends is built ahead, so Tab from an edge row finds a neighbour; the
    // clamps keep this inside 0 to count - 1.
    const int first = std::max(0, rowAt(top) - 1);
    const int last = std::min(count - 1, rowAt(top + height) + 1);

    // The dialog's own focus: it stays while another window is active.
    QWidget* focused = focusWidget();
    for (auto it = rows_.begin(); it != rows_.end();) {
        Tfmcomparecard* row = it->second;
        // The row with the focus stays even when scrolled away, since deleting it would take the
        // focus with it.
        const bool keep = (it->first >= first && it->first <= last) || (focused && row->isAncestorOf(focused));
        if (keep) {
            ++it;
        } else {
            delete row;
            it = rows_.erase(it);
        }
    }
    bool made = false;
    for (int i = first; i <= last; ++i) {
        if (!rows_.count(i)) {
            MakeRow(i);
            made = true;
        }
    }
    if (made)
        LinkRows();
}

void TfrmUnitpubcard::MakeRow(int index)
{
    const TSameCardPair& pair = (*pairs_)[index];
    auto* row = new Tfmcomparecard(scrollBox_->widget());
    // An empty cardCode does not equal 0, so a card without a result counts as unreadable, like
    // one with an error.
    const bool read = pair.cardCode == 0;
    // The pool's copy may be a picture card as well; other cards pass unchanged.
    row->SetCards(read ? pair.cardXml : QString(), ConvertImageCardXml(pair.same.scarddata), pair.title);
    if (!read)
        row->ShowUnreadable(TSameCardPair::kKeepUploaded,
                            FillLiteral(LoadResText(kCardNotReadText), {ErrorCodeText(pair.cardCode.value_or(0))}));
    row->SetChoice(pair.side, pair.merge);
    row->move(0, tops_[index]);
    // Connected after SetChoice, so restoring the stored choice does not come back as a change.
    connect(row, &Tfmcomparecard::ChoiceChanged, this, [this, index] { RowChanged(index); });
    rows_[index] = row;
    row->show();
}

void TfrmUnitpubcard::LinkRows()
{
    // A row made after the dialog was built would come last in its Tab chain; the rows keep the
    // pairs' order instead, each header before its two sides, and "确定" after them.
    QWidget* previous = nullptr;
    for (const auto& [index, row] : rows_) {
        for (QWidget* stop : {static_cast<QWidget*>(row->MergeBlock()), static_cast<QWidget*>(row->Block(0)),
                              static_cast<QWidget*>(row->Block(1))}) {
            if (previous)
                QWidget::setTabOrder(previous, stop);
            previous = stop;
        }
    }
    if (previous)
        QWidget::setTabOrder(previous, okButton_);
}

void TfrmUnitpubcard::RowChanged(int index)
{
    Tfmcomparecard* row = RowAt(index);
    if (!row)
        return;
    TSameCardPair& pair = (*pairs_)[index];
    // The side is stored before the early return: changing it leaves the row's height alone, so
    // only a changed merge box needs a new layout.
    pair.side = row->Side();
    if (pair.merge == row->Merge())
        return;
    // LayRows reads the pair and not the row, so the new value is stored first.
    pair.merge = row->Merge();
    LayRows();
    ShowRowsInView();
}

bool TfrmUnitpubcard::eventFilter(QObject* obj, QEvent* e)
{
    // A taller viewport uncovers rows without any scrolling to announce them.
    if (obj == scrollBox_->viewport() && e->type() == QEvent::Resize)
        ShowRowsInView();
    return TBaseForm::eventFilter(obj, e);
}
