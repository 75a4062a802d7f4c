#pragma once
#include "work/threadbase.h"
#include "work/threads/threadpparam.h"

#include <memory>

// Runs one operation of the company document flow (types, documents, approval, attachments
// and their transfers) on its own thread and reports with 1034: wParam the record's address,
// lParam the operation number, the payload a share of the record. Every operation reports,
// also one that failed, one whose record lacks its input and an unknown number, so a wait
// box never waits out its time-out for nothing.
//
// Lifetime: the window keeps the thread in a std::shared_ptr and drops it after its wait box
// has returned; the thread never deletes itself while the window holds it. A running thread
// holds a share of itself, so a window that gives up early (a timed-out box) only abandons
// it: it ends on its own and the last share frees it, together with its share of the record.
class TComdocThread final : public TThreadBaseP {
public:
    // The operation numbers and what each reads and writes in tagThreadPParam.
    enum Operation : int {
        OpEnumdoctype = 0,          // text company id -> second ThreadPList<tagSetdoctypeParam>
        OpAddcompanydoc = 1,        // request tagAddcompanydocParam -> text new document id
        OpEnumcompanydoc = 2,       // request tagEnumcompanydocParam -> second list, result total
        OpSubmitcompanydoc = 3,     // request tagSubmitcompanydocParam -> result 1/0
        OpCheckcompanydoc = 4,      // request tagCheckcompanydocParam -> result 1/0
        OpEnumcompanydocflow = 5,   // request tagEnumcompanydocflowParam -> second list of steps
        OpUploaddocfile = 6,        // request tagUploaddocfileParam -> second reply, uploadCode
        OpUploadDocFilePiece = 7,   // text resource id, request stream -> result HTTP status
        OpDownloadDocFile = 8,      // text resource id, request stream, progress -> result status
        OpDeldocattach = 9,         // request tagDeldocattachParam -> result 1/0
        OpDelcompanydoc = 10,       // request QStringList of document ids (or none) -> result 1/0
        OpUpdatecompanydoc = 11,    // request tagAddcompanydocParam -> result 1/0
        OpUploadAttachment = 12,    // request tagUploaddocfileParam, second stream, progress
                                    //   -> text resource id (empty: failed)
        OpUpdateAndDetach = 13,     // request tagAddcompanydocParam, second tagDeldocattachParam
                                    //   (optional) -> result 1/0 of the update
        OpViewdocdetail = 14,       // request tagAddcompanydocParam -> second document detail
        OpMyCompanyDocDetail = 15,  // request tagAddcompanydocParam -> second detail with the
                                    //   user's company; request.companyid is set to it
        OpEnummoneytype = 16,       // -> second ThreadPList<tagEnummoneytypeParam>
        OpGetdoctypeinfo = 17,      // request tagGetdoctypeinfoParam -> text form definition
    };

    // How often operation 15 asks for the user's companies before it gives up.
    static constexpr int kCompanyTries = 3;

    TComdocThread(WinId replyWindow, int op, std::shared_ptr<tagThreadPParam> record);

protected:
    void Execute() override;

private:
    void Perform(tagThreadPParam& r, int op);
    static void UploadAttachment(tagThreadPParam& r);
    static void MyCompanyDocDetail(tagThreadPParam& r, tagAddcompanydocParam& request);
};
