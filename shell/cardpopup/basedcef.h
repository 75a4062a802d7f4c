#pragma once
#include "records/cardrecords.h"
#include "shell/base/framebase.h"

#include <memory>

// Base of the frames that serve the embedded web pages: the two service operations they
// share, each on an operation thread behind the wait box. A failure is shown once (its result
// text, and a new login when the session expired) before the call returns.
class Tfmbasedcef : public TfmBaseP {
    Q_OBJECT
public:
    explicit Tfmbasedcef(QWidget* owner = nullptr);
    ~Tfmbasedcef() override;

    // The user's default card; null when there is none or the call failed.
    std::unique_ptr<tagEnumcard_sParam> GetDefaultCard();
    // True when the service accepted the exchange request.
    bool RequestCardExchange(const QString& myCardId, const QString& peerCardId, int source);

private:
    // The failure box for an operation's code, then a new login when the session expired.
    void ShowFailure(int code);
};
