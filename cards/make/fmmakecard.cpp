#include "cards/make/fmmakecard.h"

#include "cards/make/frmtempate.h"
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/areas/arearegistry.h"
#include "shell/areas/mainrequest.h"
#include "shell/boxes/inputbox.h"
#include "shell/controls/buttonlabel.h"
#include "work/operations/cardops.h"

#include <QPointer>
#include <QTimer>

namespace {

constexpr int kMakeCardEmptyCard = 100;
constexpr int kTextTooLong = -1;
constexpr int kMakeCardFailedText = 147;
constexpr int kTooLongText = 5130;

}  // namespace

TfmMakecard::TfmMakecard(QWidget* owner) : TfmCardPage(owner)
{
    AddToolButton(10);
    AddToolButton(6);
    AddToolButton(6);
    AddToolButton(30);
    AddToolButton(30);
    const auto& buttons = ToolButtons();
    connect(buttons[0], &TButtonLabel::OnClick, this, &TfmMakecard::NewClick);
    connect(buttons[1], &TButtonLabel::OnClick, this, &TfmMakecard::TemplateClick);
    connect(buttons[2], &TButtonLabel::OnClick, this, &TfmMakecard::OpenClick);
    connect(buttons[3], &TButtonLabel::OnClick, this, &TfmMakecard::SaveAsClick);
    connect(buttons[4], &TButtonLabel::OnClick, this, &TfmMakecard::DoneClick);
    LoadTexts();

    newCardTimer_ = new QTimer(this);
    newCardTimer_->setInterval(10);
    connect(newCardTimer_, &QTimer::timeout, this, &TfmMakecard::NewCardTimeout);
    newCardTimer_->start();
}

TfmMakecard::~TfmMakecard() = default;

void TfmMakecard::LoadTexts()
{
    SetToolCaptions({114, 116, 117, 118, 119});
    SetDialogTitles(LoadResText(117), LoadResText(118));
}

void TfmMakecard::NewCardTimeout()
{
    newCardTimer_->stop();
    StartNewCard();
}

void TfmMakecard::OpenCardFile(const QString& path)
{
    // A file opened before the first tick must not be replaced by the tick's empty card.
    if (newCardTimer_->isActive())
        NewCardTimeout();
    LoadCardFile(path);
}

void TfmMakecard::TemplateClick()
{
    if (CheckCard() != kMakeCardEmptyCard && Box(LoadResText(688), 1) != 1)
        return;
    StartNewCard();
    QPointer<TfrmTempate> dialog = new TfrmTempate(this);
    const int result = dialog->exec();
    const QString xml = dialog && result == 1 ? dialog->GetTemplateXml() : QString();
    delete dialog.data();
    if (result != 1)
        return;
    if (xml.isEmpty()) {
        Box(LoadResText(536));
        return;
    }
    ReplaceCard(xml);
}

void TfmMakecard::DoneClick()
{
    QString xml;
    if (const int code = CheckCard(&xml); code != 0) {
        Box(CardCheckText(code));
        return;
    }
    QString name;
    if (CardOwner == MadeCardOwner::User) {
        TfrmInputBox input(this);
        input.SetTexts(LoadResText(535), LoadResText(532));
        if (input.exec() != 1)
            return;
        name = input.GetText();
        if (name.isEmpty()) {
            Box(LoadResText(533));
            return;
        }
    } else if (Box(LoadResText(534), 1) != 1) {
        return;
    }

    int code = 0;
    const QString cardId = Upload(xml, name, code);
    // An id is any text after "0" in byte order; an empty one is a failure, unless the service
    // said the card was made without naming it: then it is made all the same, so the page
    // starts anew and the list is read again rather than the card uploaded twice.
    const bool named = cardId.toUtf8() > QByteArrayLiteral("0");
    if (named || code == kResultMadeWithoutId) {
        uploadedId_ = named ? cardId : QString();
        uploadedXml_ = xml;
        StartNewCard();
        Box(named ? LoadResText(146) : UnknownOutcomeText(false, code));
        if (CardOwner == MadeCardOwner::User)
            RaiseRequest(MainRequest::ShowMyCards, nullptr);
        else
            RaiseRequest(MakeCardRequest::OtherCardUploaded, nullptr);
        return;
    }
    ReportUploadFailure(code);
}

QString TfmMakecard::Upload(const QString& xml, const QString& name, int& code)
{
    auto record = std::make_shared<tagUploadMadeCard>();
    record->cardXml = xml;
    record->alias = name;
    record->ownCard = CardOwner == MadeCardOwner::User;
    auto thread = CardOps::Upload(record);
    WaitBoxRun run;
    run.text = LoadResText(110);
    // An upload waits for its real outcome: a slow success must not read as a failure that
    // the user then repeats.
    run.limit = WaitLimit::WhileRunning;
    const bool ended = RunOperation(thread, run);
    code = thread->ResultCode();
    return ended ? record->result : QString();
}

void TfmMakecard::ReportUploadFailure(int code)
{
    if (code == kTextTooLong)
        Box(LoadResText(kTooLongText), 0, LoadResText(kMakeCardFailedText));
    else if (code == 0)
        // A reply without the new card's id is no success, whatever its code.
        Box(LoadResText(kMakeCardFailedText));
    else
        Box(ErrorCodeText(code));
    ReloginAfterFailureBox(code);
}

void RegisterMakeCardArea()
{
    RegisterAreaFactory(area::kMakeCard, [](QWidget* owner) -> TfmBaseP* { return new TfmMakecard(owner); });
}
