/*
 * Runs the creation from input to answer. A click on the base form's OK button reaches OkClick,
 * which reads the cleaned values, hands them to CreateGroup and picks one of three ends from the
 * outcome. Success closes with 1, an outcome that is not known closes with 2 and leaves its code
 * in unknownOutcome_, and another failure is reported while the dialog stays open. The draft built
 * in the constructor reads and restores the picture through two callbacks, and OkClick keeps it
 * just before the close with 2.
 */
#include "company/createdefgroup.h"

#include "company/companyops.h"
#include "core/base/textutil.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/formdraft.h"
#include "shell/boxes/boxlook.h"
#include "work/operations/orgops.h"

#include <QLineEdit>
#include <QPalette>
#include <QTextEdit>

namespace {
constexpr int kCreateDefGroupTitleText = 801;  // "新建讨论组"
constexpr int kNameHint = 631;                 // "请输入名称"
constexpr int kIntroHint = 759;                // "请输入简介"
constexpr int kCreateDefGroupDoneText = 146;   // "操作成功"
const QColor kHintColour{153, 153, 153};

TDefGroupForm::Layout CreateLayout()
{
    // With the row at 30, the introduction starts at 30 + 36 + 14 = 80 and ends at 190, inside the
    // work area's 235 pixels.
    return {TfrmCreateDefGroup::kClientSize, 30, 480, 110, QStringLiteral("Logo")};
}

void GreyHint(QWidget* edit)
{
    QPalette pal = edit->palette();
    pal.setColor(QPalette::PlaceholderText, kHintColour);
    edit->setPalette(pal);
}
}  // namespace

TfrmCreateDefGroup::TfrmCreateDefGroup(QWidget* owner, const QString& companyId)
    : TDefGroupForm(owner, CreateLayout()), companyId_(companyId)
{
    // Hints, not text: an untouched edit sends nothing of them.
    NameEdit()->setPlaceholderText(LoadResText(kNameHint));
    IntroEdit()->setPlaceholderText(LoadResText(kIntroHint));
    GreyHint(NameEdit());
    GreyHint(IntroEdit());
    setWindowTitle(LoadResText(kCreateDefGroupTitleText));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
    // The company id is part of the draft's key, so what was entered for one company does not turn
    // up in the dialog of another.
    draft_ = new TFormDraft(this, QStringLiteral("companygroup/") + companyId_);
    // A restored picture goes through HoldPicture, which skips the logo checks and their messages;
    // an empty value brings back the default logo.
    draft_->AddValue(
        QStringLiteral("picture"), [this] { return QVariant(Picture()); },
        [this](const QVariant& picture) { HoldPicture(picture.toByteArray()); });
}

TfrmCreateDefGroup::~TfrmCreateDefGroup() = default;

void TfrmCreateDefGroup::OkClick()
{
    const QString name = Name();
    if (name.isEmpty()) {
        RefuseEmptyName();
        return;
    }
    const QString pictureText = QString::fromLatin1(Base64Encode(Picture()));
    int code = 0;
    // A null result leads to the failure branches even when the operation ended, so `code` has to
    // be filled on both paths.
    if (CreateGroup(name, Introduction(), pictureText, code)) {
        ShowInfoBox(this, QString(), LoadResText(kCreateDefGroupDoneText), 0);
        done(1);
        return;
    }
    // Another "确定" could make a second group: the caller's list tells first.
    if (IsOutcomeUnknown(code)) {
        // Stored before the dialog closes, because the caller reads it once exec() has returned.
        unknownOutcome_ = code;
        draft_->Keep();
        done(2);
        return;
    }
    ReportFailure(this, code);
}

std::unique_ptr<tagCreateCompanygroupParam>
TfrmCreateDefGroup::CreateGroup(const QString& name, const QString& introduction, const QString& pictureText, int& code)
{
    auto record = std::make_shared<tagCreateCompanyGroup>();
    // The last two fields are left empty in the request.
    record->request = tagCreateCompanygroupParam{name, introduction, pictureText, companyId_, {}, {}};
    auto thread = OrgOps::CreateCompanyGroup(record);
    // A creation waits for its real answer: a slow success must not read as a failure the user
    // then repeats.
    const bool ended =
        RunOperation(thread, WaitBoxRun{LoadResText(kLoadingTextId), false, WaitLimit::WhileRunning, {}});
    // Read before the early return, since OkClick needs the code to tell a refusal from an unknown
    // outcome.
    code = thread->ResultCode();
    if (!ended)
        return nullptr;
    return std::move(record->result);
}
