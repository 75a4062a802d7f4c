#pragma once
#include "core/net/backoff.h"
#include "core/winmsg/winmsg.h"

#include <QObject>
#include <QString>

#include <cstdint>

// The user's own card, read again by itself while its reads fail, so that the card collection's
// strip fills once the service is back although the program sends nothing else: an idle program
// gets no answer that would be a sign to read it. Its owner tells it the outcome of every read of
// the card (Told) and asks it every second (TryWhenDue). After a failure it tries after pauses of
// Clock() of 20 s twice, then growing to a minute, while a user is logged in and the service does
// not refuse the session (the login reads the card then). Each try is one read, the card and then
// its download once each, sent as the program's own work, so that the request pace
// (service/base/requestpace.h) holds it as well; the first pause is the pace's own after the three
// tries of a read the user's page made, so the try does not sit waiting there. A try's outcome is told here by itself and
// reported (Read). The failure goes to the log once, and again when its code changes.
class TDefaultCardRetry final : public QObject {
    Q_OBJECT
public:
    static constexpr TBackOffSteps kPauses{20000, 20000, 60000};

    TDefaultCardRetry();
    ~TDefaultCardRetry() override;

    // A read of the card ended with `code`: the card (0) and the service's word that the user has
    // none (-701) end the tries; any other code is a failure whose pause the next try waits out.
    void Told(int code);
    // Ends the tries and drops the outcome of one under way: the user logged off, or asked for the
    // card, which starts the pauses afresh should that read fail too.
    void Stop();
    // Starts the next try when its pause has passed and none is under way; true when it did.
    bool TryWhenDue();

    bool Failing() const { return backOff_.Failing(); }
    bool Reading() const { return reading_; }
    // The code of the last failure; 0 while none is told.
    int LastCode() const { return lastCode_; }
    // Milliseconds of Clock() until the next try may start.
    std::int64_t WaitMs() const { return backOff_.WaitMs(); }

signals:
    // A try's outcome, already told: 0 with the card's XML, -701, or the code of what failed.
    void Read(int code, const QString& xml);

protected:
    bool event(QEvent* e) override;

private:
    WinMsgRegistration registration_;
    TBackOff backOff_;
    // Tells a try's report from that of one dropped by Stop.
    int tries_ = 0;
    bool reading_ = false;
    int lastCode_ = 0;
};
