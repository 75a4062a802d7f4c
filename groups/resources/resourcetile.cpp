#include "groups/resources/resourcetile.h"

#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/plainlabel.h"
#include "shell/base/skinimage.h"
#include "shell/controls/controlcolours.h"

#include <QEvent>
#include <QLabel>
#include <QPainter>

#include <algorithm>

namespace {

constexpr QColor kInnerHover{235, 245, 255};
constexpr QColor kOuterHover{213, 234, 255};
constexpr int kResourceTileNameWidth = 100;
constexpr QColor kResourceTileBarBack{215, 229, 215};
constexpr QColor kBarDone{79, 192, 81};
constexpr int kCancelName = 101;
constexpr int kOpenFileName = 152;
constexpr int kRetryName = 5002;

// What the action button does with each of its pictures, as a screen reader names it.
QString ActionName(const QString& picture)
{
    if (picture == QLatin1String("IDB_PNG_OPENFILEDEF"))
        return LoadResText(kOpenFileName);
    if (picture == QLatin1String("IDB_PNG_DWONFAILON"))
        return LoadResText(kRetryName);
    return LoadResText(kCancelName);
}

QFont NameFont()
{
    QFont f(QStringLiteral("微软雅黑"));
    f.setPointSize(10);
    return f;
}

}  // namespace

TResourceTile::TResourceTile(const tagGroupFileInfoParam& file, QWidget* parent)
    : TFocusFrameButton(parent), file_(file), inner_(new QWidget(this)), picture_(new QLabel(inner_)),
      name_(NewPlainLabel(inner_)), action_(new TImageButton(inner_))
{
    setFixedSize(kSize);
    setFocusPolicy(Qt::StrongFocus);
    setAccessibleName(BoundedName(file_.filename));
    connect(this, &QAbstractButton::clicked, this, &TResourceTile::Pressed);
    // A button fills with its palette's button colour; the tile and its inner panel are painted
    // in the window colours that the hover sets.
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    inner_->setAutoFillBackground(true);
    inner_->setGeometry(1, 1, kSize.width() - 2, kSize.height() - 2);
    SetHovered(false);

    picture_->setGeometry(15, 10, 30, 30);
    picture_->setAlignment(Qt::AlignCenter);
    LoadPngResource(picture_, FileTypeIconName(file_.filename));

    const QFont font = NameFont();
    name_->setFont(font);
    SetTextColour(name_, Qt::black);
    name_->setText(EllipsizeTextForFont(IsolatedName(file_.filename), kResourceTileNameWidth, font));
    name_->setToolTip(PlainToolTip(file_.filename));
    name_->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    name_->setGeometry(55, 0, 200 - 55 - 18 - 20, 50);

    action_->setGeometry(200 - 20 - 18, 16, 18, 18);
    SetAction(QStringLiteral("IDB_PNG_DELETEDEF"), false);
    connect(action_, &QAbstractButton::clicked, this, &TResourceTile::ActionClicked);

    for (QWidget* w : {inner_, static_cast<QWidget*>(picture_), static_cast<QWidget*>(name_)})
        w->installEventFilter(this);
}

void TResourceTile::SetProgress(qint64 done, qint64 total)
{
    done_ = done;
    total_ = total;
    inner_->update(kBarRect);
}

void TResourceTile::SetAction(const QString& picture, bool visible)
{
    if (picture != actionPicture_) {
        actionPicture_ = picture;
        action_->SetPictures({picture, picture, picture, {}, 0});
        action_->setAccessibleName(ActionName(picture));
    }
    action_->setVisible(visible);
}

void TResourceTile::SetHovered(bool on)
{
    hovered_ = on;
    SetBackgroundColour(this, on ? kOuterHover : QColor(Qt::white));
    SetBackgroundColour(inner_, on ? kInnerHover : QColor(Qt::white));
}

void TResourceTile::paintEvent(QPaintEvent*)
{
    // The background fills it; the inner panel that covers it paints the rest.
}

// The mouse presses nothing on the tile itself: a click on it only looks, as before.
bool TResourceTile::hitButton(const QPoint&) const
{
    return false;
}

void TResourceTile::focusInEvent(QFocusEvent* e)
{
    TFocusFrameButton::focusInEvent(e);
    inner_->update();
}

void TResourceTile::focusOutEvent(QFocusEvent* e)
{
    TFocusFrameButton::focusOutEvent(e);
    inner_->update();
}

// What no button reports: the download bar painted under the name, the focus mark, the border
// while the mouse is over the picture or the name, and a double click on the name.
bool TResourceTile::eventFilter(QObject* obj, QEvent* e)
{
    if (obj == inner_ && e->type() == QEvent::Paint) {
        // The name label is transparent, so the bar and the mark under it show.
        QPainter p(inner_);
        if (done_ < total_) {
            p.fillRect(kBarRect, kResourceTileBarBack);
            const qint64 width = std::max<qint64>(done_, 0) * kBarRect.width() / total_;
            p.fillRect(QRect(kBarRect.topLeft(), QSize(int(width), kBarRect.height())), kBarDone);
        } else {
            p.fillRect(kBarRect, inner_->palette().window());
        }
        if (FocusFrameShown())
            PaintFocusFrame(p, inner_, inner_->rect());
    } else if (obj == picture_ || obj == name_) {
        if (e->type() == QEvent::Enter)
            SetHovered(true);
        else if (e->type() == QEvent::Leave)
            SetHovered(false);
        else if (obj == name_ && e->type() == QEvent::MouseButtonDblClick)
            emit NameDoubleClicked();
    }
    return TFocusFrameButton::eventFilter(obj, e);
}
