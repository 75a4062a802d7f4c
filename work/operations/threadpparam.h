#pragma once
#include "records/companydocrecords.h"
#include "work/threads/progressrelay.h"

#include <QIODevice>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <variant>
#include <vector>

// A file the document thread reads from or writes into. The window opens it and keeps a
// share; the record keeps another, so a thread that outlives its wait box never touches a
// closed or freed file.
using ThreadPStream = std::shared_ptr<QIODevice>;

template <class T>
using ThreadPList = std::vector<std::unique_ptr<T>>;

// The record a window hands the company document thread and gets back with 1034 (wParam its
// address, the payload a share of it). The window fills the inputs of its operation, the
// thread writes the outputs; the window reads them only after the report. Everything the
// thread stores here belongs to the window.
struct tagThreadPParam {
    // The operation's input: the method's request record, the document ids to delete, or the
    // file of a plain transfer.
    using Request =
        std::variant<std::monostate, tagAddcompanydocParam, tagEnumcompanydocParam, tagSubmitcompanydocParam,
                     tagCheckcompanydocParam, tagEnumcompanydocflowParam, tagUploaddocfileParam, tagDeldocattachParam,
                     tagGetdoctypeinfoParam, QStringList, ThreadPStream>;
    // A list or record the thread found (out), or a second input: the attachment's file, or
    // the attachments to remove after an update. Empty (monostate) when a call gave nothing,
    // so an empty list is told apart from a failed one.
    using Second = std::variant<std::monostate, ThreadPList<tagSetdoctypeParam>, ThreadPList<tagEnumcompanydocResults>,
                                ThreadPList<tagEnumcompanydocflowResults>, ThreadPList<tagEnummoneytypeParam>,
                                std::unique_ptr<tagUploaddocfileParam>, std::unique_ptr<tagEnumcompanydocResults>,
                                tagDeldocattachParam, ThreadPStream>;

    Request request;
    Second second;
    int result = 0;             // success 1/0, a total, or an HTTP status (out)
    QString text;               // company id or resource id (in), or a text result (out)
    int uploadCode = 0;         // the announcement's reply code (out)
    TransferProgress progress;  // moved by the transfers that show progress; may be empty
};
