/*
 * Loads the user's own cards into a list and shows the selected one, fetching its XML on demand. A
 * short timer starts the load once the event loop runs. Filling the list makes the first row
 * current, which leads through CardChosen to a download and then to the card view. Rows of the
 * list and of rows_ correspond by position, but they may be replaced while a wait box is up, so
 * code that waits finds its card again by id. OK and Cancel pass 1 and 2 to done and both leave
 * the chosen id set, so a caller has to compare the result.
 */
#include "cards/pickers/selmyquorel.h"

#include "card/imagecard.h"
#include "cards/view/viewcarddetail.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "work/operations/cardops.h"

#include <QListWidget>
#include <QVBoxLayout>

namespace {

constexpr QSize kSelMyquorelClient{716, 430};
constexpr QColor kSelMyquorelFormColour{232, 232, 232};
constexpr QColor kButtonPanel{212, 215, 212};
constexpr QColor kSelMyquorelFrameColour{199, 200, 202};
constexpr int kRowHeight = 25;
constexpr int kSelMyquorelPictureCard = 0x10;

WaitBoxRun Loading()
{
    WaitBoxRun run;
    run.text = LoadResText(109);
    return run;
}

// Places a button with the given geometry as its minimum. The left edge is fixed and a long
// caption extends it to the right: with a geometry 80 wide, a button measuring 95 stays 95 and one
// measuring 60 becomes 80.
TButtonLabel* Button(QWidget* parent, const QRect& geometry, int text)
{
    auto* b = new TButtonLabel(parent);
    b->setCursor(Qt::PointingHandCursor);
    b->SetMinWidth(geometry.width());
    b->SetAutoSizeEx(true);
    b->SetCaption(LoadResText(text));
    b->setGeometry(QRect(geometry.topLeft(), QSize(std::max(b->width(), geometry.width()), geometry.height())));
    return b;
}

}  // namespace

TfrmSelMyquorel::TfrmSelMyquorel(QWidget* owner) : TBaseForm(owner)
{
    resize(kSelMyquorelClient);
    setFont(boxlook::Font(QStringLiteral("Tahoma"), 11));
    auto* body = new QWidget(this);
    body->setGeometry(0, 0, kSelMyquorelClient.width(), kSelMyquorelClient.height() - 41);
    boxlook::Paint(body, kSelMyquorelFormColour);

    cardList_ = new QListWidget(body);
    cardList_->setObjectName(QStringLiteral("cardList"));
    cardList_->setAccessibleName(LoadResText(672));
    cardList_->setAccessibleName(LoadResText(672));
    cardList_->setGeometry(14, 15, 177, 366);
    cardList_->setFont(boxlook::YaHei(13));
    cardList_->setUniformItemSizes(true);
    cardList_->setSelectionMode(QAbstractItemView::SingleSelection);
    cardList_->setEditTriggers(QAbstractItemView::NoEditTriggers);
    cardList_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    cardList_->setTextElideMode(Qt::ElideRight);
    connect(cardList_, &QListWidget::currentRowChanged, this, [this](int row) {
        // Qt reports -1 when no row is current, and there is no card to show then.
        if (row >= 0)
            CardChosen(row);
    });

    auto* cardFrame = new QWidget(body);
    cardFrame->setGeometry(203, 15, 498, 366);
    boxlook::Paint(cardFrame, kSelMyquorelFrameColour);
    auto* frame = new QVBoxLayout(cardFrame);
    frame->setContentsMargins(1, 1, 1, 1);
    cardView_ = new TfmViewCardDetail(cardFrame);
    cardView_->setObjectName(QStringLiteral("cardView"));
    cardView_->SetZoom(kZoom);
    frame->addWidget(cardView_);

    auto* buttonBar = new QWidget(this);
    buttonBar->setGeometry(0, kSelMyquorelClient.height() - 41, kSelMyquorelClient.width(), 41);
    boxlook::Paint(buttonBar, kButtonPanel);
    okButton_ = Button(buttonBar, QRect(128, 8, 80, 25), 100);
    cancelButton_ = Button(buttonBar, QRect(520, 8, 80, 25), 101);
    connect(okButton_, &TButtonLabel::OnClick, this, &TfrmSelMyquorel::OkClick);
    connect(cancelButton_, &TButtonLabel::OnClick, this, &TfrmSelMyquorel::CancelClick);
    SetDefaultButton(okButton_);
    SetCancelButton(cancelButton_);
    SetButtonStrip(buttonBar);

    setWindowTitle(LoadResText(671));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));

    // The timer repeats, so LoadOnOpen has to stop it. Until then the form is fully built but its
    // list is empty.
    loadTimer_.setInterval(10);
    connect(&loadTimer_, &QTimer::timeout, this, &TfrmSelMyquorel::LoadOnOpen);
    loadTimer_.start();
}

TfrmSelMyquorel::~TfrmSelMyquorel() = default;

void TfrmSelMyquorel::LoadOnOpen()
{
    chosenCardId_.clear();
    // Stopped before loading, because the timer could otherwise fire again while the wait box is
    // up and start a second load.
    loadTimer_.stop();
    LoadMyCards();
}

// Replaces the rows only once an answer is there. If the operation was not completed or brought no
// result, the previous list stays as it was.
void TfrmSelMyquorel::LoadMyCards()
{
    // Shared with the operation, so the record lives as long as either side still holds it.
    auto record = std::make_shared<tagOwnCards>();
    auto thread = CardOps::OwnCards(record);
    const bool ended = RunOperation(thread, Loading());
    ReloginIfSessionExpired(thread->ResultCode());
    if (!ended || !record->result)
        return;
    // The list is emptied before rows_, and below each record is added before its item. The list
    // thus never shows a row that rows_ does not have.
    cardList_->clear();
    rows_.clear();
    for (const auto& card : *record->result) {
        rows_.push_back(*card);
        auto* item = new QListWidgetItem(card->alias, cardList_);
        item->setToolTip(PlainToolTip(card->alias));
        item->setSizeHint(QSize(0, kRowHeight));
    }
    // Fires currentRowChanged and so CardChosen(0), which may put up a second wait box for that
    // card's download.
    if (!rows_.empty())
        cardList_->setCurrentRow(0);
}

// Gives the first row with this id, or -1 when the card is no longer listed.
int TfrmSelMyquorel::RowOf(const QString& cardid) const
{
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].cardid == cardid)
            return int(i);
    return -1;
}

// Fetches the XML of one card and stores it with its row. On failure or empty data the row keeps
// its blank XML, so choosing the card again repeats the download.
void TfrmSelMyquorel::DownloadCard(const QString& cardid)
{
    auto record = std::make_shared<tagDownloadCard>();
    record->cardId = cardid;
    auto thread = CardOps::Download(record);
    const bool ended = RunOperation(thread, Loading());
    ReloginIfSessionExpired(thread->ResultCode());
    if (!ended || !record->result || record->result->carddata.isEmpty())
        return;
    QString xml = record->result->carddata;
    // A bit test, since cardtype may carry other bits too: 0x12 & 0x10 is not zero and the XML is
    // converted, 0x02 & 0x10 is zero and it is stored as it came.
    if (record->result->cardtype & kSelMyquorelPictureCard)
        xml = ConvertImageCardXml(xml);
    // The rows may have changed while the wait box was up.
    const int row = RowOf(cardid);
    if (row >= 0)
        rows_[row].cardxml = xml;
}

// Shows the card of a row, downloading its XML first if that is blank. A row out of range does
// nothing.
void TfrmSelMyquorel::CardChosen(int row)
{
    if (row < 0 || row >= RowCount())
        return;
    // A copy, not a reference: the download waits, and rows_ may be rebuilt meanwhile, which would
    // leave a reference dangling.
    const QString cardid = rows_[row].cardid;
    if (rows_[row].cardxml.trimmed().isEmpty())
        DownloadCard(cardid);
    // The old row number may now mean another card, so the id decides. If the card is gone, the
    // view and chosenCardId_ keep their earlier values.
    const int found = RowOf(cardid);
    if (found < 0)
        return;
    chosenCardId_ = cardid;
    cardView_->ShowCardXml(rows_[found].cardxml, kZoom, CardSideLayout::Stacked);
    cardView_->SetCardId(cardid);
    // Puts the keyboard back on the list, so that the arrow keys go on moving through the cards.
    cardList_->setFocus();
}
