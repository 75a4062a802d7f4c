#pragma once
#include "chat/boxes/owncopywriter.h"
#include "work/facades/chatconnection.h"

#include <functional>
#include <optional>
#include <vector>

// What happens to a chat box's message after the user pressed Send: its copy goes to the store
// (TOwnCopyWriter), the message to the connection; the written report and the outcome come
// back through here, a send without an answer is looked up in the service's history before it
// counts as failed, and a failed one can be sent again as a fresh attempt. No widgets: the box
// shows what each step hands back. Each send has a ticket by which the box finds its row.
class TChatSendPipeline {
public:
    struct Started {
        int ticket = 0;
        TcpSendMsgRecord record;
        std::optional<bool> copyStored;  // the copy's write, when one was written
    };
    enum class Outcome {
        NotWaiting,  // no send of this box waits for that record (a late or foreign report)
        Checking,    // no answer in time: the service's history is asked first
        Sent,
        Failed,
    };
    struct Settled {
        Outcome outcome = Outcome::NotWaiting;
        int ticket = 0;
        TcpSendMsgRecord record;
        std::optional<bool> copyStored;  // the copy written again with the outcome
        bool storedByReceiver = false;   // the receive thread stored the sent message
    };

    // `sendKind` gives the frame kind of the box's messages at the time of each send.
    TChatSendPipeline(const TOwnCopyWriter& copies, std::function<int()> sendKind);

    // A planned message: its copy is stored, then it is handed to the connection.
    Started Send(const TcpSendMsgRecord& planned);
    // A fresh attempt at a failed message: a late report about the old one finds nothing to
    // change. Its copy is stored again when it has one.
    Started SendAgain(const tagNewTcpSendMsgParam& failed);
    // The send thread's report (WM_TCPMSG_WRITTEN): a frame that could not be written fails
    // the record, unless an answer took it first.
    void Written(const TcpSendMsgRecord& record, qintptr lParam);
    // The outcome of a record (WM_TCPMSG_STATUS, lParam kSendOutcomeChecked after the history
    // was asked).
    Settled Status(const TcpSendMsgRecord& record, qintptr lParam);

    // The sends whose outcome has not come.
    int Waiting() const { return int(waiting_.size()); }

private:
    struct WaitingSend {
        int ticket = 0;
        TcpSendMsgRecord current;  // the attempt whose outcome the box waits for
    };

    Started Start(const TcpSendMsgRecord& record, bool writeCopy);

    const TOwnCopyWriter& copies_;
    std::function<int()> sendKind_;
    std::vector<WaitingSend> waiting_;
    int lastTicket_ = 0;
};
