/*
 * Lists the exchange requests waiting for an answer, shows the chosen sender's card and sends the
 * user's agreement or refusal. LoadRequests empties the page, reads the list and ends in one of
 * three states: failed with Retry, a notice that there are none, or rows with the first one
 * chosen. ShowRequestRow downloads the card of a chosen row and then opens the answer bar. Answer
 * closes the bar again before it submits. The waits run the event loop, so a card id taken before
 * a wait is what identifies a request after it, not its row number.
 */
#include "cards/exchange/fmexrequest.h"

#include "card/cardvalues.h"
#include "cards/exchange/exchangelook.h"
#include "cards/exchange/exrequestlistmodel.h"
#include "cards/exchange/symbolrowdelegate.h"
#include "cards/view/viewcarddetail.h"
#include "core/base/globals.h"
#include "core/picture/picture.h"
#include "core/text/nothingtext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/liststate.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/folders.h"
#include "work/operations/exchangeops.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QStackedLayout>
#include <QVBoxLayout>

namespace {
constexpr int kExRequestLoadingText = 109;
constexpr int kExRequestRefreshHint = 128;
constexpr int kExRequestTitleText = 408;
constexpr int kRefuseText = 409;
constexpr int kAgreeText = 410;
constexpr int kNoRequestText = 756;

// These two values go into the request as its action, so they are part of what the service
// expects.
constexpr int kAgree = 0;
constexpr int kRefuse = 1;
constexpr int kExchangeFolderType = 10;
// 不交换 at the left of the button panel, 同意交换 134 pixels from its left.
constexpr int kButtonGap = 22;

const QColor kFormColour = ColorFromBgr(13289927);
const QColor kExRequestListColour = ColorFromBgr(16118251);
const QColor kTopBarColour(230, 239, 247);
const QColor kTitleColour = ColorFromBgr(12087053);
const QColor kEmptyTextColour(36, 36, 36);
}  // namespace

TfmExRequest::TfmExRequest(QWidget* owner) : TfmCardListPage(owner)
{
    setObjectName(QStringLiteral("fmExRequest"));
    resize(906, 459);
    boxlook::Paint(this, kFormColour);
    // Made before BuildContent, which hands it to the list.
    model_ = new TExRequestListModel(this);

    auto* stack = new QStackedLayout(this);
    // With StackAll the layout hides nothing by itself, so the code has to show, hide and raise
    // the notice and the content in pairs.
    stack->setStackingMode(QStackedLayout::StackAll);
    emptyNotice_ = new QLabel(this);
    emptyNotice_->setObjectName(QStringLiteral("emptyNotice"));
    emptyNotice_->setAlignment(Qt::AlignCenter);
    emptyNotice_->setAutoFillBackground(true);
    emptyNotice_->setFont(boxlook::YaHei(15));
    QPalette pal = emptyNotice_->palette();
    pal.setColor(QPalette::Window, kExRequestListColour);
    pal.setColor(QPalette::WindowText, kEmptyTextColour);
    emptyNotice_->setPalette(pal);
    stack->addWidget(emptyNotice_);
    content_ = BuildContent();
    // RowList has a view to give only after BuildContent has made the list.
    listState_ = new TListState(RowList());
    connect(listState_, &TListState::RetryClicked, this, &TfmExRequest::LoadRequests);
    stack->addWidget(content_);
    // Until the first load the notice is what covers the page.
    content_->hide();
    emptyNotice_->raise();
    LoadTexts();
}

TfmExRequest::~TfmExRequest() = default;

// Makes the title bar, the list, the card viewer and the answer bar, and sets the members for the
// widgets used later. Captions are left to LoadTexts, which therefore must run after it.
QWidget* TfmExRequest::BuildContent()
{
    using namespace exchangelook;
    auto* content = new QWidget(this);
    content->setObjectName(QStringLiteral("content"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* topBar = new QWidget(content);
    boxlook::Paint(topBar, kTopBarColour);
    topBar->setFixedHeight(26);
    auto* top = new QHBoxLayout(topBar);
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(0);
    auto* titlePanel = new QWidget(topBar);
    titlePanel->setFixedWidth(282);
    auto* title = new QHBoxLayout(titlePanel);
    title->setContentsMargins(0, 0, 0, 0);
    title->setSpacing(0);
    titleLabel_ = new QLabel(titlePanel);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setFont(boxlook::YaHei(13));
    QPalette pal = titleLabel_->palette();
    pal.setColor(QPalette::WindowText, kTitleColour);
    titleLabel_->setPalette(pal);
    title->addWidget(titleLabel_, 1);
    refreshButton_ = new TImageButton({QStringLiteral("IDB_PNG_FRESHON"),
                                       QStringLiteral("IDB_PNG_FRESHDEF"),
                                       QStringLiteral("IDB_PNG_FRESHDOWN"),
                                       {},
                                       0},
                                      titlePanel);
    refreshButton_->setFixedSize(26, 24);
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { LoadRequests(); });
    title->addWidget(refreshButton_);
    auto* titleGap = new QWidget(titlePanel);
    boxlook::Paint(titleGap, kFormColour);
    titleGap->setFixedSize(2, 26);
    title->addWidget(titleGap);
    top->addWidget(titlePanel);
    top->addStretch(1);
    column->addWidget(topBar);
    column->addSpacing(1);

    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    // The single picture here is the one the model's PictureRole of 0 points to.
    QListView* list = MakeList(content, model_, {LoadPngResource(QStringLiteral("IDP_PNG_MYQUOREL_CARD1"))}, kRowHeight,
                               TSymbolRowDelegate::kPictureBox + 4);
    list->setFixedWidth(280);
    body->addWidget(list);

    auto* viewerColumn = new QWidget(content);
    auto* right = new QVBoxLayout(viewerColumn);
    right->setContentsMargins(0, 0, 1, 0);
    right->setSpacing(0);
    right->addLayout(MakeViewerRow(viewerColumn), 1);
    auto* answerPanel = new QWidget(viewerColumn);
    boxlook::Paint(answerPanel, kExRequestListColour);
    answerPanel->setFixedHeight(57);
    auto* bottom = new QHBoxLayout(answerPanel);
    answerBar_ = new QWidget(answerPanel);
    answerBar_->setObjectName(QStringLiteral("answerBar"));
    answerBar_->setFixedHeight(kButtonHeight);
    refuseButton_ = MakeCaptionedButton(answerBar_, 0,
                                        {QStringLiteral("IDP_PNG_EXCHG_IMGBTNGRYON"),
                                         QStringLiteral("IDP_PNG_EXCHG_IMGBTNGRY"),
                                         QStringLiteral("IDP_PNG_EXCHG_IMGBTNGRYDOWN"),
                                         {},
                                         0},
                                        Qt::white);
    // Starts at 112 + 22 = 134; SetButtonCaptions moves it further right if the caption of the
    // refuse button needs a wider button.
    agreeButton_ = MakeCaptionedButton(answerBar_, kButtonWidth + kButtonGap,
                                       {QStringLiteral("IDB_PNG_IMGBTNENTER"),
                                        QStringLiteral("IDB_PNG_IMGBTNNORMAL"),
                                        QStringLiteral("IDB_PNG_IMGBTNDOWN"),
                                        {},
                                        0},
                                       Qt::white);
    refuseButton_->setObjectName(QStringLiteral("refuseButton"));
    agreeButton_->setObjectName(QStringLiteral("agreeButton"));
    connect(refuseButton_, &QAbstractButton::clicked, this, [this] { RefuseClick(); });
    connect(agreeButton_, &QAbstractButton::clicked, this, [this] { AgreeClick(); });
    // Nothing can be answered until ShowRequestRow has a request on show.
    answerBar_->setEnabled(false);
    bottom->addWidget(answerBar_, 0, Qt::AlignCenter);
    right->addWidget(answerPanel);
    body->addWidget(viewerColumn, 1);
    column->addLayout(body, 1);
    return content;
}

void TfmExRequest::LoadTexts()
{
    emptyNotice_->setText(NothingText(kNoRequestText));
    titleLabel_->setText(LoadResText(kExRequestTitleText));
    refreshButton_->setToolTip(LoadResText(kExRequestRefreshHint));
    exchangelook::SetButtonCaptions(answerBar_, {refuseButton_, agreeButton_},
                                    {LoadResText(kRefuseText), LoadResText(kAgreeText)}, kButtonGap);
}

QString TfmExRequest::CardIdOfRow(int row) const
{
    // The row is not checked here, so it has to be one the model holds.
    return model_->Request(row).cardid;
}

void TfmExRequest::LoadRequests()
{
    // Everything of the old list goes before the wait: the text, so that an empty notice does not
    // claim there are no requests while they are still being read, and the answer bar, so that no
    // click answers a request that is about to vanish.
    emptyNotice_->setText(QString());
    answerBar_->setEnabled(false);
    CardView()->ClearCard();
    model_->Clear();

    // Shared with the operation, which fills it; the result is read only once the call is known to
    // be done.
    auto record = std::make_shared<tagWaitingRequests>();
    int code = 0;
    const bool done = RunExchange(ExchangeOps::WaitingRequests(record), kExRequestLoadingText, code);
    // Comes before the failure branch, so an expired session is handled and the list still shows
    // the failure.
    ReloginIfSessionExpired(code);
    // Requests that did not come are not "no requests": the list says so, with Retry.
    if (!done || code != 0 || !record->result) {
        // The failure is drawn over the request list, so the content has to be in front even
        // though it has no rows.
        emptyNotice_->hide();
        content_->show();
        content_->raise();
        listState_->ShowFailed(code);
        return;
    }
    // Takes away a failure left from an earlier try before the rows or the notice appear.
    listState_->ShowRows();
    // Either sign of emptiness is enough: a total of 0 or a list without entries.
    if (record->total == 0 || record->result->empty()) {
        emptyNotice_->setText(NothingText(kNoRequestText));
        emptyNotice_->show();
        emptyNotice_->raise();
        content_->hide();
        return;
    }
    emptyNotice_->hide();
    content_->show();
    content_->raise();
    std::vector<tagEnumcard_n_oParam> rows;
    rows.reserve(record->result->size());
    for (const auto& request : *record->result)
        if (request)
            rows.push_back(*request);
    model_->Fill(std::move(rows));
    // Needs the filled model, as the reset in Fill has just dropped the selection.
    ChooseFirstRow();
}

void TfmExRequest::ShowRequestRow(int row)
{
    if (!StartRow(row))
        return;
    // Closed while the card is on its way, so the user cannot answer a request whose card is not
    // on show yet.
    answerBar_->setEnabled(false);

    // Copied, because a reload during the download would leave a reference into the model
    // dangling.
    const QString cardId = model_->Request(row).cardid;
    const auto card = DownloadCard(cardId);
    // The waits ran the event loop: a reload may have replaced the rows meanwhile.
    if (SelectedRow() < 0 || model_->Request(SelectedRow()).cardid != cardId)
        return;
    if (card)
        ShowCard(cardId, card->carddata, card->cardtype);
    // Also reached when the card could not be downloaded: an answer needs only the request's id,
    // so the user can still refuse or agree.
    answerBar_->setEnabled(true);
}

void TfmExRequest::RefuseClick()
{
    Answer(kRefuse);
}

void TfmExRequest::AgreeClick()
{
    Answer(kAgree);
}

QString TfmExRequest::GetExchangeFoldId()
{
    FacadeList<tagEnumfoldParam> folders;
    // The lambda fills a local by reference, so folders may be read only after the wait has
    // returned.
    RunBehindWait(this, LoadResText(kExRequestLoadingText), [&folders] { folders = CtrlEnumfold(); });
    if (!folders)
        return {};
    // The first match wins when several folders have type 10, and null entries are passed over.
    for (const auto& folder : *folders)
        if (folder && folder->type == kExchangeFolderType)
            return folder->foldid;
    return {};
}

// Sends one answer for the chosen request; action is kAgree or kRefuse. Without a chosen row
// nothing is sent and the bar stays as it was.
void TfmExRequest::Answer(int action)
{
    const std::optional<QString> cardId = ChosenCardId();
    if (!cardId)
        return;
    // Closed before the folders are read, because that wait would otherwise let a second click
    // send another answer.
    answerBar_->setEnabled(false);
    auto record = std::make_shared<tagAnswerRequest>();
    record->request.cardid = *cardId;
    record->request.action = action;
    // Only an agreement brings a card that needs a folder. An empty id, from no such folder or a
    // failed read, is sent as it is.
    if (action == kAgree)
        record->request.foldid = GetExchangeFoldId();
    // The callback lets Submit, which knows how the call ended, switch the answer bar on or off.
    Submit(ExchangeOps::AnswerRequest(record), record->result, [this](bool on) { answerBar_->setEnabled(on); });
}
