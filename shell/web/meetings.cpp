#include "shell/web/meetings.h"

#include "core/base/log.h"
#include "core/text/restext.h"
#include "shell/base/skinimage.h"
#include "shell/web/productaddress.h"
#include "shell/web/webview.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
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
    auto* panel5 = new QWidget(this);
    panel5->setObjectName(QStringLiteral("Panel5"));
    panel5->setFixedHeight(41);
    panel5->setStyleSheet(QStringLiteral("#Panel5 { background: rgb(199,201,202); }"));
    auto* outer = new QVBoxLayout(panel5);
    outer->setContentsMargins(0, 0, 0, 1);
    auto* panel1 = new QWidget(panel5);
    panel1->setObjectName(QStringLiteral("Panel1"));
    panel1->setStyleSheet(QStringLiteral("#Panel1 { background: rgb(236,240,243); }"));
    outer->addWidget(panel1);
    auto* row = new QHBoxLayout(panel1);
    row->setContentsMargins(20, 8, 0, 7);
    row->setSpacing(0);
    row->addWidget(MakeTextButton(panel1, QStringLiteral("Panel25"), image5_, label7_));
    row->addWidget(MakeTextButton(panel1, QStringLiteral("Panel2"), image1_, label1_));
    row->addWidget(MakeTextButton(panel1, QStringLiteral("Panel4"), image3_, label3_));
    row->addStretch(1);
    image7_ = new QLabel(panel1);
    image7_->setObjectName(QStringLiteral("Image7"));
    image7_->setFixedSize(26, 29);
    image7_->setAlignment(Qt::AlignCenter);
    image7_->setCursor(Qt::PointingHandCursor);
    image7_->installEventFilter(this);
    row->addWidget(image7_, 0, Qt::AlignVCenter);
    row->addSpacing(10);
    label7_->setObjectName(QStringLiteral("Label7"));
    label1_->setObjectName(QStringLiteral("Label1"));
    label3_->setObjectName(QStringLiteral("Label3"));
    image5_->setObjectName(QStringLiteral("Image5"));
    image1_->setObjectName(QStringLiteral("Image1"));
    image3_->setObjectName(QStringLiteral("Image3"));

    view_ = web.CreateView(this, TWebViewHooks{});
    view_->Widget()->setObjectName(QStringLiteral("WebBrowser1"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(panel5);
    layout->addWidget(view_->Widget(), 1);

    LoadTexts();
    BindButtons();
    GoHome();
}

TfmMeetings::~TfmMeetings()
{
    delete view_->Widget();
}

QWidget* TfmMeetings::MakeTextButton(QWidget* parent, const QString& name, QLabel*& image, QLabel*& label)
{
    auto* panel = new QWidget(parent);
    panel->setObjectName(name);
    panel->setFixedSize(68, 24);
    image = new QLabel(panel);
    image->setGeometry(0, 0, 68, 24);
    image->setScaledContents(true);
    label = new QLabel(panel);
    label->setGeometry(0, 0, 68, 24);
    label->setAlignment(Qt::AlignCenter);
    label->setAttribute(Qt::WA_TranslucentBackground);
    QFont f(QStringLiteral("微软雅黑"));
    f.setPixelSize(13);
    label->setFont(f);
    label->setStyleSheet(QStringLiteral("color: rgb(62,58,57); background: transparent;"));
    label->setCursor(Qt::PointingHandCursor);
    label->installEventFilter(this);
    return panel;
}

void TfmMeetings::LoadTexts()
{
    label7_->setText(LoadResText(kBackText));
    label1_->setText(LoadResText(kForwardText));
    label3_->setText(LoadResText(kHomeText));
    image7_->setToolTip(LoadResText(kRefreshHint));
    SetButtonPicture(image7_, QStringLiteral("IDB_PNG_FRESHDEF"));
}

void TfmMeetings::BindButtons()
{
    const QString hover = QStringLiteral("IDP_PNG_WORK_BTNON");
    const QString normal = QStringLiteral("IDP_PNG_WORK_BTNDEF");
    const QString down = QStringLiteral("IDP_PNG_WORK_BTNDOWN");
    buttons_ = {{label1_, image1_, hover, normal, down},
                {label7_, image5_, hover, normal, down},
                {label3_, image3_, hover, normal, down},
                {image7_, image7_, QStringLiteral("IDB_PNG_FRESHON"), QStringLiteral("IDB_PNG_FRESHDEF"),
                 QStringLiteral("IDB_PNG_FRESHDOWN")}};
    for (const Button& b : buttons_)
        SetButtonPicture(b.image, b.normal);
}

QLabel* TfmMeetings::ImageOf(const QLabel* label) const
{
    for (const Button& b : buttons_) {
        if (b.label == label)
            return b.image;
    }
    return nullptr;
}

void TfmMeetings::SetButtonPicture(QLabel* image, const QString& name)
{
    LoadPngResource(image, name);
}

void TfmMeetings::GoHome()
{
    home_ = MeetingsHomeUrl();
    if (home_.isEmpty()) {
        WriteLog(QStringLiteral("meetings: the configuration names no meetings address"));
        view_->Load(QStringLiteral("about:blank"));
        return;
    }
    const QByteArray session = SessionIdValue();
    if (!session.isEmpty() && MaySendSessionTo(home_)) {
        const QUrl url(home_);
        QUrl origin;
        origin.setScheme(url.scheme());
        origin.setHost(url.host());
        origin.setPort(url.port());
        web_.SetCookie(origin, QByteArrayLiteral("JSESSIONID"), session);
    }
    view_->Load(home_);
}

void TfmMeetings::Click(QObject* control)
{
    if (control == label7_)
        view_->Back();
    else if (control == label1_)
        view_->Forward();
    else if (control == label3_)
        GoHome();
    else if (control == image7_)
        view_->Reload();
}

bool TfmMeetings::eventFilter(QObject* obj, QEvent* e)
{
    for (const Button& b : buttons_) {
        if (obj != b.label)
            continue;
        switch (e->type()) {
        case QEvent::Enter:
            SetButtonPicture(b.image, b.hover);
            break;
        case QEvent::Leave:
            SetButtonPicture(b.image, b.normal);
            break;
        case QEvent::MouseButtonPress:
            if (static_cast<QMouseEvent*>(e)->button() == Qt::LeftButton)
                SetButtonPicture(b.image, b.down);
            break;
        case QEvent::MouseButtonRelease: {
            // The pressed picture stays until the mouse leaves.
            const auto* me = static_cast<QMouseEvent*>(e);
            if (me->button() == Qt::LeftButton && b.label->rect().contains(me->position().toPoint()))
                Click(b.label);
            break;
        }
        default:
            break;
        }
        break;
    }
    return TfmBaseP::eventFilter(obj, e);
}
