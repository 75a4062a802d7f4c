/*
 * Builds the widgets of a discussion-group form from a Layout and holds the picture bytes that go
 * with them. Positions are computed once in the constructor from the client size and the row
 * values, so the form has a fixed arrangement. A picture comes in by two routes: PhotoClick leads
 * to TakePicture, which checks it and tells the derived class, while HoldPicture stores bytes
 * silently. Both end with picture_ and the logo label in step. Name and Introduction turn the
 * edits' text into the form that is sent.
 */
#include "company/defgroupform.h"

#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "groups/grouplogo.h"
#include "groups/grouptext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/richtext/guardedtext.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {
constexpr int kDefGroupFormNameText = 881;  // "讨论组名称："
constexpr int kIntroText = 882;             // "讨论组简介："
constexpr int kPhotoText = 139;             // "编辑头像"
constexpr int kDefGroupFormOkText = 100;    // "确定"
constexpr int kEnterNameText = 631;         // "请输入名称"
constexpr int kFontPixels = 13;
constexpr int kDefGroupFormGap = 14;
const QColor kBar{208, 228, 237};

// A caption right-aligned before its edit; long captions wrap. Its text names the edit for a
// screen reader (the edit sits in a frame of its own, out of a buddy's reach).
QLabel* Caption(QWidget* parent, int text, int top, int height)
{
    auto* label = new QLabel(LoadResText(text), parent);
    label->setGeometry(TDefGroupForm::kLabelLeft, top, TDefGroupForm::kLabelWidth, height);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    // The text is aligned to the top, so this margin sets how far below the row's top its first
    // line starts.
    label->setContentsMargins(0, 8, 0, 0);
    label->setWordWrap(true);
    return label;
}
}  // namespace

TDefGroupForm::TDefGroupForm(QWidget* owner, const Layout& layout) : TBaseForm(owner)
{
    const QSize client = layout.client;
    resize(client);
    setFont(boxlook::YaHei(kFontPixels));
    auto* content = new QWidget(this);
    content->setGeometry(QRect(QPoint(0, 0), client));
    boxlook::Paint(content, kBar);
    work_ = new QWidget(content);
    // The area stops one pixel above the bar: for a height of 277 it is 235 high and the bar
    // starts at 236. The row between shows the content's colour.
    work_->setGeometry(0, 0, client.width(), client.height() - kBarHeight - 1);
    boxlook::Paint(work_, Qt::white);

    // This gives 20 + 160 + 6 = 186; the name and introduction edits share this left edge.
    const int editLeft = kLabelLeft + kLabelWidth + 6;
    const int introTop = layout.rowTop + kRowHeight + kDefGroupFormGap;
    // A caption that wraps may reach into the gap below its row.
    QLabel* nameCaption = Caption(work_, kDefGroupFormNameText, layout.rowTop, kRowHeight + kDefGroupFormGap);
    nameEdit_ = new QLineEdit;
    nameEdit_->setAccessibleName(nameCaption->text());
    nameEdit_->setObjectName(QStringLiteral("NameEdit"));
    nameEdit_->setFrame(false);
    boxlook::FrameEdit(work_, nameEdit_, QRect(editLeft, layout.rowTop, layout.editWidth, kRowHeight));
    QLabel* introCaption = Caption(work_, kIntroText, introTop, layout.introHeight);
    introEdit_ = new TGuardedTextEdit;
    introEdit_->setAccessibleName(introCaption->text());
    introEdit_->setObjectName(QStringLiteral("IntroEdit"));
    // Pasted text loses its formatting, which toPlainText would not carry into the sent
    // introduction anyway.
    introEdit_->setAcceptRichText(false);
    introEdit_->setFrameStyle(QFrame::NoFrame);
    boxlook::FrameEdit(work_, introEdit_, QRect(editLeft, introTop, layout.editWidth, layout.introHeight));

    const int editRight = editLeft + layout.editWidth;
    // Centres the logo in the space right of the edits. For a client width of 831 and edits 480
    // wide, editRight is 666, the spare width is 65, and the logo starts at 666 + 32 = 698.
    const int logoLeft = editRight + (client.width() - editRight - kLogoSide) / 2;
    logo_ = new QLabel(work_);
    logo_->setObjectName(layout.logoName);
    logo_->setGeometry(logoLeft, layout.rowTop, kLogoSide, kLogoSide);
    logo_->setAlignment(Qt::AlignCenter);
    ShowDefaultGroupLogo(logo_);
    photoButton_ = new TButtonLabel(work_);
    photoButton_->setObjectName(QStringLiteral("PhotoButton"));
    photoButton_->SetAutoSizeEx(true);
    photoButton_->SetMinWidth(kLogoSide);
    photoButton_->SetCaption(LoadResText(kPhotoText));
    // The width is read back after the caption is set, because a long caption may need more than
    // the minimum; just the height is forced here. The move below centres the button under the
    // logo with that final width.
    photoButton_->resize(photoButton_->width(), 26);
    photoButton_->move(logoLeft + (kLogoSide - photoButton_->width()) / 2, layout.rowTop + kLogoSide + 8);
    connect(photoButton_, &TButtonLabel::OnClick, this, &TDefGroupForm::PhotoClick);

    auto* bar = new QWidget(content);
    bar->setGeometry(0, client.height() - kBarHeight, client.width(), kBarHeight);
    boxlook::Paint(bar, kBar);
    okButton_ = new TButtonLabel(bar);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->SetAutoSizeEx(true);
    okButton_->SetMinWidth(90);
    okButton_->SetCaption(LoadResText(kDefGroupFormOkText));
    okButton_->resize(okButton_->width(), 28);
    okButton_->move((client.width() - okButton_->width()) / 2, (kBarHeight - 28) / 2);
    // OkClick is pure virtual here, so a click runs the derived dialog's version.
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { OkClick(); });
    SetDefaultButton(okButton_);
}

TDefGroupForm::~TDefGroupForm() = default;

// Blanks inside the name stay. A name made of blanks alone comes out empty, which the dialogs
// refuse before sending.
QString TDefGroupForm::Name() const
{
    return TrimBlanksAndControls(nameEdit_->text());
}

QString TDefGroupForm::Introduction() const
{
    return WireText(introEdit_->toPlainText());
}

void TDefGroupForm::RefuseEmptyName()
{
    ShowInfoBox(this, QString(), LoadResText(kEnterNameText), 0);
    nameEdit_->setFocus();
}

// What is kept is the result of the check, not the bytes passed in. The check also gets the logo
// label, so a refusal draws the held picture again. PictureTaken runs after picture_ is set, so an
// override already sees the new picture.
bool TDefGroupForm::TakePicture(const QByteArray& bytes)
{
    const auto accepted = AcceptGroupLogo(this, logo_, bytes);
    if (!accepted) {
        ShowPicture();
        return false;
    }
    picture_ = *accepted;
    PictureTaken();
    return true;
}

// PictureTaken is not called, so loading a stored logo does not count as a change by the user.
void TDefGroupForm::HoldPicture(const QByteArray& bytes)
{
    picture_ = bytes;
    ShowPicture();
}

void TDefGroupForm::ShowPicture()
{
    // Bytes that cannot be shown stay in picture_ although the label falls back to the default
    // logo, so Picture() may be non-empty while the default is on screen.
    if (picture_.isEmpty() || !ShowGroupLogo(logo_, picture_))
        ShowDefaultGroupLogo(logo_);
}

void TDefGroupForm::PhotoClick()
{
    // When the choice yields no picture, the held one and the label are left alone.
    if (const auto picture = ChooseGroupPicture(this))
        TakePicture(*picture);
}
