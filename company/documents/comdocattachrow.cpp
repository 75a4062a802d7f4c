/*
 * Builds the controls of one attachment row at fixed positions: a grey outer panel, a white inner
 * one on top of it, and in that the type picture, the name and the delete picture. The pointers
 * are left in the row's record, and the outer panel is the parent through which the others are
 * destroyed.
 */
#include "company/documents/comdocattachrow.h"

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
constexpr int kRemoveAttachmentText = 113;
const QColor kComDocAttachRowLine{221, 221, 221};
constexpr int kPictureWidth = 30;
constexpr int kMargin = 10;
constexpr int kNamePoints = 10;
// What the name may not use of the row: the two pictures and their margins.
constexpr int kNameReserve = 100;
}  // namespace

void BuildAttachRow(tagAttPanelDataParam& row, QWidget* rowsBox, int top, int width)
{
    row.outer = new QWidget(rowsBox);
    row.outer->setAutoFillBackground(true);
    SetBackgroundColour(row.outer, kComDocAttachRowLine);
    row.outer->setGeometry(0, top, width, tagAttPanelDataParam::kHeight);

    // The outer panel shows one grey line above the white row.
    const int h = tagAttPanelDataParam::kHeight - 1;
    row.inner = new QWidget(row.outer);
    row.inner->setAutoFillBackground(true);
    SetBackgroundColour(row.inner, Qt::white);
    row.inner->setGeometry(0, 1, width, h);

    row.icon = new QLabel(row.inner);
    row.icon->setAlignment(Qt::AlignCenter);
    row.icon->setGeometry(kMargin, 0, kPictureWidth, h);
    LoadPngResource(row.icon, FileTypeIconName(row.path));

    // Worked out from the right edge: in a row 400 wide the delete picture starts at 360, the name
    // at 50, and the name gets 360 - 10 - 50 = 300 pixels, the same width - 100 to which its text
    // is cut below.
    const int deleteLeft = width - kMargin - kPictureWidth;
    const QString deletePicture = QStringLiteral("IDB_PNG_DELETEDEF");
    row.deleteImage = new TImageButton({deletePicture, deletePicture, deletePicture, {}, 0}, row.inner);
    row.deleteImage->setGeometry(deleteLeft, 0, kPictureWidth, h);
    row.deleteImage->setToolTip(LoadResText(kRemoveAttachmentText));

    row.name = NewPlainLabel(row.inner);
    QFont font(QStringLiteral("微软雅黑"));
    font.setPointSize(kNamePoints);
    row.name->setFont(font);
    SetTextColour(row.name, Qt::black);
    row.name->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    const int nameLeft = 2 * kMargin + kPictureWidth;
    row.name->setGeometry(nameLeft, 0, deleteLeft - kMargin - nameLeft, h);
    row.name->setText(EllipsizeTextForFont(IsolatedName(QFileInfo(row.path).fileName()), width - kNameReserve, font));
    row.name->setToolTip(PlainToolTip(row.path));

    // A child added to a parent that is already visible stays hidden until it is shown itself.
    row.outer->show();
}
