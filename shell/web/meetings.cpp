/*
 * Shows the meetings site in a web view under a row of back, forward, home and refresh buttons.
 * GoHome runs once at the end of construction and again on each click of the home button; it gets
 * the address and the session anew, sets the session cookie where that is allowed, and then loads
 * the page. The other three buttons act directly on the view.
 */
#include "shell/web/meetings.h"

#include "core/base/log.h"
#include "core/text/restext.h"
#include "shell/controls/controlcolours.h"
#include "shell/web/productaddress.h"
#include "shell/web/webview.h"

#include <QHBoxLayout>
#include <QUrl>
#include <QVBoxLayout>

namespace {

constexpr int kBackText = 130;
constexpr int kForwardText = 131;
constexpr int kHomeText = 132;
constexpr int kRefreshHint = 128;

}  // namespace

TfmMeetings::TfmMeetings(QWidget* owner, IWebModule& web) : TfmBaseP(owner), web_(web)
{
    setObjectName(QStringLiteral("TfmMeetings"));
    auto* toolBar = new QWidget(this);
    toolBar->setObjectName(QStringLiteral("toolBar"));
    toolBar->setFixedHeight(41);
    toolBar->setStyleSheet(QStringLiteral("#toolBar { background: rgb(199,201,202); }"));
    auto* outer = new QVBoxLayout(toolBar);
    // The bar is 41 pixels high and the button row leaves its last pixel free, where the darker
    // background shows as a line above the page.
    outer->setContentsMargins(0, 0, 0, 1);
    auto* buttonRow = new QWidget(toolBar);
    buttonRow->setObjectName(QStringLiteral("buttonRow"));
    buttonRow->setStyleSheet(QStringLiteral("#buttonRow { background: rgb(236,240,243); }"));
    outer->addWidget(buttonRow);
    auto* row = new QHBoxLayout(buttonRow);
    row->setContentsMargins(20, 8, 0, 7);
    row->setSpacing(0);
    const tagImgBtnFilename text{QStringLiteral("IDP_PNG_WORK_BTNON"), QStringLiteral("IDP_PNG_WORK_BTNDEF"),
                                 QStringLiteral("IDP_PNG_WORK_BTNDOWN"), QStringLiteral("IDP_PNG_WORK_BTNDISABLE"), 0};
    backButton_ = MakeButton(buttonRow, "backButton", text);
    forwardButton_ = MakeButton(buttonRow, "forwardButton", text);
    homeButton_ = MakeButton(buttonRow, "homeButton", text);
    for (TImageButton* b : {backButton_, forwardButton_, homeButton_}) {
        b->setFixedSize(68, 24);
        b->SetScaled(true);
        QFont f(QStringLiteral("微软雅黑"));
        f.setPixelSize(13);
        b->setFont(f);
        SetTextColour(b, QColor(62, 58, 57));
        row->addWidget(b);
    }
    row->addStretch(1);
    refreshButton_ = MakeButton(buttonRow, "refreshButton",
                                {QStringLiteral("IDB_PNG_FRESHON"), QStringLiteral("IDB_PNG_FRESHDEF"),
                                 QStringLiteral("IDB_PNG_FRESHDOWN"), QString(), 0});
    refreshButton_->setFixedSize(26, 29);
    row->addWidget(refreshButton_, 0, Qt::AlignVCenter);
    row->addSpacing(10);

    // Created with empty hooks: this frame adds no handling of its own for navigation, loading or
    // message boxes.
    view_ = web.CreateView(this, TWebViewHooks{});
    view_->Widget()->setObjectName(QStringLiteral("browserView"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(toolBar);
    layout->addWidget(view_->Widget(), 1);

    LoadTexts();
    connect(backButton_, &QAbstractButton::clicked, this, [this] { view_->Back(); });
    connect(forwardButton_, &QAbstractButton::clicked, this, [this] { view_->Forward(); });
    connect(homeButton_, &QAbstractButton::clicked, this, &TfmMeetings::GoHome);
    connect(refreshButton_, &QAbstractButton::clicked, this, [this] { view_->Reload(); });
    // Must come after the view is created, since it loads into it straight away.
    GoHome();
}

TfmMeetings::~TfmMeetings()
{
    // Removes the view ahead of the other child widgets, which the base class deletes afterwards.
    delete view_->Widget();
}

TImageButton* TfmMeetings::MakeButton(QWidget* parent, const char* name, const tagImgBtnFilename& pictures)
{
    auto* button = new TImageButton(pictures, parent);
    button->setObjectName(QLatin1String(name));
    // These buttons have no look for the release: the pressed picture stays until the mouse leaves.
    button->SetDownUntilLeave(true);
    return button;
}

// Needs all four buttons to exist. The first three carry captions; refresh is a picture only, so
// its text is a tooltip.
void TfmMeetings::LoadTexts()
{
    backButton_->SetCaption(LoadResText(kBackText));
    forwardButton_->SetCaption(LoadResText(kForwardText));
    homeButton_->SetCaption(LoadResText(kHomeText));
    refreshButton_->setToolTip(LoadResText(kRefreshHint));
}

// Without a configured address the view gets a blank page, so that the home button does not leave
// an earlier page standing.
void TfmMeetings::GoHome()
{
    home_ = MeetingsHomeUrl();
    if (home_.isEmpty()) {
        WriteLog(QStringLiteral("meetings: the configuration names no meetings address"));
        view_->Load(QStringLiteral("about:blank"));
        return;
    }
    const QByteArray session = SessionIdValue();
    // The cookie is set only if there is a session and the address may receive it; otherwise the
    // page is loaded all the same, with no cookie set here. Setting it before Load matters, as the
    // first request should already carry it.
    if (!session.isEmpty() && MaySendSessionTo(home_)) {
        const QUrl url(home_);
        // The cookie is tied to scheme, host and port alone: of an https address with port 8443, a
        // path and a query, the last two are left out. An address without a port gives -1, which
        // setPort takes as no port.
        QUrl origin;
        origin.setScheme(url.scheme());
        origin.setHost(url.host());
        origin.setPort(url.port());
        web_.SetCookie(origin, QByteArrayLiteral("JSESSIONID"), session);
    }
    view_->Load(home_);
}
