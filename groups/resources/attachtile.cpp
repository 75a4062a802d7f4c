/*
 * Builds the box for one attached file: picture, shortened name and remove button, laid out once
 * at a fixed size. The tile does not remove itself; it only passes the button's click on as
 * RemoveClicked, and whoever owns the list of files must act on it.
 */
#include "groups/resources/attachtile.h"

#include "core/picture/picture.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/base/plainlabel.h"
#include "shell/base/skinimage.h"
#include "shell/controls/controlcolours.h"

#include <QFileInfo>
#include <QLabel>

namespace {

constexpr int kNameWidth = 100;
constexpr int kNamePoints = 10;
constexpr int kPictureLeft = 15;
constexpr int kPictureWidth = 30;
constexpr int kButtonWidth = 30;
constexpr int kRemoveName = 5313;

}  // namespace

TAttachTile::TAttachTile(const QString& path, QWidget* parent) : QFrame(parent), path_(path)
{
    setFixedSize(kSize);
    setAutoFillBackground(true);
    SetBackgroundColour(this, Qt::black);
    auto* inner = new QWidget(this);
    inner->setAutoFillBackground(true);
    SetBackgroundColour(inner, Qt::white);
    // The white inner box is 200 by 50 at (1, 1), so one pixel of the black frame shows on each
    // side.
    const int w = kSize.width() - 2;
    const int h = kSize.height() - 2;
    inner->setGeometry(1, 1, w, h);

    picture_ = new QLabel(inner);
    picture_->setGeometry(kPictureLeft, 10, kPictureWidth, h - 20);
    picture_->setAlignment(Qt::AlignCenter);
    LoadPngResource(picture_, FileTypeIconName(path));

    name_ = NewPlainLabel(inner);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(kNamePoints);
    name_->setFont(font);
    SetTextColour(name_, Qt::black);
    // The text is measured with the same font the label was given, or the cut would not match what
    // is drawn. The label is 125 px wide (200 - 45 - 30), which leaves room around the 100 px
    // name.
    name_->setText(EllipsizeTextForFont(IsolatedName(QFileInfo(path).fileName()), kNameWidth, font));
    name_->setToolTip(PlainToolTip(path));
    name_->setAlignment(Qt::AlignCenter);
    const int nameLeft = kPictureLeft + kPictureWidth;
    name_->setGeometry(nameLeft, 0, w - nameLeft - kButtonWidth, h);

    const QString cross = QStringLiteral("IDB_PNG_DELETEDEF");
    remove_ = new TImageButton({cross, cross, cross, {}, 0}, inner);
    // The button shows only a picture, so a screen reader needs this text, with the file name in
    // it, to tell the tiles apart.
    remove_->setAccessibleName(
        LoadResText(kRemoveName).replace(QLatin1String("%s"), IsolatedName(QFileInfo(path).fileName())));
    remove_->setGeometry(w - kButtonWidth, 16, kButtonWidth, h - 32);
    connect(remove_, &QAbstractButton::clicked, this, &TAttachTile::RemoveClicked);
}
