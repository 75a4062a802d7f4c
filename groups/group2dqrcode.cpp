/*
 * Lays out a fixed-size form with a white panel above a bar that holds the save button. ShowCode
 * fills the panel: it encodes the payload, scales the symbol into the picture label and shortens
 * the two texts to their labels. Saving renders that same panel, so the file matches the screen,
 * and suggests the group name kept by ShowCode as the file name. ShowCode therefore has to run
 * before the user can save anything useful.
 */
#include "groups/group2dqrcode.h"

#include "core/base/downloadname.h"
#include "core/base/log.h"
#include "core/seams/prompter.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/restext.h"
#include "groups/qr/qrencoder.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/prompter/filefilter.h"

#include <QBuffer>
#include <QFileInfo>
#include <QLabel>
#include <QSaveFile>

#include <memory>

namespace {

constexpr int kQrSaveAllFilesText = 703;
constexpr int kWidth = 339;
constexpr int kPanelHeight = 381;
constexpr int kBarHeight = 41;
constexpr int kLabelLeft = 51;
constexpr int kLabelRight = 10;
const QColor kSurround{199, 201, 202};

QLabel* NameLabel(QWidget* parent, const QString& name, int top)
{
    auto* label = new QLabel(parent);
    label->setObjectName(name);
    // The name is text from outside: as plain text, a name with tags in it shows the tags instead
    // of being laid out as markup.
    label->setTextFormat(Qt::PlainText);
    label->setFont(boxlook::Font(QStringLiteral("Tahoma"), 13));
    // 339 - 51 - 10 leaves 278 pixels, the width to which ShowElided later cuts the text.
    label->setGeometry(kLabelLeft, top, kWidth - kLabelLeft - kLabelRight, 20);
    return label;
}

// One pixel per module, no quiet zone: the white panel around the picture is the quiet zone.
QImage SymbolPicture(const TQREncode& code, int side)
{
    const int n = code.ModuleCount();
    QImage modules(n, n, QImage::Format_RGB32);
    modules.fill(Qt::white);
    for (int x = 0; x < n; ++x)
        for (int y = 0; y < n; ++y)
            if (code.IsDark(x, y))
                modules.setPixel(x, y, qRgb(0, 0, 0));
    // Fast scaling repeats whole pixels, so modules stay pure black or white; smoothing would put
    // grey edges between them. When the side is no multiple of the module count, widths differ by
    // one: 25 modules on 240 pixels are 9 or 10 pixels wide.
    return modules.scaled(side, side, Qt::IgnoreAspectRatio, Qt::FastTransformation);
}

}  // namespace

TfrmGroup2DQRCode::TfrmGroup2DQRCode(QWidget* owner) : TBaseForm(owner)
{
    // 381 + 1 + 41 gives a height of 423. The single row between panel and bar is covered by
    // neither, so the surround colour shows there as a dividing line.
    resize(kWidth, kPanelHeight + 1 + kBarHeight);
    auto* content = new QWidget(this);
    content->setGeometry(rect());
    boxlook::Paint(content, kSurround);

    panel_ = new QWidget(content);
    panel_->setObjectName(QStringLiteral("CodePanel"));
    panel_->setGeometry(0, 0, kWidth, kPanelHeight);
    boxlook::Paint(panel_, Qt::white);
    codeImage_ = new QLabel(panel_);
    codeImage_->setObjectName(QStringLiteral("CodeImage"));
    codeImage_->setGeometry(51, 36, 240, 240);
    codeImage_->setAlignment(Qt::AlignCenter);
    groupNameLabel_ = NameLabel(panel_, QStringLiteral("GroupNameLabel"), 311);
    groupNoLabel_ = NameLabel(panel_, QStringLiteral("GroupNumberLabel"), 342);

    auto* bar = new QWidget(content);
    bar->setGeometry(0, kPanelHeight + 1, kWidth, kBarHeight);
    boxlook::Paint(bar, Qt::white);
    saveButton_ = new TButtonLabel(bar);
    saveButton_->setObjectName(QStringLiteral("SaveButton"));
    saveButton_->setGeometry(125, (kBarHeight - 28) / 2, 90, 28);
    connect(saveButton_, &TButtonLabel::OnClick, this, &TfrmGroup2DQRCode::SaveClick);

    setWindowTitle(LoadResText(596));
    SetTitle(windowTitle());
    saveButton_->SetCaption(LoadResText(142));
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmGroup2DQRCode::~TfrmGroup2DQRCode() = default;

void TfrmGroup2DQRCode::ShowCode(const QByteArray& payload, const QString& groupName, const QString& groupNo)
{
    // Name and number are set before encoding, so they appear even when the payload does not fit
    // and the method returns early.
    groupName_ = groupName;
    ShowElided(groupNameLabel_, groupName);
    ShowElided(groupNoLabel_, groupNo);
    auto code = std::make_unique<TQREncode>();
    if (code->EncodeData(0, 0, 1, -1, payload.constData(), int(payload.size())) != 1) {
        WriteLog(QStringLiteral("group QR code: %1 bytes do not fit a symbol").arg(payload.size()));
        return;
    }
    const int side = std::min(codeImage_->width(), codeImage_->height());
    codeImage_->setPixmap(QPixmap::fromImage(SymbolPicture(*code, side)));
}

// A long name would run off the panel: it ends in "…" and the tooltip holds it whole.
void TfrmGroup2DQRCode::ShowElided(QLabel* label, const QString& text)
{
    // The label has its fixed geometry from the constructor, so its width is already right before
    // the form is shown.
    const QString shown = ElidedName(label->fontMetrics(), text, Qt::ElideRight, label->width());
    label->setText(shown);
    // The tooltip is cleared when the text fits, so one from an earlier, longer text cannot
    // linger.
    label->setToolTip(shown == text ? QString() : PlainToolTip(text));
}

QImage TfrmGroup2DQRCode::PanelPicture() const
{
    QImage picture(panel_->size(), QImage::Format_RGB32);
    picture.fill(Qt::white);
    // Draws the panel with its child labels; the bar with the save button is a sibling and stays
    // out of the picture.
    panel_->render(&picture);
    return picture;
}

void TfrmGroup2DQRCode::SaveClick()
{
    // The JPEG is made in memory first, so a failed conversion ends here, before the user is asked
    // for a path and before a file is touched.
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    if (!PanelPicture().save(&buffer, "JPG", 90)) {
        WriteLog(QStringLiteral("group QR code: the picture could not be made a JPEG"));
        return;
    }
    QString path = Prompter().SaveFileName(this, TFileKind::Pictures, LoadResText(704), CleanDownloadName(groupName_),
                                           PictureKindFilter(QStringLiteral("JPEG"), QStringLiteral("*.jpg"))
                                               + QLatin1Char('|') + LoadResText(kQrSaveAllFilesText));
    if (path.isEmpty())
        return;
    // The content is a JPEG whatever the name; a bare name gets the matching extension.
    if (QFileInfo(path).suffix().isEmpty())
        path += QStringLiteral(".jpg");
    // Asked about the final path: adding the extension can turn the name "team" into a "team.jpg"
    // that already exists. Any answer but 1 gives up the save.
    if (QFileInfo::exists(path) && ShowInfoBox(this, QString(), LoadResText(531), 1) != 1)
        return;
    // QSaveFile writes to a temporary file and replaces the target only in commit. After a failed
    // open or a short write, commit is not reached and an existing file keeps its content.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(jpeg) != jpeg.size() || !file.commit())
        WriteLog(QStringLiteral("group QR code not saved to %1: %2").arg(path, file.errorString()));
}
