/*
 * Lets a group's record be viewed and, when its memlevel is not 0, edited and sent to the service.
 * Fill() copies the record into the controls and logoText_; from then on edits live only there.
 * OkClick() gathers them into a separate request, waits for the operation and writes the values
 * back to the caller's record only on success. The logo travels as Base64 text beside the picture
 * shown, so SetLogo() and ShowLogo() keep the two in step.
 */
#include "groups/groupsetting.h"

#include "core/base/globals.h"
#include "core/base/textutil.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/grouplogo.h"
#include "groups/groupoptions.h"
#include "groups/grouptext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/richtext/guardedtext.h"
#include "work/operations/groupops.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QTextEdit>

namespace {

constexpr int kGroupSettingWidth = 784;
constexpr int kGroupSettingHeight = 577;
constexpr int kGroupSettingBarHeight = 41;
constexpr int kEditLeft = 300;
constexpr int kEditWidth = 340;
const QColor kBar{208, 228, 237};

// Top alignment with a 10 pixel margin starts the caption at the same height in the 41 pixel name
// row and the 81 pixel remark row, and a long translation wraps downwards from there.
QLabel* GroupSettingCaption(QWidget* parent, int text, const QRect& at)
{
    auto* label = new QLabel(LoadResText(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setContentsMargins(0, 10, 0, 0);
    label->setWordWrap(true);
    label->setGeometry(at);
    return label;
}

}  // namespace

// The record is held by reference and written in OkClick(), so it must outlive the dialog.
TfrmGroupSetting::TfrmGroupSetting(QWidget* owner, tagEnumGroupParam& record) : TBaseForm(owner), record_(record)
{
    resize(kGroupSettingWidth, kGroupSettingHeight);
    setFont(boxlook::YaHei(13));
    auto* content = new QWidget(this);
    content->setGeometry(rect());
    boxlook::Paint(content, Qt::white);

    groupNumberLabel_ = new QLabel(content);
    groupNumberLabel_->setObjectName(QStringLiteral("GroupNumberLabel"));
    // The text contains a value from the record; as plain text, any markup in it is shown
    // literally.
    groupNumberLabel_->setTextFormat(Qt::PlainText);
    // The width is 300 - 120 - 30 - 6 = 144, so the label ends at x = 174, exactly where the name
    // caption begins.
    groupNumberLabel_->setGeometry(30, 38, kEditLeft - 120 - 30 - 6, 41);
    const QLabel* nameCaption = GroupSettingCaption(content, 435, QRect(kEditLeft - 120 - 6, 38, 120, 41));
    nameEdit_ = new QLineEdit;
    // The captions name the edits for a screen reader: each edit sits in a frame of its own.
    nameEdit_->setAccessibleName(nameCaption->text());
    nameEdit_->setObjectName(QStringLiteral("NameEdit"));
    nameEdit_->setFrame(false);
    boxlook::FrameEdit(content, nameEdit_, QRect(kEditLeft, 38, kEditWidth, 41));
    const QLabel* remarkCaption = GroupSettingCaption(content, 436, QRect(kEditLeft - 120 - 6, 89, 120, 81));
    remarkEdit_ = new TGuardedTextEdit;
    remarkEdit_->setAccessibleName(remarkCaption->text());
    remarkEdit_->setObjectName(QStringLiteral("RemarkEdit"));
    // Pasted text loses its formatting, so what the user sees matches the plain text that
    // OkClick() sends.
    remarkEdit_->setAcceptRichText(false);
    remarkEdit_->setFrameStyle(QFrame::NoFrame);
    boxlook::FrameEdit(content, remarkEdit_, QRect(kEditLeft, 89, kEditWidth, 81));

    logoPicture_ = new QLabel(content);
    logoPicture_->setObjectName(QStringLiteral("LogoPicture"));
    logoPicture_->setGeometry(kEditLeft + kEditWidth + 24, 38, 100, 100);
    logoPicture_->setAlignment(Qt::AlignCenter);
    logoButton_ = new TButtonLabel(content);
    logoButton_->setObjectName(QStringLiteral("LogoButton"));
    logoButton_->SetCaption(LoadResText(139));
    logoButton_->setGeometry(kEditLeft + kEditWidth + 14, 146, 120, 26);
    connect(logoButton_, &TButtonLabel::OnClick, this, &TfrmGroupSetting::ChooseLogo);

    options_ = new TGroupOptionsPanel(content);
    options_->setGeometry(30, 190, kGroupSettingWidth - 2 * 30, 330);

    auto* bar = new QWidget(content);
    // The bar starts at y = 577 - 41 = 536, below the options panel, which ends at 190 + 330 =
    // 520.
    bar->setGeometry(0, kGroupSettingHeight - kGroupSettingBarHeight, kGroupSettingWidth, kGroupSettingBarHeight);
    boxlook::Paint(bar, kBar);
    okButton_ = new TButtonLabel(bar);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->SetCaption(LoadResText(100));
    okButton_->setGeometry((kGroupSettingWidth - 90) / 2, (kGroupSettingBarHeight - 28) / 2, 90, 28);
    connect(okButton_, &TButtonLabel::OnClick, this, &TfrmGroupSetting::OkClick);
    SetDefaultButton(okButton_);
    SetButtonStrip(bar);

    setWindowTitle(LoadResText(420));
    SetTitle(windowTitle());
    // Needs every control to exist, and the number label to have its final width, because the
    // number is shortened to fit it.
    Fill();
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmGroupSetting::~TfrmGroupSetting() = default;

// Loads the controls from record_ and settles what may be edited. It changes nothing in the
// record.
void TfrmGroupSetting::Fill()
{
    // Read-only edits still let the text be selected and copied, whereas the buttons and options
    // are disabled outright.
    const bool editable = record_.memlevel != 0;
    nameEdit_->setReadOnly(!editable);
    remarkEdit_->setReadOnly(!editable);
    okButton_->SetEnabledEx(editable);
    logoButton_->SetEnabledEx(editable);
    options_->SetEditable(editable);

    const QString number = LoadResText(434) + record_.groupno;
    groupNumberLabel_->setText(
        ElidedName(groupNumberLabel_->fontMetrics(), number, Qt::ElideRight, groupNumberLabel_->width()));
    // The label may show a shortened number; the tooltip carries the whole one.
    groupNumberLabel_->setToolTip(PlainToolTip(number));
    nameEdit_->setText(record_.groupname);
    // The record keeps the remark with the service's line ends; the edit gets LF, and OkClick()
    // turns it back with WireText().
    remarkEdit_->setPlainText(ScreenText(record_.groupremark));
    if (record_.memlevel > 0) {
        tagGroupOptions o;
        o.addmode = record_.addmode;
        o.inviteauth = record_.inviteauth;
        o.memtype = record_.memtype;
        o.cansearch = record_.cansearch;
        o.autoex = record_.autoex;
        o.memvisual = record_.memvisual;
        options_->SetValues(o);
    }
    // Must be set before ShowLogo(), which draws from logoText_ and not from the record.
    logoText_ = record_.grouplogo;
    ShowLogo();
}

void TfrmGroupSetting::ShowLogo()
{
    // Empty text skips decoding. When the bytes cannot be shown, ShowGroupLogo() has cleared the
    // label, and the default picture then fills it; logoText_ stays as it is, so saving sends the
    // same text back.
    if (logoText_.isEmpty() || !ShowGroupLogo(logoPicture_, Base64Decode(logoText_.toLatin1())))
        ShowDefaultGroupLogo(logoPicture_);
}

bool TfrmGroupSetting::SetLogo(const QByteArray& bytes)
{
    const auto accepted = AcceptGroupLogo(this, logoPicture_, bytes);
    if (!accepted) {
        // The group keeps the logo it has; the picture shown is that logo again.
        ShowLogo();
        return false;
    }
    // Replaced only after the picture was accepted, so a refused or cancelled choice sends the
    // earlier logo again.
    logoText_ = QString::fromLatin1(Base64Encode(*accepted));
    return true;
}

void TfrmGroupSetting::ChooseLogo()
{
    // A cancelled photo dialog gives nullopt and leaves both the picture and logoText_ alone.
    if (const auto picture = ChooseGroupPicture(this))
        SetLogo(*picture);
}

// Checks the name, sends all settings as one request and closes with 1 on success. After a failure
// it does not close the dialog, so the input is still there for another attempt.
void TfrmGroupSetting::OkClick()
{
    // Repeats the rule by which Fill() disables the button, so nothing is sent for such a record
    // whichever way this is reached.
    if (record_.memlevel == 0)
        return;
    const QString name = nameEdit_->text();
    if (name.isEmpty()) {
        ShowInfoBox(this, QString(), LoadResText(631), 0);
        nameEdit_->setFocus();
        return;
    }
    const tagGroupOptions o = options_->Values();
    // A separate object takes the edits, so record_ is still unchanged if the operation fails.
    auto sent = std::make_shared<tagModifyGroup>();
    sent->groupid = record_.groupid;
    sent->groupname = name;
    sent->groupremark = WireText(remarkEdit_->toPlainText());
    sent->grouplogo = logoText_;
    // The dialog has no control for the group type; the record's value is passed on unchanged.
    sent->grouptype = record_.grouptype;
    sent->memtype = o.memtype;
    sent->addmode = o.addmode;
    sent->cansearch = o.cansearch;
    sent->memvisual = o.memvisual;
    sent->inviteauth = o.inviteauth;
    sent->autoex = o.autoex;
    auto thread = GroupOps::Modify(sent);
    WaitBoxRun run;
    run.text = LoadResText(110);
    // Both are needed: the operation must have run to its end and the service must have reported
    // success.
    if (RunOperation(thread, run) && sent->result) {
        ShowInfoBox(this, QString(), LoadResText(146), 0);
        // Copied from the request and not from the controls, so the record holds exactly what was
        // sent, with CRLF line ends in the remark.
        record_.groupname = sent->groupname;
        record_.groupremark = sent->groupremark;
        record_.grouplogo = sent->grouplogo;
        record_.addmode = sent->addmode;
        record_.memtype = sent->memtype;
        record_.cansearch = sent->cansearch;
        record_.memvisual = sent->memvisual;
        record_.inviteauth = sent->inviteauth;
        record_.autoex = sent->autoex;
        done(1);
        return;
    }
    ShowInfoBox(this, QString(), ErrorCodeText(thread->ResultCode()), 0);
    ReloginIfSessionExpired(thread->ResultCode());
}
