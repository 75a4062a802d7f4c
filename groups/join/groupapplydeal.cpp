/*
 * Builds a fixed-size dialog for one join request and sends the user's answer to it. Both buttons
 * lead to Answer, which runs the call behind a wait box and ends the dialog with 1 when the answer
 * was taken and 2 when it failed. The mode picks the captions and travels with the request's id to
 * the call; the names and the message serve only the widgets.
 */
#include "groups/join/groupapplydeal.h"

#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/outsidetext.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/join/requestanswers.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/waitbox/waitcall.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

constexpr int kGroupApplydealWidth = 409;
constexpr int kGroupApplydealHeight = 194;
// Captions start at 22 and are 109 - 26 = 83 wide, so they end at 105, four pixels before the
// values.
constexpr int kValueLeft = 109;

// Cuts the text to the given width; the whole text goes into a tooltip only when the label ends up
// showing something else. Plain text format keeps markup in a name from being rendered.
QLabel* MakeLabel(QWidget* parent, const QString& text, int x, int y, int width)
{
    auto* l = new QLabel(parent);
    l->setTextFormat(Qt::PlainText);
    l->setGeometry(x, y, width, 24);
    l->setText(ElidedName(l->fontMetrics(), text, Qt::ElideRight, width));
    if (l->text() != text)
        l->setToolTip(PlainToolTip(text));
    return l;
}

}  // namespace

// Only the id and the mode are kept as members, so the request passed in need not outlive the
// constructor.
TfrmGroupApplydeal::TfrmGroupApplydeal(QWidget* owner, TJoinRequestMode mode, const tagEnumApplyParam& request)
    : TBaseForm(owner), authid_(request.authid), mode_(mode)
{
    resize(kGroupApplydealWidth, kGroupApplydealHeight);
    SetTitle(LoadResText(615));
    setWindowTitle(LoadResText(615));

    auto* panel = new QWidget(this);
    panel->setGeometry(0, 0, kGroupApplydealWidth, kGroupApplydealHeight - 41);
    boxlook::Paint(panel, QColor(240, 240, 240));
    // The font is set before the labels are made: MakeLabel measures with the font a label
    // inherits from this panel, so a later change would make the cut wrong.
    panel->setFont(boxlook::YaHei(12));
    requesterCaption_ =
        MakeLabel(panel, LoadResText(mode == TJoinRequestMode::Application ? 611 : 613), 22, 36, kValueLeft - 26);
    groupCaption_ = MakeLabel(panel, LoadResText(435), 22, 80, kValueLeft - 26);
    peerNameLabel_ = MakeLabel(panel, request.peer101, kValueLeft, 36, kGroupApplydealWidth - kValueLeft - 20);
    groupNameLabel_ = MakeLabel(panel, request.groupname, kValueLeft, 80, kGroupApplydealWidth - kValueLeft - 20);
    for (QLabel* v : {peerNameLabel_, groupNameLabel_})
        v->setStyleSheet(QStringLiteral("color: rgb(0,0,255);"));
    // The message is kept with the dialog but not shown.
    messageCaption_ =
        MakeLabel(panel, LoadResText(mode == TJoinRequestMode::Application ? 612 : 614), 22, 110, kValueLeft - 26);
    messageCaption_->hide();
    messageText_ = new QPlainTextEdit(request.remark, panel);
    messageText_->setReadOnly(true);
    messageText_->hide();

    auto* buttons = new QWidget(this);
    buttons->setGeometry(0, kGroupApplydealHeight - 41, kGroupApplydealWidth, 41);
    boxlook::Paint(buttons, boxlook::kButtonPanel);
    acceptButton_ = new TButtonLabel(buttons);
    acceptButton_->setGeometry(92, 7, 100, 28);
    acceptButton_->SetCaption(LoadResText(616));
    declineButton_ = new TButtonLabel(buttons);
    declineButton_->setGeometry(217, 7, 100, 28);
    declineButton_->SetCaption(LoadResText(617));
    connect(acceptButton_, &TButtonLabel::OnClick, this, &TfrmGroupApplydeal::AcceptClick);
    connect(declineButton_, &TButtonLabel::OnClick, this, &TfrmGroupApplydeal::DeclineClick);
    boxlook::CentreOn(this, owner, QSize(kGroupApplydealWidth + 2, kGroupApplydealHeight + 42));
}

void TfrmGroupApplydeal::AcceptClick()
{
    Answer(TJoinAnswer::Agree);
}

void TfrmGroupApplydeal::DeclineClick()
{
    Answer(TJoinAnswer::Refuse);
}

void TfrmGroupApplydeal::Answer(TJoinAnswer answer)
{
    tagRequestAnswer a;
    const QString authid = authid_;
    const TJoinRequestMode mode = mode_;
    const bool returned = RunSubmitBehindWait(this, LoadResText(110),
                                              [&a, authid, mode, answer] { a = AnswerRequest(authid, mode, answer); });
    // When the wait did not return, the answer record holds no result to read, so the general
    // failure code stands in for its code.
    if (!returned || !a.ok) {
        const int code = returned ? a.code : kResultRequestFailed;
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
        // TfmGroupRequestDeal::OpenSelectedRequest removes the row only on 1, so ending with 2
        // here keeps the request in its list.
        done(2);
        return;
    }
    if (answer == TJoinAnswer::Refuse && a.code == kJoinAwaitsApproval)
        ShowInfoBox(this, QString(), LoadResText(618), 0);
    done(1);
}
