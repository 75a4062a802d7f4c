/*
 * Collects name, introduction, logo and options for a new group and sends them as one create
 * request. The logo lives as bytes beside its picture label, and SetLogo is the way in for both a
 * chosen picture and a restored draft, so the two stay in step. OkClick closes the form with 1
 * when the group was created and with 2 when the outcome is unknown; after a plain failure the
 * form stays open with its input. Closing it by reject asks first if there is input to lose.
 */
#include "groups/groupcreate.h"

#include "core/base/globals.h"
#include "core/base/textutil.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/grouplogo.h"
#include "groups/groupoptions.h"
#include "groups/grouptext.h"
#include "groups/placeholdertext.h"
#include "shell/base/formdraft.h"
#include "shell/boxes/boxlook.h"
#include "shell/boxes/dropinput.h"
#include "shell/controls/buttonlabel.h"
#include "shell/richtext/guardedtext.h"
#include "work/operations/groupops.h"

#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kGroupCreateWidth = 831;
constexpr int kNameFieldName = 651;
constexpr int kIntroFieldName = 652;
constexpr int kHeight = 600;
constexpr int kGroupCreateBarHeight = 41;
constexpr int kLabelWidth = 85;
const QColor kGroupCreateSurround{208, 228, 237};
const QString kDraftName = QStringLiteral("groupcreate");

QLabel* Caption(QWidget* parent, int text, const QRect& at)
{
    auto* label = new QLabel(LoadResText(text), parent);
    label->setAlignment(Qt::AlignRight | Qt::AlignTop);
    label->setGeometry(at);
    label->setContentsMargins(0, 10, 0, 0);
    label->setWordWrap(true);
    return label;
}

}  // namespace

TfrmGroupCreate::TfrmGroupCreate(QWidget* owner) : TBaseForm(owner)
{
    resize(kGroupCreateWidth, kHeight);
    setFont(boxlook::YaHei(13));
    auto* content = new QWidget(this);
    content->setGeometry(rect());
    boxlook::Paint(content, kGroupCreateSurround);
    auto* work = new QWidget(content);
    work->setGeometry(0, 0, kGroupCreateWidth, kHeight - kGroupCreateBarHeight - 1);
    boxlook::Paint(work, Qt::white);

    // Starting 30 pixels further left and being 30 wider keeps the right edge at 125, six pixels
    // before the edit at 131, while longer captions get more room.
    Caption(work, 435, QRect(40 - 30, 38, kLabelWidth + 30, 41));
    nameEdit_ = new QLineEdit;
    nameEdit_->setObjectName(QStringLiteral("NameEdit"));
    nameEdit_->setAccessibleName(LoadResText(kNameFieldName));
    nameEdit_->setFrame(false);
    boxlook::FrameEdit(work, nameEdit_, QRect(40 + kLabelWidth + 6, 38, 520, 41));
    Caption(work, 436, QRect(40 - 30, 38 + 41 + 10, kLabelWidth + 30, 81));
    remarkEdit_ = new TGuardedTextEdit;
    remarkEdit_->setObjectName(QStringLiteral("RemarkEdit"));
    remarkEdit_->setAccessibleName(LoadResText(kIntroFieldName));
    // Pasted text loses its formatting, since the introduction is sent as plain text.
    remarkEdit_->setAcceptRichText(false);
    remarkEdit_->setFrameStyle(QFrame::NoFrame);
    boxlook::FrameEdit(work, remarkEdit_, QRect(40 + kLabelWidth + 6, 38 + 41 + 10, 520, 81));
    namePlaceholder_ = new TPlaceholderText(nameEdit_, LoadResText(631));
    remarkPlaceholder_ = new TPlaceholderText(remarkEdit_, LoadResText(759));

    logoPicture_ = new QLabel(work);
    logoPicture_->setObjectName(QStringLiteral("LogoPicture"));
    logoPicture_->setGeometry(680, 38, 100, 100);
    logoPicture_->setAlignment(Qt::AlignCenter);
    // Display only: logo_ stays empty, so the default picture neither counts as input nor is sent.
    ShowDefaultGroupLogo(logoPicture_);
    logoButton_ = new TButtonLabel(work);
    logoButton_->setObjectName(QStringLiteral("LogoButton"));
    logoButton_->SetCaption(LoadResText(139));
    logoButton_->setGeometry(670, 146, 120, 26);
    connect(logoButton_, &TButtonLabel::OnClick, this, &TfrmGroupCreate::ChooseLogo);

    options_ = new TGroupOptionsPanel(work);
    options_->setGeometry(40, 190, kGroupCreateWidth - 2 * 40, 330);

    auto* bar = new QWidget(content);
    bar->setGeometry(0, kHeight - kGroupCreateBarHeight, kGroupCreateWidth, kGroupCreateBarHeight);
    boxlook::Paint(bar, kGroupCreateSurround);
    okButton_ = new TButtonLabel(bar);
    okButton_->setObjectName(QStringLiteral("OkButton"));
    okButton_->SetCaption(LoadResText(100));
    okButton_->setGeometry((kGroupCreateWidth - 90) / 2, (kGroupCreateBarHeight - 28) / 2, 90, 28);
    connect(okButton_, &TButtonLabel::OnClick, this, &TfrmGroupCreate::OkClick);
    SetDefaultButton(okButton_);
    SetButtonStrip(bar);

    setWindowTitle(LoadResText(426));
    SetTitle(windowTitle());
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
    draft_ = new TFormDraft(this, kDraftName);
    // The logo is held in a member, not in an input control, so the draft needs its own way to
    // read and write it. Restoring through SetLogo checks the bytes again and redraws the picture.
    draft_->AddValue(
        QStringLiteral("logo"), [this] { return QVariant(logo_); },
        [this](const QVariant& logo) { SetLogo(logo.toByteArray()); });
}

TfrmGroupCreate::~TfrmGroupCreate() = default;

bool TfrmGroupCreate::SetLogo(const QByteArray& bytes)
{
    // Cleared before the check, so a refused picture leaves the form with no logo and not with the
    // former one. What is stored is the data AcceptGroupLogo returns, which need not be the bytes
    // passed in.
    logo_.clear();
    const auto accepted = AcceptGroupLogo(this, logoPicture_, bytes);
    if (accepted)
        logo_ = *accepted;
    return accepted.has_value();
}

bool TfrmGroupCreate::HasInput() const
{
    // The options are not counted: a form where only they were changed closes without a question.
    return !namePlaceholder_->Text().isEmpty() || !remarkPlaceholder_->Text().isEmpty() || !logo_.isEmpty();
}

void TfrmGroupCreate::reject()
{
    if (!created_ && HasInput()) {
        // The question runs while the form is open, and the form may be destroyed meanwhile. The
        // guarded pointer is checked before the base class call touches the object again.
        const QPointer<TfrmGroupCreate> self(this);
        if (!UserDropsInput(this) || !self)
            return;
    }
    TBaseForm::reject();
}

void TfrmGroupCreate::ChooseLogo()
{
    // Without a chosen picture SetLogo is not called, so the present logo stays.
    if (const auto picture = ChooseGroupPicture(this))
        SetLogo(*picture);
}

void TfrmGroupCreate::OkClick()
{
    const QString name = TrimBlanksAndControls(nameEdit_->text());
    // Blanks alone trim to nothing, and a text equal to the hint counts as no name, so neither
    // gets as far as a request.
    if (name.isEmpty() || name == namePlaceholder_->Hint()) {
        ShowInfoBox(this, QString(), LoadResText(631), 0);
        nameEdit_->setFocus();
        return;
    }
    // Shared with the operation, so the record stays alive for both sides and its result can be
    // read here after the run.
    auto record = std::make_shared<tagCreateGroup>();
    record->groupname = name;
    record->groupremark = WireText(remarkPlaceholder_->Text());
    const tagGroupOptions options = options_->Values();
    record->memtype = options.memtype;
    record->addmode = options.addmode;
    record->cansearch = options.cansearch;
    // Base64 text is pure ASCII, so the Latin-1 conversion loses nothing.
    record->grouplogo = QString::fromLatin1(Base64Encode(logo_));
    record->grouptype = 0;
    record->inviteauth = options.inviteauth;
    record->memvisual = options.memvisual;
    record->autoex = options.autoex;
    auto thread = GroupOps::Create(record);
    WaitBoxRun run;
    run.text = LoadResText(110);
    // Both must hold: the operation ran through and the record's own result reports success.
    // Either one failing leads to the code checks below.
    if (RunOperation(thread, run) && record->result) {
        ShowInfoBox(this, QString(), LoadResText(146), 0);
        created_ = 1;
        done(1);
        return;
    }
    // The group may exist although no clear answer came, so this is not shown as a failure that
    // invites a second try. The code is kept for whoever opened the form, and the draft is kept
    // before closing so the input is not lost.
    if (IsOutcomeUnknown(thread->ResultCode())) {
        unknownOutcome_ = thread->ResultCode();
        draft_->Keep();
        done(2);
        return;
    }
    // No done() on this path: the user can correct the input and press the button again. The
    // relogin step gets the same code once the message box has been closed.
    ShowInfoBox(this, QString(), ErrorCodeText(thread->ResultCode()), 0);
    ReloginAfterFailureBox(thread->ResultCode());
}
