/*
 * Lays out a frameless, fixed-size box by hand and drives it. The constructor creates the widgets
 * at fixed pixel positions, then LoadTexts fills in the captions and fits the update button to its
 * own, and last come the version and the site address. The clicks lead on from there: to the
 * licence dialog, to the browser, or through a version check to a message or the update dialog. As
 * the window has no system frame, the event filter moves it by its strip, and setVisible remembers
 * the focus on opening for the return on closing.
 */
#include "shell/about/about.h"

#include "core/base/globals.h"
#include "core/net/serviceaddress.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/about/licence.h"
#include "shell/about/update.h"
#include "shell/base/imagebutton.h"
#include "shell/base/returnfocus.h"
#include "shell/base/skinimage.h"
#include "shell/base/skinpalette.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/linklabel.h"
#include "shell/links/openorsay.h"
#include "work/facades/versioncheck.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

namespace {

constexpr int kWidth = 372;
constexpr int kHeight = 353;
constexpr int kStrip = 39;
// The width between the one-pixel borders left and right, 372 - 2 = 370; strip and body both use
// it.
constexpr int kInner = kWidth - 2;
constexpr QColor kCloseEnter{222, 3, 2};
constexpr QColor kCloseDown{177, 1, 0};
constexpr int kLicenceNotice = 5004;
constexpr int kReadLicence = 5006;

// A centred label over the whole inner width. Plain text keeps Qt from reading markup in whatever
// the label is given.
QLabel* Line(QWidget* parent, int top, int height)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(0, top, kInner, height);
    l->setAlignment(Qt::AlignCenter);
    return l;
}

}  // namespace

QString AboutVersionText(const QString& clientVersion)
{
    return QStringLiteral("v") + clientVersion;
}

TfrmAbout::TfrmAbout(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setFont(boxlook::YaHei(12));
    boxlook::Paint(this, kFrameColour);
    UseSkinPalette(this);

    titleStrip_ = new QFrame(this);
    titleStrip_->setGeometry(1, 1, kInner, kStrip);
    boxlook::Paint(titleStrip_, kStripColour);
    logoImage_ = new QLabel(titleStrip_);
    // Centred in the strip with whole pixels: (39 - 24) / 2 = 7 above the logo, 8 below it.
    logoImage_->setGeometry(8, (kStrip - 24) / 2, 24, 24);
    LoadPngResource(logoImage_, QStringLiteral("IDP_PNG_ICON_LOGO"));
    titleLabel_ = new QLabel(titleStrip_);
    titleLabel_->setTextFormat(Qt::PlainText);
    // The title starts at 40 and is 370 - 40 - 44 = 286 wide, so it ends at 326, four pixels
    // before the close button at 330.
    titleLabel_->setGeometry(40, 0, kInner - 40 - 44, kStrip);
    titleLabel_->setFont(boxlook::YaHei(13));
    QPalette white = titleLabel_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    titleLabel_->setPalette(white);
    const QString close = QStringLiteral("IDB_PNG_FRMCLOSE");
    // One picture is given for all three states; the background colours set next are what tells
    // them apart.
    closeButton_ = new TImageButton({close, close, close, QString(), 0}, titleStrip_);
    closeButton_->SetBackgrounds({kCloseEnter, kStripColour, kCloseDown});
    closeButton_->setGeometry(kInner - 40, 0, 40, 32);
    connect(closeButton_, &QAbstractButton::clicked, this, &QDialog::reject);

    body_ = new QWidget(this);
    // Starts under the border and strip at y = 40 and is 353 - 39 - 2 = 312 high, which leaves the
    // last pixel row to the frame.
    body_->setGeometry(1, 1 + kStrip, kInner, kHeight - kStrip - 2);
    boxlook::Paint(body_, kBodyColour);
    bannerImage_ = new QLabel(body_);
    bannerImage_->setGeometry(0, 0, kInner, 130);
    bannerImage_->setScaledContents(true);
    versionLabel_ = Line(body_, 134, 22);
    versionLabel_->setFont(boxlook::YaHei(14));
    // The program is free software: its notice says so, and the link shows the licence itself.
    licenceNoticeLabel_ = Line(body_, 158, 38);
    licenceNoticeLabel_->setWordWrap(true);
    licenceNoticeLabel_->setContentsMargins(12, 0, 12, 0);
    licenceLink_ = new TLinkLabel(body_);
    licenceLink_->setGeometry(0, 197, kInner, 20);
    licenceLink_->SetAlignment(Qt::AlignCenter);
    connect(licenceLink_, &QAbstractButton::clicked, this, &TfrmAbout::LicenceClick);
    siteLink_ = new TLinkLabel(body_);
    siteLink_->setGeometry(0, 219, kInner, 20);
    siteLink_->SetAlignment(Qt::AlignCenter);
    connect(siteLink_, &QAbstractButton::clicked, this, &TfrmAbout::SiteClick);
    updateButton_ =
        new TImageButton({QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"), QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"),
                          QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"), QString(), 0},
                         body_);
    // Only a starting place: LoadTexts widens the button for a long caption and centres it again,
    // but keeps this top and height.
    updateButton_->setGeometry((kInner - 200) / 2, 248, 200, 36);
    updateButton_->SetScaled(true);
    updateButton_->setPalette(white);
    connect(updateButton_, &QAbstractButton::clicked, this, &TfrmAbout::UpdateClick);
    // Close was created before the links and the update button, so without this chain Tab would
    // reach it first.
    setTabOrder(licenceLink_, siteLink_);
    setTabOrder(siteLink_, updateButton_);
    setTabOrder(updateButton_, closeButton_);
    // The box opens on its one action, never on the title strip's close.
    updateButton_->setFocus(Qt::OtherFocusReason);

    // The logo and the title lie on the strip and are watched too, so a press on them drags as
    // well. The close button is left out and keeps its clicks.
    for (QObject* o :
         {static_cast<QObject*>(titleStrip_), static_cast<QObject*>(logoImage_), static_cast<QObject*>(titleLabel_)})
        o->installEventFilter(this);

    // Needs the widgets created above, as it writes to them without a null test.
    LoadTexts();
    versionLabel_->setText(AboutVersionText(CurrentClientVersion()));
    // The site's root: the same address before and after the service's configuration names
    // the web pages under it.
    QUrl site = ServiceWebOrigin();
    site.setPath(QStringLiteral("/"));
    // An address without a usable host would make a poor caption, so the service's address text
    // stands in for it. SiteClick opens this caption, whichever of the two it is.
    siteLink_->SetCaption(site.isValid() && !site.host().isEmpty() ? site.toString() : ServiceWebAddress());
    if (owner)
        move(owner->mapToGlobal(QPoint(105, 89)));
}

TfrmAbout::~TfrmAbout() = default;

// Both the focus on opening and the state on closing are read before the base call, because
// showing and hiding change them. A call that doesn't change the visibility leaves the remembered
// widget alone. That widget is held by a QPointer, so it reads as null if it is destroyed while
// the box is open.
void TfrmAbout::setVisible(bool visible)
{
    if (visible && !isVisible() && !isAncestorOf(QApplication::focusWidget()))
        focusBefore_ = QApplication::focusWidget();
    // The focus goes back only if the box was the active window; one closed in the background
    // doesn't pull the focus away from where the user is now.
    const bool closing = !visible && isVisible() && isActiveWindow();
    QDialog::setVisible(visible);
    if (closing)
        ReturnFocus(this, focusBefore_);
}

// Can be called again: the texts are replaced, and the button is measured and centred afresh from
// its new caption.
void TfrmAbout::LoadTexts()
{
    LoadPngResource(bannerImage_, QStringLiteral("IDP_PNG_ABOUT_BGLOGO"));
    titleLabel_->setText(LoadResText(104));
    setWindowTitle(titleLabel_->text());
    updateButton_->SetCaption(LoadResText(313));
    closeButton_->setAccessibleName(LoadResText(5070));
    licenceNoticeLabel_->setText(LoadResText(kLicenceNotice));
    licenceLink_->SetCaption(LoadResText(kReadLicence));
    // The button picture grows with its caption, so a longer caption is never cut.
    const int needed = updateButton_->fontMetrics().horizontalAdvance(updateButton_->text()) + 40;
    // A caption of 120 pixels needs 160 and gets the minimum of 200; one of 210 needs 250 and
    // starts at (370 - 250) / 2 = 60. The upper bound, 350, keeps ten pixels free on each side.
    const int width = std::clamp(needed, 200, kInner - 20);
    updateButton_->setGeometry((kInner - width) / 2, updateButton_->y(), width, updateButton_->height());
}

// Code 0 ends in a message and a failed request in its error text. Any other code that comes with
// an item counts as a newer version.
void TfrmAbout::UpdateClick()
{
    const TVersionCheck check = CheckClientVersion();
    if (check.code == 0) {
        ShowInfoBox(this, QString(), LoadResText(448), 0);
        return;
    }
    // The test for a missing item also guards the dereferences below, whatever the code says.
    if (check.code == kResultRequestFailed || !check.item) {
        ShowInfoBox(this, QString(), ErrorCodeText(check.code), 0);
        return;
    }
    TfrmUpdate update(this);
    update.Setup(ErrorCodeText(100), check.item->updateurl, check.item->updatecontent);
    // exec() blocks until the dialog is closed, so the local object outlives its use.
    update.exec();
}

void TfrmAbout::SiteClick()
{
    // Opens the text the link shows, so what the user reads is what is opened.
    OpenLinkOrSay(this, siteLink_->text());
}

void TfrmAbout::LicenceClick()
{
    TfrmLicence licence(this);
    licence.exec();
}

// The strip, its logo and its title drag the box: that is all a filter does here.
bool TfrmAbout::eventFilter(QObject* obj, QEvent* e)
{
    // Stays null for events that aren't one of these three mouse types, so each test below checks
    // it before use.
    const auto* me = (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease
                      || e->type() == QEvent::MouseMove)
        ? static_cast<QMouseEvent*>(e)
        : nullptr;
    if (me && me->button() == Qt::LeftButton && e->type() == QEvent::MouseButtonPress) {
        // Where the platform can move the window itself, it takes over the whole drag and
        // dragging_ stays false. Otherwise the box follows the mouse by hand; windowHandle() is
        // null before the native window exists.
        if (windowHandle() && windowHandle()->startSystemMove())
            return true;
        dragging_ = true;
        // The grip point inside the box. A press at (500, 300) with the box at (460, 290) gives
        // (40, 10); a move to (520, 310) then puts the box at (480, 300).
        dragOffset_ = me->globalPosition().toPoint() - pos();
        return true;
    }
    if (me && dragging_ && e->type() == QEvent::MouseMove) {
        move(me->globalPosition().toPoint() - dragOffset_);
        return true;
    }
    if (me && e->type() == QEvent::MouseButtonRelease)
        dragging_ = false;
    return QDialog::eventFilter(obj, e);
}
