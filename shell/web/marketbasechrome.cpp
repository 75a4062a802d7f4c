#include "shell/web/marketbasechrome.h"

#include "core/base/globals.h"
#include "core/base/log.h"
#include "core/base/textutil.h"
#include "core/net/serviceaddress.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/areas/mainrequest.h"
#include "shell/cardpopup/datetimesel.h"
#include "shell/cardpopup/shownewcard.h"
#include "shell/prompter/filefilter.h"
#include "shell/web/loadingbar.h"
#include "shell/web/productaddress.h"
#include "shell/web/webview.h"
#include "work/operations/exchangeops.h"
#include "work/operations/orgops.h"

#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

namespace {

// Used both for the bar's fixed height and for the place of the loading bar below it, so the two
// stay together.
constexpr int kTitleBarHeight = 40;
constexpr int kLoadingText = 109;

WaitBoxRun MarketBaseChromeLoading()
{
    WaitBoxRun run;
    run.text = LoadResText(kLoadingText);
    return run;
}

}  // namespace

TfmMarketBaseChrome::TfmMarketBaseChrome(QWidget* owner, IWebModule& web)
    : TfmBaseP(owner), popupTopBar_(new QWidget(this)), captionLabel_(new QLabel(popupTopBar_))
{
    // The title comes from the page: markup in it is shown as text, not rendered.
    captionLabel_->setTextFormat(Qt::PlainText);
    setObjectName(QStringLiteral("TfmMarketBaseChrome"));
    popupTopBar_->setObjectName(QStringLiteral("popupTopBar"));
    popupTopBar_->setFixedHeight(kTitleBarHeight);
    popupTopBar_->setAutoFillBackground(true);
    QPalette top = popupTopBar_->palette();
    top.setColor(QPalette::Window, QColor(16, 137, 227));
    top.setColor(QPalette::WindowText, Qt::white);
    popupTopBar_->setPalette(top);
    auto* topLayout = new QVBoxLayout(popupTopBar_);
    topLayout->setContentsMargins(0, 0, 0, 0);
    topLayout->setSpacing(0);
    captionLabel_->setObjectName(QStringLiteral("captionLabel"));
    captionLabel_->setContentsMargins(16, 0, 16, 0);
    captionLabel_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    captionLabel_->setMinimumWidth(0);
    // With the width ignored the layout takes no account of the text; otherwise a long title would
    // raise the window's minimum width.
    captionLabel_->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Expanding);
    topLayout->addWidget(captionLabel_, 1);
    auto* line = new QFrame(popupTopBar_);
    line->setObjectName(QStringLiteral("popupTopLine"));
    line->setFixedHeight(1);
    line->setStyleSheet(QStringLiteral("background: rgb(199,201,202);"));
    topLayout->addWidget(line);

    TWebViewHooks hooks;
    hooks.navigation = [this](const QString& target, const QString& requester, bool userGesture) {
        return HandleSchemeUrl(target, requester, userGesture);
    };
    // The load hooks use loadingBar_, which is created only after the view, so no load may start
    // before the constructor has ended.
    hooks.loadStarted = [this] { loadingBar_->Start(); };
    hooks.loadFinished = [this](bool) { loadingBar_->Stop(); };
    hooks.titleChanged = [this](const QString& title) { OnTitle(title); };
    hooks.alert = [this](const QString& message) { ShowInfoBox(this, QString(), message, 0); };
    // Only the result 1 counts as the user's consent; any other way of closing the box answers the
    // page with false.
    hooks.confirm = [this](const QString& message) { return ShowInfoBox(this, QString(), message, 1) == 1; };
    view_ = web.CreateView(this, std::move(hooks));
    view_->Widget()->setObjectName(QStringLiteral("browserView"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(popupTopBar_);
    layout->addWidget(view_->Widget(), 1);

    // Kept out of the layout: it lies over the top edge of the page and does not push it down when
    // it appears.
    loadingBar_ = new TLoadingBar(this);
    PlaceLoadingBar();
}

TfmMarketBaseChrome::~TfmMarketBaseChrome()
{
    // Deleted here while the members still exist. Left to the QWidget destructor, the view would
    // go after them, and a hook called during its teardown would use a destroyed title_.
    delete view_->Widget();
}

void TfmMarketBaseChrome::LoadUrl(const QString& address)
{
    address_ = address;
    view_->Load(address);
}

void TfmMarketBaseChrome::ShowTitleBar(bool visible)
{
    popupTopBar_->setVisible(visible);
    PlaceLoadingBar();
}

void TfmMarketBaseChrome::PlaceLoadingBar()
{
    // isVisibleTo also gives the right answer before the window itself is shown, when isVisible
    // would be false and put the loading bar at 0 instead of 40.
    const int top = popupTopBar_->isVisibleTo(this) ? kTitleBarHeight : 0;
    loadingBar_->setGeometry(0, top, width(), TLoadingBar::kHeight);
    loadingBar_->raise();
}

void TfmMarketBaseChrome::resizeEvent(QResizeEvent* e)
{
    TfmBaseP::resizeEvent(e);
    PlaceLoadingBar();
    // The room for the caption changes with the width, so the text is elided again from the full
    // title.
    OnTitle(title_);
}

void TfmMarketBaseChrome::OnTitle(const QString& title)
{
    title_ = title;
    const QString caption = PageCaption(title, QUrl(ServerUrl()).host());
    // The side margins take 32 pixels: a label 300 wide leaves 268 for text. Before the layout has
    // run the label may be narrower than its margins, hence the lower bound of 0 below.
    const int room =
        captionLabel_->width() - captionLabel_->contentsMargins().left() - captionLabel_->contentsMargins().right();
    const QString shown = ElidedName(captionLabel_->fontMetrics(), caption, Qt::ElideRight, qMax(room, 0));
    captionLabel_->setText(shown);
    // The tooltip gives the whole caption only when the label had to shorten it.
    captionLabel_->setToolTip(shown == caption ? QString() : PlainToolTip(caption));
}

// True means the address was a bridge command and must not be navigated to, also when it was
// refused; false leaves it to the browser. An accepted command runs later from the event loop,
// with its own copy of the address, and is dropped if the window is destroyed first.
bool TfmMarketBaseChrome::HandleSchemeUrl(const QString& address, const QString& requester, bool userGesture)
{
    const TBridgeCommand command = BridgeCommandOf(address);
    if (command == TBridgeCommand::None)
        return false;
    if (!IsBridgeOrigin(requester)) {
        WriteLog("web bridge: refused " + address.left(200) + " from " + QUrl(requester).host());
        return true;
    }
    // This command changes the user's card on the service, so a permitted origin is not enough: it
    // takes both a user gesture and a product page.
    if (command == TBridgeCommand::PublishCardId && !(userGesture && IsProductOrigin(requester))) {
        WriteLog("web bridge: refused " + address.left(200) + " without the user's click on a product page");
        return true;
    }
    // Commands open modal boxes and wait boxes: never inside the engine's navigation callback.
    QTimer::singleShot(0, this, [this, command, address] { RunCommand(command, address); });
    return true;
}

void TfmMarketBaseChrome::RunCommand(TBridgeCommand command, const QString& address)
{
    switch (command) {
    case TBridgeCommand::GetCards: Answer(GetCardsAnswer(GetMyCardsJson())); break;
    case TBridgeCommand::WebviewReload:
        if (OnReloadList)
            OnReloadList();
        break;
    case TBridgeCommand::UserChat: ShowUserCardPopup(address); break;
    case TBridgeCommand::GetManuDate: Answer(ManuDateAnswer(PickManuDate())); break;
    case TBridgeCommand::GetImage: {
        // Empty when the user cancels or the file gives no usable picture; the page then gets no
        // answer at all.
        const QString picture = PickImageBase64();
        if (!picture.isEmpty())
            Answer(ImageAnswer(picture));
        break;
    }
    case TBridgeCommand::PublishCardId: {
        auto record = std::make_unique<tagSetCardPublicParam>();
        // The card is named by the page's address. The operation takes over the record, and
        // nothing here waits for its result.
        record->cardid = UrlParamValue(address, QStringLiteral("cardid"));
        record->flag = 1;
        OrgOps::SetCardPublic(std::move(record))->Resume();
        break;
    }
    case TBridgeCommand::SubmitClose:
        // Mode 1 returns to the address last given to LoadUrl, not to the page now shown; mode 2
        // leaves the reload to the owner's callback, if one is set. Other modes do nothing.
        if (Mode == 1)
            view_->Load(address_);
        else if (Mode == 2 && OnReloadList)
            OnReloadList();
        break;
    case TBridgeCommand::Other: WriteLog(address); break;
    // The loading markers, SubmitComplete, UploadComplete and GetLocation end here: their
    // navigation is stopped, but nothing else happens.
    default: break;
    }
}

void TfmMarketBaseChrome::Answer(const QString& statement)
{
    view_->RunJavaScript(statement);
}

QString TfmMarketBaseChrome::GetMyCardsJson()
{
    auto record = std::make_shared<tagOwnCardsJson>();
    // The result is read only after a successful run; otherwise the page is answered with an empty
    // string.
    return RunOperation(ExchangeOps::OwnCardsJson(record), MarketBaseChromeLoading()) ? record->result : QString();
}

QString TfmMarketBaseChrome::PickManuDate()
{
    TfrmDateTimeSel picker(this);
    picker.exec();
    return picker.GetDateText();
}

QString TfmMarketBaseChrome::PickImageBase64()
{
    const QString name = Prompter().OpenFileName(this, TFileKind::Pictures, QString(), PictureOpenFilter());
    if (name.isEmpty())
        return {};
    QFile file(name);
    if (!file.exists() || !file.open(QIODevice::ReadOnly))
        return {};
    const QByteArray bytes = PageImageBytes(file.readAll());
    if (bytes.isEmpty())
        return {};
    return QString::fromLatin1(Base64Encode(bytes));
}

std::unique_ptr<tagDownCardNewParam> TfmMarketBaseChrome::DownloadCardById(const QString& cardId, int& code)
{
    auto record = std::make_shared<tagOrgDownCard>();
    record->cardId = cardId;
    auto thread = OrgOps::DownCard(record);
    const bool ended = RunOperation(thread, MarketBaseChromeLoading());
    // Set before the early return, since ShowUserCardPopup needs the code exactly when there is no
    // card.
    code = thread->ResultCode();
    if (!ended)
        return nullptr;
    return std::move(record->result);
}

// Downloads the card named in the address, shows it, and opens a chat if the user asks for one
// there. Without a card it shows the error text first and only then lets the code lead to a new
// login.
void TfmMarketBaseChrome::ShowUserCardPopup(const QString& address)
{
    const QString cardId = UrlParamValue(address, QStringLiteral("targetcardid"));
    const QString userId = UrlParamValue(address, QStringLiteral("userid"));
    int code = 0;
    const std::unique_ptr<tagDownCardNewParam> card = DownloadCardById(cardId, code);
    if (!card) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
        return;
    }
    TfrmShowNewCard popup(this);
    if (card->hasex != 0)
        popup.ShowExchangeButton(false);
    popup.SetCard(card->carddata, cardId, userId, CardSideLayout::Stacked);
    if (popup.exec() != 1)
        return;
    // The popup may have no chat record even after closing with 1; when it has one, ownership
    // passes on with the request.
    if (auto chat = popup.TakeChatRecord())
        RaiseRequest(MainRequest::OpenChat, this, std::move(chat));
}
