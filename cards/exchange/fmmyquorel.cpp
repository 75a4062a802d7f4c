/*
 * Lists the user's own cards, shows the chosen one and lets the user send, edit, delete, add or
 * make it the default. LoadMyCards is the centre: a short timer, the refresh and Retry, and a
 * finished edit or new card lead to it, and it rebuilds the list from the service. ShowCardOfRow
 * then fills the viewer and updateParam_, which editing and template sending use later, and
 * decides which text buttons work. Service calls run the event loop while they wait, so rows are
 * found again by card id afterwards. The edit frame takes the place of the list panel inside the
 * same layout.
 */
#include "cards/exchange/fmmyquorel.h"

#include "card/cardvalues.h"
#include "card/imagecard.h"
#include "cards/exchange/exchangelook.h"
#include "cards/exchange/owncardlistmodel.h"
#include "cards/exchange/sendfailures.h"
#include "cards/exchange/symbolrowdelegate.h"
#include "cards/make/frmmakeothercard.h"
#include "cards/pickers/assigncard.h"
#include "cards/view/viewcarddetail.h"
#include "core/base/globals.h"
#include "core/picture/picture.h"
#include "core/text/infobox.h"
#include "core/text/nothingtext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/liststate.h"
#include "shell/controls/underlinelink.h"
#include "work/operations/exchangeops.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListView>
#include <QTimer>
#include <QVBoxLayout>

namespace {
constexpr int kMyquorelLoadingText = 109;
// SendCard tests for this code to decide whether the recipients are opened again after a failure.
constexpr int kSessionExpiredCode = -903;
constexpr int kMyquorelSubmittingText = 110;
constexpr int kMyquorelRefreshHint = 128;
constexpr int kMyquorelDoneText = 146;
constexpr int kSendText = 401;
constexpr int kMyquorelTitleText = 402;
constexpr int kDefaultSuffix = 403;
constexpr int kSendAsTemplateText = 405;
constexpr int kSetDefaultText = 407;
constexpr int kEditText = 112;
constexpr int kMyquorelDeleteText = 113;
constexpr int kAddOwnCardText = 528;
constexpr int kDeleteQuestion = 544;
constexpr int kMyquorelNoRecipientText = 547;
constexpr int kMyquorelNoOwnCardText = 758;
constexpr int kNoOwnCardYetText = 464;
constexpr int kTemplateNote = 886;

// Does not prove that the user has no cards; LoadMyCards looks at the list as well.
constexpr int kNoOwnCard = -701;
// Cards with this source can be neither edited nor deleted here.
constexpr int kFixedSource = 1;
constexpr int kMyquorelButtonGap = 22;

const QColor kMyquorelFormColour = ColorFromBgr(13289927);
const QColor kMyquorelTopBarColour = ColorFromBgr(16248806);
const QColor kTitlePanelColour = ColorFromBgr(16314856);
const QColor kMyquorelTitleColour = ColorFromBgr(12087053);
const QColor kMyquorelListColour = ColorFromBgr(16118251);
const QColor kTextButtonColour = ColorFromBgr(3750462);
const QColor kDisabledTextButtonColour(148, 148, 148);
const QColor kSendTemplateText = ColorFromBgr(12087053);

// Painted as the boxes paint their panels: black text on `colour`.
QWidget* BoxPanel(QWidget* parent, const QColor& colour)
{
    auto* panel = new QWidget(parent);
    boxlook::Paint(panel, colour);
    return panel;
}

// A text button of the bar: underlined in the title colour while the mouse is on it.
TLinkLabel* NewBarTextButton(QWidget* parent)
{
    auto* button = new TUnderlineLink(parent);
    SetTextColour(button, kTextButtonColour);
    button->SetHoverColour(kMyquorelTitleColour);
    return button;
}
}  // namespace

TfmMyquorel::TfmMyquorel(QWidget* owner) : TfmCardListPage(owner)
{
    setObjectName(QStringLiteral("fmMyquorel"));
    resize(984, 502);
    boxlook::Paint(this, kMyquorelFormColour);
    model_ = new TOwnCardListModel(this);
    // Set once; ShowCardOfRow fills in the other fields for each chosen card.
    updateParam_.kind = TfmUpdateCard::kOwnCard;

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    listPanel_ = new QWidget(this);
    listPanel_->setObjectName(QStringLiteral("listPanel"));
    auto* column = new QVBoxLayout(listPanel_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(BuildTopBar());
    auto* body = new QHBoxLayout;
    body->setSpacing(0);
    body->addWidget(BuildList());
    body->addWidget(BuildCardArea(), 1);
    column->addLayout(body, 1);
    layout->addWidget(listPanel_);

    // Needs the widgets that the three Build methods make, so it comes after them.
    LoadTexts();
    // No card is on show yet, so the buttons that act on one start disabled.
    for (TLinkLabel* button : {defaultCardButton_, editButton_, deleteButton_})
        SetTextButtonEnabled(button, false);

    // Loading is put off by 10 ms so that the constructor can return first: the exchange area sets
    // OnRequest and OnDefaultCardName only after it, and the load may report a default card name
    // and open boxes.
    loadTimer_.setSingleShot(true);
    loadTimer_.setInterval(10);
    connect(&loadTimer_, &QTimer::timeout, this, &TfmMyquorel::LoadMyCards);
    loadTimer_.start();
}

TfmMyquorel::~TfmMyquorel() = default;

QWidget* TfmMyquorel::BuildTopBar()
{
    auto* topBar = BoxPanel(this, kMyquorelTopBarColour);
    topBar->setFixedHeight(26);
    auto* row = new QHBoxLayout(topBar);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* titlePanel = BoxPanel(topBar, kTitlePanelColour);
    titlePanel->setFixedWidth(282);
    auto* title = new QHBoxLayout(titlePanel);
    title->setContentsMargins(0, 0, 2, 0);
    title->setSpacing(0);
    titleLabel_ = new QLabel(titlePanel);
    titleLabel_->setAlignment(Qt::AlignCenter);
    titleLabel_->setFont(boxlook::YaHei(13));
    SetTextColour(titleLabel_, kMyquorelTitleColour);
    title->addWidget(titleLabel_, 1);
    refreshButton_ = new TImageButton({QStringLiteral("IDB_PNG_FRESHON"),
                                       QStringLiteral("IDB_PNG_FRESHDEF"),
                                       QStringLiteral("IDB_PNG_FRESHDOWN"),
                                       {},
                                       0},
                                      titlePanel);
    refreshButton_->setFixedSize(26, 24);
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { RefreshClick(); });
    title->addWidget(refreshButton_);
    auto* titleGap = BoxPanel(titlePanel, kMyquorelFormColour);
    titleGap->setFixedSize(2, 26);
    title->addWidget(titleGap);
    row->addWidget(titlePanel);

    auto* buttonPanel = new QWidget(topBar);
    buttonPanel->setMinimumWidth(156);
    auto* buttons = new QHBoxLayout(buttonPanel);
    // The links keep room for their focus frame, 2 pixels on each side of the text.
    buttons->setContentsMargins(10, 0, 10, 0);
    buttons->setSpacing(10);
    // The list holds the addresses of the members, so each new button is stored in its member and
    // laid out in this order.
    for (TLinkLabel** button : {&defaultCardButton_, &editButton_, &deleteButton_}) {
        *button = NewBarTextButton(buttonPanel);
        (*button)->setFont(boxlook::YaHei(12));
        buttons->addWidget(*button);
    }
    connect(defaultCardButton_, &QAbstractButton::clicked, this, [this] { SetDefaultCardClick(); });
    connect(editButton_, &QAbstractButton::clicked, this, [this] { EditCardClick(); });
    connect(deleteButton_, &QAbstractButton::clicked, this, [this] { DeleteCardClick(); });
    defaultCardButton_->setObjectName(QStringLiteral("defaultCardButton"));
    editButton_->setObjectName(QStringLiteral("editButton"));
    deleteButton_->setObjectName(QStringLiteral("deleteButton"));
    row->addWidget(buttonPanel);
    row->addStretch(1);
    return topBar;
}

QWidget* TfmMyquorel::BuildList()
{
    auto* listPanel = BoxPanel(this, kMyquorelListColour);
    listPanel->setFixedWidth(280);
    auto* column = new QVBoxLayout(listPanel);
    column->setContentsMargins(0, 0, 0, 8);
    column->setSpacing(8);
    // Two pictures, for the model to choose between by index.
    column->addWidget(MakeList(listPanel, model_,
                               {LoadPngResource(QStringLiteral("IDP_PNG_MYQUOREL_CARD1")),
                                LoadPngResource(QStringLiteral("IDP_PNG_MYQUOREL_CARD2"))},
                               kRowHeight, 2 + TSymbolRowDelegate::kPictureBox + 4),
                      1);
    // Attaches to the view MakeList has just made, so the two steps cannot change places.
    listState_ = new TListState(RowList());
    connect(listState_, &TListState::RetryClicked, this, &TfmMyquorel::LoadMyCards);
    addCardButton_ = new TButtonLabel(listPanel);
    addCardButton_->setObjectName(QStringLiteral("addCardButton"));
    addCardButton_->setCursor(Qt::PointingHandCursor);
    addCardButton_->SetMinWidth(150);
    addCardButton_->setFixedSize(240, 33);
    connect(addCardButton_, &TButtonLabel::OnClick, this, &TfmMyquorel::AddCardClick);
    column->addWidget(addCardButton_, 0, Qt::AlignHCenter);
    return listPanel;
}

QWidget* TfmMyquorel::BuildCardArea()
{
    using namespace exchangelook;
    auto* cardArea = BoxPanel(this, kMyquorelFormColour);
    auto* column = new QVBoxLayout(cardArea);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addLayout(MakeViewerRow(cardArea), 1);

    auto* sendPanel = BoxPanel(cardArea, kMyquorelListColour);
    sendPanel->setFixedHeight(62);
    auto* bottom = new QHBoxLayout(sendPanel);
    sendBar_ = new QWidget(sendPanel);
    sendBar_->setFixedHeight(kButtonHeight);
    sendButton_ = MakeCaptionedButton(sendBar_, 0,
                                      {QStringLiteral("IDB_PNG_IMGBTNENTER"),
                                       QStringLiteral("IDB_PNG_IMGBTNNORMAL"),
                                       QStringLiteral("IDB_PNG_IMGBTNDOWN"),
                                       {},
                                       0},
                                      Qt::white);
    // The start of 112 + 22 = 134 is provisional: SetButtonCaptions lines the buttons up again
    // once the captions are known.
    sendAsTemplateButton_ = MakeCaptionedButton(sendBar_, kButtonWidth + kMyquorelButtonGap,
                                                {QStringLiteral("IDB_PNG_IMGBTN_SENDTMPENTER"),
                                                 QStringLiteral("IDB_PNG_IMGBTN_SENDTMP"),
                                                 QStringLiteral("IDB_PNG_IMGBTN_SENDTMPDOWN"),
                                                 {},
                                                 0},
                                                kSendTemplateText);
    sendButton_->setObjectName(QStringLiteral("sendButton"));
    sendAsTemplateButton_->setObjectName(QStringLiteral("sendAsTemplateButton"));
    connect(sendButton_, &QAbstractButton::clicked, this, [this] { SendCardClick(); });
    connect(sendAsTemplateButton_, &QAbstractButton::clicked, this, [this] { SendAsTemplateClick(); });
    bottom->addWidget(sendBar_, 0, Qt::AlignCenter);
    column->addWidget(sendPanel);
    return cardArea;
}

void TfmMyquorel::LoadTexts()
{
    titleLabel_->setText(LoadResText(kMyquorelTitleText));
    refreshButton_->setToolTip(LoadResText(kMyquorelRefreshHint));
    defaultCardButton_->SetCaption(LoadResText(kSetDefaultText));
    editButton_->SetCaption(LoadResText(kEditText));
    deleteButton_->SetCaption(LoadResText(kMyquorelDeleteText));
    addCardButton_->SetCaption(LoadResText(kAddOwnCardText));
    // Last of the texts for the send bar: the widths of the buttons and of the bar follow from the
    // captions passed here, so a new caption has to go through this call too.
    exchangelook::SetButtonCaptions(sendBar_, {sendButton_, sendAsTemplateButton_},
                                    {LoadResText(kSendText), LoadResText(kSendAsTemplateText)}, kMyquorelButtonGap);
}

QString TfmMyquorel::CardIdOfRow(int row) const
{
    // Expects a row the model holds; there is no check here.
    return model_->Card(row).cardid;
}

void TfmMyquorel::SetTextButtonEnabled(TLinkLabel* button, bool enabled)
{
    button->setEnabled(enabled);
    // The colour is set for every state, so a disabled button needs the grey of its own.
    SetTextColour(button, enabled ? kTextButtonColour : kDisabledTextButtonColour);
}

// Empties the page, reads the cards together with the default one and fills the list. It ends
// without rows in two cases: the user has no cards and is offered to make one, or the read failed
// and Retry is shown.
void TfmMyquorel::LoadMyCards()
{
    // A load asked for before the first timer shot replaces that shot; otherwise the cards would
    // be read twice.
    loadTimer_.stop();
    // Done before the wait, during which clicks still arrive and would act on cards that are being
    // replaced.
    for (TLinkLabel* button : {defaultCardButton_, editButton_, deleteButton_})
        SetTextButtonEnabled(button, false);
    CardView()->ClearCard();
    model_->Clear();
    HideArrows();

    auto record = std::make_shared<tagOwnCardsAndDefault>();
    int code = 0;
    const bool done = RunExchange(ExchangeOps::OwnCardsAndDefault(record), kMyquorelLoadingText, code);
    FacadeList<tagEnumcard_sParam> cards;
    std::unique_ptr<tagEnumcard_sParam> defaultCard;
    // When the call is not done the record is left alone and both locals stay null, which the
    // branches below treat as a failure to read.
    if (done) {
        cards = std::move(record->cards);
        defaultCard = std::move(record->defaultCard);
    }
    ReloginIfSessionExpired(code);
    if (code == kNoOwnCard) {
        // The code also comes when the cards came but none is the default one: only a user
        // without cards is offered to make one.
        if (!cards) {
            // The state is set before the box, so the list already says why it is empty while the
            // question is open.
            listState_->ShowEmpty(NothingText(kNoOwnCardYetText));
            // An agreement opens the card maker, which calls LoadMyCards again when a card was
            // made; this call has nothing more to do.
            if (ShowInfoBox(this, QString(), NothingText(kMyquorelNoOwnCardText), 1) == 1)
                AddCardClick();
            return;
        }
    } else if (!done || code != 0 || !cards) {
        // Cards that did not come are not "no cards": the list says so, with Retry.
        listState_->ShowFailed(code == 0 ? kResultRequestFailed : code);
        return;
    }
    // The code may still be -701 here, when there are cards but no default one. The read itself
    // worked, so 0 is passed on.
    listState_->Show(ListReadOf(true, 0, !cards->empty()), 0, NothingText(kNoOwnCardYetText));
    // Stays empty when no default card came.
    QString defaultId;
    if (defaultCard) {
        // Gives the name early, from the alias; ShowCardOfRow reports it again from the card's own
        // text once row 0 is shown.
        if (OnDefaultCardName)
            OnDefaultCardName(defaultCard->alias);
        defaultId = defaultCard->cardid;
    }
    std::vector<tagEnumcard_sParam> rows;
    rows.reserve(cards->size());
    for (const auto& card : *cards)
        if (card)
            rows.push_back(*card);
    model_->Fill(std::move(rows), defaultId, LoadResText(kDefaultSuffix));
    // The reset in Fill leaves nothing selected, so the first card is chosen anew.
    ChooseFirstRow();
}

void TfmMyquorel::ShowCardOfRow(int row)
{
    if (!StartRow(row))
        return;
    // They stay disabled during the download and on the early return below; only the end of this
    // method turns them on, for the card then on show.
    for (TLinkLabel* button : {defaultCardButton_, editButton_, deleteButton_})
        SetTextButtonEnabled(button, false);

    // A copy, since a reload during the download replaces the model's rows.
    const QString cardId = model_->Card(row).cardid;
    updateParam_.cardid = cardId;
    updateParam_.cardxml = model_->Card(row).cardxml;
    updateParam_.cardtype = model_->Card(row).cardtype;
    updateParam_.cardname = model_->Card(row).alias;

    // Only a card without its text is downloaded. CacheCard keeps the answer in the model, so
    // choosing the same row again needs no second download until the next load.
    if (model_->Card(row).cardxml.isEmpty()) {
        const auto downloaded = DownloadCard(cardId);
        // The waits ran the event loop: the rows are found again by id.
        row = model_->FindByCardId(cardId);
        // Gives up when the card is gone or another row has been chosen meanwhile. If a reload
        // moved the card from row 3 to row 1, it goes on only while row 1 is the selected one.
        if (row < 0 || row != SelectedRow())
            return;
        if (downloaded)
            model_->CacheCard(row, downloaded->carddata, downloaded->cardtype);
    }
    // Taken after CacheCard, so it carries the downloaded text and type.
    const tagEnumcard_sParam& card = model_->Card(row);
    const QString xml = ShowCard(cardId, card.cardxml, card.cardtype);
    // Row 0 is treated as the default card throughout: its name goes to the handler here, and
    // below it is the one row that cannot be made the default.
    if (!xml.isEmpty() && row == 0 && OnDefaultCardName)
        OnDefaultCardName(GetCardItemText(xml, QStringLiteral("101")));
    // Replaces the text stored before the download, which may have been empty, by what ShowCard
    // returned. The edit page and the template note both read it.
    updateParam_.cardxml = xml;
    updateParam_.cardtype = card.cardtype;
    SetTextButtonEnabled(defaultCardButton_, row != 0);
    // Editing and deleting depend on the source alone, so the default card can be edited and
    // deleted too unless its source is 1.
    SetTextButtonEnabled(editButton_, card.source != kFixedSource);
    SetTextButtonEnabled(deleteButton_, card.source != kFixedSource);
}

void TfmMyquorel::SendCardClick()
{
    SendCard(false);
}

void TfmMyquorel::SendAsTemplateClick()
{
    SendCard(true);
}

// Lets the user pick recipients and sends them the chosen card, as a template or as it is. The
// loop goes round again only after an expired session; success, an empty choice, any other failure
// or a cancelled dialog ends it.
void TfmMyquorel::SendCard(bool asTemplate)
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    // Fixed before the dialog opens, so each try sends the same card even if the selection changes
    // in between.
    const QString cardId = model_->Card(row).cardid;
    // Lives outside the loop, which is what keeps the chosen recipients from one try to the next.
    TfrmAssignCard dialog(this);
    // A send that met an expired session opens the recipients again as they were: after the
    // login, the same 提交 sends.
    while (dialog.exec() == 1) {
        const std::optional<QStringList> ids = dialog.GetRecipientIds();
        if (!ids || ids->isEmpty()) {
            ShowInfoBox(this, QString(), LoadResText(kMyquorelNoRecipientText), 0);
            return;
        }
        // A new record for each try, so no result of a failed send is carried into the next.
        auto record = std::make_shared<tagSendCard>();
        record->request.cardid = cardId;
        record->request.paids = *ids;
        if (asTemplate)
            record->request.name =
                LoadResText(kTemplateNote)
                    .replace(QStringLiteral("%s"), GetCardItemText(updateParam_.cardxml, QStringLiteral("101")));
        // Sending creates something on the service: the box waits for the real answer.
        int code = 0;
        const bool done = RunExchange(asTemplate ? ExchangeOps::SendAsTemplate(record) : ExchangeOps::SendCard(record),
                                      kMyquorelSubmittingText, code, WaitLimit::WhileRunning);
        if (done && record->result) {
            ShowInfoBox(this, QString(), LoadResText(kMyquorelDoneText), 0);
            return;
        }
        // The recipients are taken from the record only after a finished call; otherwise an empty
        // list is passed and the text has to come from elsewhere.
        QString text = SendFailureText(done ? record->request.paids : QStringList(),
                                       [&dialog](const QString& id) { return dialog.GetRecipientName(id); });
        // When the request itself failed no recipient carries a code: the box says why.
        if (text.isEmpty())
            text = ErrorCodeText(code);
        ShowInfoBox(this, QString(), text, 0);
        if (code != kSessionExpiredCode)
            return;
        // Once the recipients are up again, the login comes over them.
        QTimer::singleShot(0, &dialog, [code] { ReloginAfterFailureBox(code); });
    }
}

void TfmMyquorel::EditCardClick()
{
    // Made at the first edit and kept, so the handler is connected once and later edits only hand
    // over new parameters.
    if (!updateFrame_) {
        updateFrame_ = new TfmUpdateCard(this);
        updateFrame_->setObjectName(QStringLiteral("UpdateFrame"));
        updateFrame_->hide();
        updateFrame_->OnRequest = [this](TFrameRequest& r) { OnUpdateCardRequest(r.sender, r.kind); };
        layout()->addWidget(updateFrame_);
    }
    // The list panel and the edit frame share one layout, so one is hidden before the other is
    // shown; OnUpdateCardRequest swaps them back.
    listPanel_->hide();
    updateFrame_->show();
    // The parameters describe the card last shown. The edit button is enabled only after
    // ShowCardOfRow has completed them.
    updateFrame_->SetParam(updateParam_);
}

void TfmMyquorel::OnUpdateCardRequest(QObject* sender, TRequestKind kind)
{
    const std::optional<UpdateCardRequest> request = kind.As<UpdateCardRequest>();
    // Requests of another kind or from another sender are ignored and leave the edit frame open.
    if (!request || sender != updateFrame_)
        return;
    // The list comes back for both outcomes and before the reload, whose waiting and failure
    // states are shown on it.
    updateFrame_->hide();
    listPanel_->show();
    switch (*request) {
    case UpdateCardRequest::Updated: LoadMyCards(); break;
    // Nothing was changed, so the rows and the chosen card are kept without asking the service.
    case UpdateCardRequest::Cancelled: break;
    }
}

void TfmMyquorel::DeleteCardClick()
{
    const std::optional<QString> cardId = ChosenCardId();
    // The id is read before the question is asked, so the card deleted is the one chosen at the
    // click. Any answer but 1 leaves it alone.
    if (!cardId || ShowInfoBox(this, QString(), LoadResText(kDeleteQuestion), 1) != 1)
        return;
    auto record = std::make_shared<tagDeleteOwnCard>();
    record->cardId = *cardId;
    Submit(ExchangeOps::DeleteOwnCard(record), record->result,
           [this](bool on) { SetTextButtonEnabled(deleteButton_, on); });
}

void TfmMyquorel::SetDefaultCardClick()
{
    const std::optional<QString> cardId = ChosenCardId();
    // Without a chosen card there is nothing to send.
    if (!cardId)
        return;
    auto record = std::make_shared<tagSetDefaultCard>();
    record->request.cardid = *cardId;
    // Follows the same path as deleting, but without a question, since another card can be made
    // the default at any time.
    Submit(ExchangeOps::SetDefault(record), record->result,
           [this](bool on) { SetTextButtonEnabled(defaultCardButton_, on); });
}

void TfmMyquorel::AddCardClick()
{
    TfrmMakeOtherCard dialog(this, MadeCardOwner::User);
    // A result other than 1 means no card was made, and the list stays as it is. After a new card
    // the whole list is read again, which also finds out whether the default card has changed.
    if (dialog.exec() == 1)
        LoadMyCards();
}
