/*
 * Builds and lays out one row by hand, without a layout: the constructor fixes height, texts and
 * colours, and each resize stretches the separator and cuts the title anew. titleText_ keeps the
 * whole title, so a wider panel can show more of it again.
 */
#include "chat/sysmsg/sysmsgitempanel.h"

#include "chat/sysmsg/sysmsgtables.h"
#include "core/text/outsidetext.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

#include <QDateTime>
#include <QLabel>

namespace {
constexpr int kTitleWidth = 200;
// The room a link keeps on each side of its text for the focus frame.
constexpr int kLinkRoom = 2;
}  // namespace

TSysMsgItemPanel::TSysMsgItemPanel(int entryId, tagSystemMsgParam item, QWidget* parent)
    : QFrame(parent), entryId_(entryId), item_(std::move(item)), title_(new TLinkLabel(this)), time_(new QLabel(this))
{
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    QFont titleFont(QStringLiteral("微软雅黑"));
    titleFont.setPointSize(10);
    title_->setFont(titleFont);
    SetTextColour(title_, SystemMsgTitleColour(item_.msgtype));
    // The hover colour equals the normal one, so the underline alone marks the hover.
    title_->SetHoverColour(SystemMsgTitleColour(item_.msgtype));
    title_->SetUnderlineOnHover(true);
    title_->SetAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    // simplified() turns line breaks into spaces, as the title has a single line.
    titleText_ = BoundedName(SystemMsgTitle(item_).simplified());
    // The link starts at 8 so that its text, after 2 of room, lines up with the time at 10.
    title_->move(10 - kLinkRoom, 10);
    FitTitle();
    // OnOpen is read at the click, so it may be set after construction; while empty, clicks do
    // nothing.
    connect(title_, &QAbstractButton::clicked, this, [this] {
        if (OnOpen)
            OnOpen(this);
    });

    time_->setText(
        QDateTime::fromMSecsSinceEpoch(item_.time).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QPalette grey = time_->palette();
    grey.setColor(QPalette::WindowText, kSecondaryTextColour);
    time_->setPalette(grey);
    time_->move(10, 32);
    time_->adjustSize();

    separator_ = new QFrame(this);
    separator_->setAutoFillBackground(true);
    QPalette line = separator_->palette();
    line.setColor(QPalette::Window, QColor(221, 221, 221));
    separator_->setPalette(line);
}

// A long title (a message of the system account) is cut with "..." and shown whole as a
// tooltip.
void TSysMsgItemPanel::FitTitle()
{
    const QFontMetrics metrics(title_->font());
    // Width 500 gives 480, width 150 still gives 200.
    const int room = std::max(kTitleWidth, width() - 20);
    const QString shown = metrics.elidedText(titleText_, Qt::ElideRight, room);
    title_->SetCaption(shown);
    title_->setAccessibleName(titleText_);
    title_->setToolTip(shown == titleText_ ? QString() : PlainToolTip(titleText_));
    title_->resize(metrics.horizontalAdvance(shown) + 2 + 2 * kLinkRoom, 22);
}

void TSysMsgItemPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    // The width is held at 0 for panels narrower than the two margins of 10.
    separator_->setGeometry(10, height() - 1, std::max(width() - 20, 0), 1);
    FitTitle();
}
