#include "chat/sysmsg/sysmsgitempanel.h"

#include "chat/sysmsg/sysmsgtables.h"
#include "core/text/outsidetext.h"
#include "shell/base/framebase.h"

#include <QDateTime>
#include <QEvent>
#include <QLabel>
#include <QMouseEvent>

namespace {
constexpr int kHeight = 60;
constexpr int kTitleWidth = 200;
}  // namespace

TSysMsgItemPanel::TSysMsgItemPanel(tagSystemMsgParam item, QWidget* parent)
    : QFrame(parent), item_(std::move(item)), title_(new QLabel(this)), time_(new QLabel(this))
{
    setFixedHeight(kHeight);
    setAutoFillBackground(true);
    QPalette white = palette();
    white.setColor(QPalette::Window, Qt::white);
    setPalette(white);

    QFont titleFont(QStringLiteral("微软雅黑"));
    titleFont.setPointSize(10);
    title_->setFont(titleFont);
    QPalette titleColour = title_->palette();
    titleColour.setColor(QPalette::WindowText, SystemMsgTitleColour(item_.msgtype));
    title_->setPalette(titleColour);
    title_->setCursor(Qt::PointingHandCursor);
    title_->setTextFormat(Qt::PlainText);
    title_->setAlignment(Qt::AlignVCenter | Qt::AlignLeft);
    titleText_ = SystemMsgTitle(item_).simplified();
    title_->move(10, 10);
    FitTitle();
    title_->installEventFilter(this);

    time_->setText(QDateTime::fromMSecsSinceEpoch(item_.time).toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    QPalette grey = time_->palette();
    grey.setColor(QPalette::WindowText, QColor(128, 128, 128));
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
    const int room = std::max(kTitleWidth, width() - 20);
    const QString shown = metrics.elidedText(titleText_, Qt::ElideRight, room);
    title_->setText(shown);
    title_->setToolTip(shown == titleText_ ? QString() : PlainToolTip(titleText_));
    title_->resize(std::max(metrics.horizontalAdvance(shown) + 2, 1), 22);
}

void TSysMsgItemPanel::resizeEvent(QResizeEvent* event)
{
    QFrame::resizeEvent(event);
    separator_->setGeometry(10, height() - 1, std::max(width() - 20, 0), 1);
    FitTitle();
}

bool TSysMsgItemPanel::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == title_) {
        switch (event->type()) {
        case QEvent::Enter:
            TfmBaseP::LinkLabelEnter(title_);
            break;
        case QEvent::Leave:
            TfmBaseP::LinkLabelLeave(title_);
            break;
        case QEvent::MouseButtonRelease:
            if (const auto* mouse = static_cast<QMouseEvent*>(event); mouse->button() == Qt::LeftButton
                                                                     && title_->rect().contains(mouse->position().toPoint())
                                                                     && OnOpen)
                OnOpen(this);
            return true;
        default:
            break;
        }
    }
    return QFrame::eventFilter(watched, event);
}
