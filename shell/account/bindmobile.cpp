/*
 * Runs a dialog that fetches a binding code, shows the user what to send by SMS and asks the
 * service, on a link click, whether it came. A short timer started by the constructor leads to
 * RequestBindCode, which stores the reply's code in authCode_ and fills the instruction through
 * ShowBindText. The link appended after that text leads to SmsSentClick, which passes authCode_
 * back and closes the dialog with 1 on success.
 */
#include "shell/account/bindmobile.h"

#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/account/smsinstruction.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"
#include "shell/richtext/richediturl.h"
#include "shell/richtext/richtext.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/account.h"

#include <QVBoxLayout>

namespace {

const QString kYaHei = QStringLiteral("微软雅黑");
const QString kTahoma = QStringLiteral("Tahoma");
constexpr QColor kViewColour{249, 249, 249};

}  // namespace

TfrmBindMobile::TfrmBindMobile(QWidget* owner) : TBaseForm(owner)
{
    resize(334, 220);
    view_ = new QWidget(this);
    view_->setGeometry(rect());
    boxlook::Paint(view_, kViewColour);
    auto* column = new QVBoxLayout(view_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    smsInstruction_ = new TRichEditURL(view_);
    smsInstruction_->setReadOnly(true);
    smsInstruction_->setFrameShape(QFrame::NoFrame);
    smsInstruction_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPalette p = smsInstruction_->palette();
    // The text view fills itself with its Base colour, so it takes the view's colour to blend in.
    p.setColor(QPalette::Base, kViewColour);
    smsInstruction_->setPalette(p);
    connect(smsInstruction_, &TRichEditURL::OnURLClick, this, &TfrmBindMobile::SmsSentClick);

    buttonBar_ = new QWidget(view_);
    buttonBar_->setFixedHeight(40);
    boxlook::Paint(buttonBar_, QColor(79, 129, 189));
    okButton_ = new TButtonLabel(buttonBar_);
    okButton_->setGeometry((334 - 90) / 2, 5, 90, 30);

    column->addWidget(smsInstruction_, 1);
    column->addWidget(buttonBar_);

    LoadTexts();
    // The request starts from the event loop and not from the constructor, so the dialog is fully
    // built before RunBehindWait takes it as parent.
    codeRequestTimer_.setInterval(10);
    codeRequestTimer_.setSingleShot(true);
    connect(&codeRequestTimer_, &QTimer::timeout, this, &TfrmBindMobile::RequestBindCode);
    codeRequestTimer_.start();
    boxlook::CentreOn(this, owner, size() + QSize(2, 42));
}

TfrmBindMobile::~TfrmBindMobile() = default;

void TfrmBindMobile::LoadTexts()
{
    setWindowTitle(LoadResText(415));
    // The instruction takes the focus for its link; a screen reader hears what it is for.
    smsInstruction_->setAccessibleName(windowTitle());
    okButton_->SetCaption(LoadResText(100));
    SetTitle(windowTitle());
}

void TfrmBindMobile::RequestBindCode()
{
    // A direct call may come before the timer has fired; stopping it keeps the code from being
    // requested a second time.
    codeRequestTimer_.stop();
    std::unique_ptr<tagBindMobileParam> reply;
    int code = kResultRequestFailed;
    RunBehindWait(
        this, LoadResText(109), [&reply] { reply = CtrlBindMobile(QString(), 1); }, &code);
    // A null reply is the sign of failure, and code then supplies the message. The instruction and
    // authCode_ stay as they were.
    if (!reply) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        ReloginIfSessionExpired(code);
        return;
    }
    authCode_ = reply->authcode;
    // This clears the view, so the link and its line breaks have to be appended afterwards.
    ShowBindText(LoadResText(587), reply->authcode, reply->sendmobile);
    AppendRichTextSpaced(smsInstruction_, QStringLiteral("\r\n"), kYaHei, 12, Qt::black);
    AppendRichLink(smsInstruction_, LoadResText(588), kTahoma, 10);
    AppendRichTextSpaced(smsInstruction_, QStringLiteral("\r\n"), kTahoma, 8, Qt::black);
}

void TfrmBindMobile::ShowBindText(const QString& format, const QString& code, const QString& gateway)
{
    smsInstruction_->clear();
    // The code is cut into 3, 4 and the rest: "12345678901" gives "123", "4567" and "8901", while
    // "12345" gives "123", "45" and an empty third group, which run skips.
    const QString first = code.left(3);
    const QString second = code.size() > 3 ? code.mid(3, 4) : QString();
    const QString third = code.size() > 7 ? code.mid(7) : QString();

    // For "Send %s to %s now" s1 is 5 and s2 is 11, which gives "Send ", " to " and " now". With a
    // single "%s" all the text after it becomes the middle. With none the whole format is the
    // head, and the code and gateway are still written after it.
    const qsizetype s1 = format.indexOf(QLatin1StringView("%s"));
    const qsizetype s2 = s1 < 0 ? -1 : format.indexOf(QLatin1StringView("%s"), s1 + 2);
    const QString head = s1 < 0 ? format : format.left(s1);
    const QString middle = s1 < 0 ? QString() : format.mid(s1 + 2, s2 < 0 ? -1 : s2 - s1 - 2);
    const QString tail = s2 < 0 ? QString() : format.mid(s2 + 2);

    auto run = [this](const QString& text, int size, const QColor& colour, bool bold) {
        if (!text.isEmpty())
            AppendRichTextStyled(smsInstruction_, text, kYaHei, size, colour, bold);
    };
    run(head, 10, Qt::black, false);
    run(first, 12, kSmsBlue, false);
    run(second, 12, kSmsRed, false);
    run(third, 12, kSmsBlue, false);
    run(middle, 10, Qt::black, false);
    run(gateway.left(3), 12, kSmsBlue, false);
    run(gateway.mid(3), 12, kSmsBlue, true);
    run(tail, 10, Qt::black, false);
}

void TfrmBindMobile::SmsSentClick(const QString&)
{
    int code = kResultRequestFailed;
    const QString authCode = authCode_;
    RunBehindWait(this, LoadResText(109), [&code, authCode] { code = CtrlGetMobileok(QString(), 2, authCode); });
    // A failed request gets a message of its own, and other nonzero codes are worded by
    // ErrorCodeText. Neither closes the dialog, so the link can be clicked again.
    if (code == kResultRequestFailed) {
        ShowInfoBox(this, QString(), LoadResText(589), 0);
        return;
    }
    if (code != 0) {
        ShowInfoBox(this, QString(), ErrorCodeText(code), 0);
        return;
    }
    ShowInfoBox(this, QString(), LoadResText(146), 0);
    done(1);
}
