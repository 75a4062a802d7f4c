/*
 * Wraps the steps the folder dialogs take around a service call: asking for a name, running the
 * call behind a wait box, and telling the outcome in an info box.
 */
#include "cards/collection/foldcalls.h"

#include "core/base/globals.h"
#include "core/text/infobox.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/base/baseform.h"
#include "shell/boxes/inputbox.h"

namespace foldcalls {
namespace {
constexpr int kNoInputText = 581;
constexpr int kDoneText = 146;
}  // namespace

bool Run(TBaseForm& form, const Operation& operation, int waitText, int& code)
{
    const bool ended = form.RunOperation(operation, {LoadResText(waitText), false, WaitLimit::TimesOut, {}});
    // The code is taken whether or not the run ended, so a caller can still report a failure when
    // the record must be left alone.
    code = operation->ResultCode();
    return ended;
}

std::optional<QString> AskName(QWidget* owner, int prompt, const QString& initial)
{
    TfrmInputBox box(owner);
    box.SetTexts(LoadResText(prompt), initial);
    if (box.exec() != 1)
        return std::nullopt;
    const QString name = box.GetText().trimmed();
    if (name.isEmpty()) {
        ShowInfoBox(owner, QString(), LoadResText(kNoInputText), 0);
        return std::nullopt;
    }
    return name;
}

void ReportFailure(QWidget* owner, int code)
{
    ShowInfoBox(owner, QString(), ErrorCodeText(code), 0);
    ReloginAfterFailureBox(code);
}

void ReportUnknownOutcome(QWidget* owner, bool reread, int code)
{
    ShowInfoBox(owner, QString(), UnknownOutcomeText(reread, code), 0);
}

void ReportDone(QWidget* owner)
{
    ShowInfoBox(owner, QString(), LoadResText(kDoneText), 0);
}

bool CreatedId(const QString& id)
{
    // The comparison goes character by character, not by number: "15" passes, while "0", an empty
    // id and "-1" do not, because '-' sorts before '0'.
    return QString::compare(id, QStringLiteral("0")) > 0;
}

}  // namespace foldcalls
