#pragma once
#include "work/operations/cardops.h"

#include <QString>

#include <optional>

class TBaseForm;
class QWidget;

// The calls the folder dialogs share.
namespace foldcalls {

inline constexpr int kFixedFoldType = 10;

// Runs a folder operation behind the dialog's wait box with `waitText` (a string id). True
// once the thread has ended, so that its record may be read; `code` receives the operation's
// code.
bool Run(TBaseForm& form, const Operation& operation, int waitText, int& code);
// Asks for a folder name; the trimmed name, or nothing when the box was not confirmed or the
// name is empty (which says "没有输入").
std::optional<QString> AskName(QWidget* owner, int prompt, const QString& initial);
// The message of an operation's code and the re-login check.
void ReportFailure(QWidget* owner, int code);
// The message "操作成功".
void ReportDone(QWidget* owner);
// After a change whose outcome is unknown (`code`) and a new reading of the folders: the
// outcome is unknown, and whether the list shows the service's state now (`reread`).
void ReportUnknownOutcome(QWidget* owner, bool reread, int code);
// Whether a new folder's id means success: greater than "0" as text.
bool CreatedId(const QString& id);

}  // namespace foldcalls
