/*
 * Fills the shared form from a group record and sends edits back through GroupOps::Modify. The
 * constructor takes the member level once, and that copy decides whether the edits and buttons
 * work and whether OkClick goes on. The record is left untouched until the service has confirmed
 * the save; then the sent values are copied into it. logoChanged_, set when the user's picture is
 * accepted, decides whether the logo takes part in both steps.
 */
#include "company/defgroupinfo.h"

#include "company/companyops.h"
#include "core/base/textutil.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "groups/grouptext.h"
#include "shell/base/plainlabel.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "work/operations/groupops.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>

#include <algorithm>

namespace {
constexpr int kDefGroupInfoTitleText = 420;  // "资料和设置"
constexpr int kNumberText = 880;             // "讨论组号码："
constexpr int kDefGroupInfoDoneText = 146;   // "操作成功"
constexpr int kNumberTop = 22;

TDefGroupForm::Layout InfoLayout()
{
    // The rows start at 64 to leave room for the number line, which covers 22 to 46.
    return {TfrmDefGroupInfo::kClientSize, 64, 360, 120, QStringLiteral("GroupLogo")};
}
}  // namespace

TfrmDefGroupInfo::TfrmDefGroupInfo(QWidget* owner, tagEnumGroupParam* group)
    : TDefGroupForm(owner, InfoLayout()), group_(group), memlevel_(group ? group->memlevel : 0)
{
    numberLabel_ = NewPlainLabel(WorkArea(), LoadResText(kNumberText));
    numberLabel_->setObjectName(QStringLiteral("NumberLabel"));
    // Its caption ends where the captions of the edits end.
    const int captionWidth = numberLabel_->fontMetrics().horizontalAdvance(numberLabel_->text());
    // A caption 60 wide starts at 180 - 60 = 120. One wider than 160 stays at 20 and reaches past
    // the column. The width is measured before the number is appended below, which would otherwise
    // shift the label.
    const int left = std::max(kLabelLeft, kLabelLeft + kLabelWidth - captionWidth);
    numberLabel_->setGeometry(left, kNumberTop, kClientSize.width() - left - kLabelLeft, 24);

    const bool editable = memlevel_ != 0;
    NameEdit()->setReadOnly(!editable);
    IntroEdit()->setReadOnly(!editable);
    OkButton()->SetEnabledEx(editable);
    PhotoButton()->SetEnabledEx(editable);
    if (group_) {
        numberLabel_->setText(numberLabel_->text() + QStringLiteral("  ") + group_->groupno);
        NameEdit()->setText(group_->groupname);
        // Set as plain text, so markup in an introduction shows as literal characters.
        IntroEdit()->setPlainText(ScreenText(group_->groupremark));
        if (!group_->grouplogo.isEmpty())
            HoldPicture(Base64Decode(group_->grouplogo.toLatin1()));
    }
    setWindowTitle(LoadResText(kDefGroupInfoTitleText));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmDefGroupInfo::~TfrmDefGroupInfo() = default;

void TfrmDefGroupInfo::OkClick()
{
    // Also covers a null group, whose level was set to 0, before the record is dereferenced.
    if (!group_ || memlevel_ == 0)
        return;
    const QString name = Name();
    if (name.isEmpty()) {
        RefuseEmptyName();
        return;
    }
    auto record = std::make_shared<tagModifyGroup>();
    record->groupid = group_->groupid;
    record->groupname = name;
    record->groupremark = Introduction();
    record->grouplogo = QString::fromLatin1(Base64Encode(Picture()));
    // Name and introduction are listed even when unchanged. The logo is put in the record either
    // way, but is named as changed just when the user took a new picture.
    QStringList keys{QStringLiteral("groupname"), QStringLiteral("groupremark")};
    if (logoChanged_)
        keys << QStringLiteral("grouplogo");
    record->changedkeys = keys;
    auto thread = GroupOps::Modify(record);
    // The owner may be destroyed during the wait, and this dialog with it.
    const QPointer<TfrmDefGroupInfo> self(this);
    const bool ended = RunCompanyOp(*this, thread, kSubmittingTextId);
    // This must come before any use of a member, including the failure report.
    if (!self)
        return;
    // An operation that ended is not enough: the service's own result must be 1 as well.
    if (!ended || record->result != 1) {
        ReportFailure(this, thread->ResultCode());
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(kDefGroupInfoDoneText), 0);
    // Checked again because the dialog may also go while the message is open, and group_ is a
    // member of it.
    if (!self)
        return;
    // Takes the values as they were sent, so the record holds the trimmed name and the
    // introduction with its CRLF line ends.
    group_->groupname = record->groupname;
    group_->groupremark = record->groupremark;
    // An unsent picture stays what the service keeps.
    if (logoChanged_)
        group_->grouplogo = record->grouplogo;
    saved_ = true;
    done(1);
}
