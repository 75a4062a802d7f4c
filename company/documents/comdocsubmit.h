#pragma once
#include <QString>

#include <memory>
#include <optional>

class TfmBaseP;
class TThreadBaseP;

// Document operations that more than one company frame runs.

// Kinds of the stored company notices that an action on a document makes stale.
inline constexpr int kDocumentRequestNotice = 70;   // "收到审批请求"
inline constexpr int kDocumentReturnedNotice = 72;  // "审批被打回"

// The approver the user picks in the picker rooted at the company, or nullopt when he
// cancels or the picker went with its owner.
std::optional<QString> PickApprover(TfmBaseP& owner, const QString& companyId, const QString& companyName);

// Runs a thread that changes a document on the service under `owner`'s wait box ("正在提交"),
// which waits for its answer without a time-out. True when the thread ended.
bool RunDocumentChange(TfmBaseP& owner, const std::shared_ptr<TThreadBaseP>& thread);

// Submits `docid` to an approver (see RunDocumentChange). Without `approverId` the user picks
// one in the approver picker, rooted at the company; a refused submission shows the service's
// reason and brings the picker up again. True once submitted ("操作成功" shown); false when
// the user cancelled the picker, or when the submission's answer was cut: then nothing is said,
// `outcomeUnknown` is set and the caller reads the document again before the user may retry.
bool SubmitDocument(TfmBaseP& owner, const QString& companyId, const QString& companyName, const QString& docid,
                    QString approverId, bool* outcomeUnknown = nullptr);

// Asks the main window to drop the stored notice of `kind` about `docid`; nothing when there
// is no main window.
void DropDocumentNotice(const QString& docid, int kind);
