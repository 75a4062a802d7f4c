#include "shell/about/about.h"

#include "core/base/globals.h"
#include "core/net/serviceaddress.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/about/update.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/boxlook.h"
#include "shell/links/safelink.h"
#include "work/facades/versioncheck.h"

#include <QFrame>
#include <QLabel>
#include <QMouseEvent>
#include <QWindow>

namespace {

constexpr int kWidth = 372;
constexpr int kHeight = 353;
constexpr int kStrip = 39;
constexpr int kInner = kWidth - 2;
constexpr QColor kCloseEnter{222, 3, 2};
constexpr QColor kCloseDown{177, 1, 0};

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
    QStringList parts = clientVersion.split(u'.');
    parts = parts.mid(0, std::max<qsizetype>(0, parts.size() - 2));
    return QStringLiteral("v") + parts.join(u'.');
}

TfrmAbout::TfrmAbout(QWidget* owner) : QDialog(owner)
{
    setWindowFlags(Qt::Dialog | Qt::FramelessWindowHint);
    setFixedSize(kWidth, kHeight);
    setFont(boxlook::YaHei(12));
    boxlook::Paint(this, kFrameColour);

    panelWndTitle_ = new QFrame(this);
    panelWndTitle_->setGeometry(1, 1, kInner, kStrip);
    boxlook::Paint(panelWndTitle_, kStripColour);
    image4_ = new QLabel(panelWndTitle_);
    image4_->setGeometry(8, (kStrip - 24) / 2, 24, 24);
    LoadPngResource(image4_, QStringLiteral("IDP_PNG_ICON_LOGO"));
    labelWndTitle_ = new QLabel(panelWndTitle_);
    labelWndTitle_->setTextFormat(Qt::PlainText);
    labelWndTitle_->setGeometry(40, 0, kInner - 40 - 44, kStrip);
    labelWndTitle_->setFont(boxlook::YaHei(13));
    QPalette white = labelWndTitle_->palette();
    white.setColor(QPalette::WindowText, Qt::white);
    labelWndTitle_->setPalette(white);
    closePanel_ = new QFrame(panelWndTitle_);
    closePanel_->setGeometry(kInner - 40, 0, 40, 32);
    imagebtnclose_ = new QLabel(closePanel_);
    imagebtnclose_->setGeometry(0, 0, 40, 32);
    imagebtnclose_->setAlignment(Qt::AlignCenter);
    imagebtnclose_->setCursor(Qt::PointingHandCursor);
    LoadPngResource(imagebtnclose_, QStringLiteral("IDB_PNG_FRMCLOSE"));
    PaintCloseButton(kStripColour);

    panel1_ = new QWidget(this);
    panel1_->setGeometry(1, 1 + kStrip, kInner, kHeight - kStrip - 2);
    boxlook::Paint(panel1_, kBodyColour);
    image2_ = new QLabel(panel1_);
    image2_->setGeometry(0, 0, kInner, 130);
    image2_->setScaledContents(true);
    label5_ = Line(panel1_, 140, 22);
    label5_->setFont(boxlook::YaHei(14));
    label4_ = Line(panel1_, 168, 22);
    label3_ = Line(panel1_, 194, 22);
    label3_->setCursor(Qt::PointingHandCursor);
    QPalette link = label3_->palette();
    link.setColor(QPalette::WindowText, QColor(13, 111, 184));
    label3_->setPalette(link);
    image3_ = new QLabel(panel1_);
    image3_->setGeometry((kInner - 200) / 2, 240, 200, 36);
    image3_->setScaledContents(true);
    LoadPngResource(image3_, QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"));
    label1_ = new QLabel(image3_);
    label1_->setTextFormat(Qt::PlainText);
    label1_->setGeometry(image3_->rect());
    label1_->setAlignment(Qt::AlignCenter);
    label1_->setCursor(Qt::PointingHandCursor);
    label1_->setPalette(white);

    for (QObject* o : {static_cast<QObject*>(panelWndTitle_), static_cast<QObject*>(image4_),
                       static_cast<QObject*>(labelWndTitle_), static_cast<QObject*>(imagebtnclose_),
                       static_cast<QObject*>(label1_), static_cast<QObject*>(label3_)})
        o->installEventFilter(this);

    LoadTexts();
    label5_->setText(AboutVersionText(CurrentClientVersion()));
    // The site's root: the same address before and after the service's configuration names
    // the web pages under it.
    QUrl site = ServiceWebOrigin();
    site.setPath(QStringLiteral("/"));
    label3_->setText(site.isValid() && !site.host().isEmpty() ? site.toString() : ServiceWebAddress());
    if (owner)
        move(owner->mapToGlobal(QPoint(105, 89)));
}

TfrmAbout::~TfrmAbout() = default;

void TfrmAbout::LoadTexts()
{
    LoadPngResource(image2_, QStringLiteral("IDP_PNG_ABOUT_BGLOGO"));
    labelWndTitle_->setText(LoadResText(104));
    setWindowTitle(labelWndTitle_->text());
    label1_->setText(LoadResText(313));
    label4_->setText(LoadResText(314));
    // The button picture grows with its caption, so a longer caption is never cut.
    const int needed = label1_->fontMetrics().horizontalAdvance(label1_->text()) + 40;
    const int width = std::clamp(needed, 200, kInner - 20);
    image3_->setGeometry((kInner - width) / 2, image3_->y(), width, image3_->height());
    label1_->setGeometry(image3_->rect());
}

void TfrmAbout::PaintCloseButton(const QColor& colour)
{
    boxlook::Paint(closePanel_, colour);
}

void TfrmAbout::Label1Click()
{
    const TVersionCheck check = CheckClientVersion();
    if (check.code == 0) {
        ShowInfoBox(this, QString(), LoadResText(448), 0);
        return;
    }
    if (check.code == kResultRequestFailed || !check.item) {
        ShowInfoBox(this, QString(), ErrorCodeText(check.code), 0);
        return;
    }
    TfrmUpdate update(this);
    update.Setup(ErrorCodeText(100), check.item->updateurl, check.item->updatecontent);
    update.exec();
}

void TfrmAbout::Label3Click()
{
    OpenSafeLink(label3_->text());
}

bool TfrmAbout::eventFilter(QObject* obj, QEvent* e)
{
    const auto* me = (e->type() == QEvent::MouseButtonPress || e->type() == QEvent::MouseButtonRelease ||
                      e->type() == QEvent::MouseMove)
                         ? static_cast<QMouseEvent*>(e)
                         : nullptr;
    const bool leftRelease = me && e->type() == QEvent::MouseButtonRelease && me->button() == Qt::LeftButton &&
                             static_cast<QWidget*>(obj)->rect().contains(me->position().toPoint());
    if (obj == imagebtnclose_) {
        if (e->type() == QEvent::Enter)
            PaintCloseButton(kCloseEnter);
        else if (e->type() == QEvent::Leave)
            PaintCloseButton(kStripColour);
        else if (e->type() == QEvent::MouseButtonPress)
            PaintCloseButton(kCloseDown);
        else if (leftRelease)
            reject();
        return false;
    }
    if (obj == label1_) {
        if (e->type() == QEvent::Enter)
            LoadPngResource(image3_, QStringLiteral("IDP_PNG_IMGBTN_USUALBTNDOWN"));
        else if (e->type() == QEvent::Leave)
            LoadPngResource(image3_, QStringLiteral("IDP_PNG_IMGBTN_USUALBTN"));
        else if (e->type() == QEvent::MouseButtonPress)
            LoadPngResource(image3_, QStringLiteral("IDP_PNG_IMGBTN_USUALBTNON"));
        else if (leftRelease)
            Label1Click();
        return false;
    }
    if (obj == label3_) {
        if (leftRelease)
            Label3Click();
        return false;
    }
    // The strip, its logo and its title drag the box.
    if (me && me->button() == Qt::LeftButton && e->type() == QEvent::MouseButtonPress) {
        if (windowHandle() && windowHandle()->startSystemMove())
            return true;
        dragging_ = true;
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
