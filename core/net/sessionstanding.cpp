/*
 * Runs the state machine that decides whether an expired session may be mended by a silent login.
 * Callers note the serial when sending and hand it back through Answered or Expired; login results
 * come in through the other methods, which open a new serial. State changes happen under one
 * mutex, and signals are emitted after it is released, so directly connected slots can call back
 * in. The cookie mutex is taken inside this one, never the other way round.
 */
#include "core/net/sessionstanding.h"

#include "core/base/log.h"
#include "core/net/sessioncookie.h"

#include <QCoreApplication>

TSessionStanding& TSessionStanding::Instance()
{
    static TSessionStanding* const standing = [] {
        auto* made = new TSessionStanding;
        // Made by whichever thread asks first; it belongs to the main thread like its receivers.
        if (QCoreApplication* app = QCoreApplication::instance())
            made->moveToThread(app->thread());
        return made;
    }();
    return *standing;
}

TSessionStanding::Standing TSessionStanding::Current() const
{
    std::lock_guard lock(mutex_);
    return standing_;
}

std::uint64_t TSessionStanding::SessionSerial() const
{
    std::lock_guard lock(mutex_);
    return serial_;
}

bool TSessionStanding::ExpiredInCurrentSession() const
{
    std::lock_guard lock(mutex_);
    // Opening a new serial makes this false without any reset of expiredSerial_.
    return expiredSerial_ != 0 && expiredSerial_ == serial_;
}

bool TSessionStanding::UsersLoginRefused() const
{
    std::lock_guard lock(mutex_);
    return standing_ == Standing::Refused && usersSession_;
}

// Returns true only when the move enters or leaves Refused, which is when RefusedChanged is due;
// Accepted to OnTrial returns false. Entering Refused also bars silent logins, and leaving it does
// not lift that bar.
bool TSessionStanding::SetStanding(Standing standing)
{
    const bool wasRefused = standing_ == Standing::Refused;
    standing_ = standing;
    if (standing == Standing::Refused)
        silentBarred_ = true;
    return wasRefused != (standing == Standing::Refused);
}

void TSessionStanding::Answered(std::uint64_t sentUnder)
{
    bool liftedNow = false;
    {
        std::lock_guard lock(mutex_);
        if (sentUnder != serial_)
            return;
        if (standing_ == Standing::OnTrial)
            standing_ = Standing::Accepted;
        else if (standing_ == Standing::Refused)
            liftedNow = SetStanding(Standing::Accepted);
    }
    if (liftedNow) {
        WriteLog(QStringLiteral("session: the service answers under the session again; "
                                "still nothing logs in silently until the user logs in"));
        emit RefusedChanged(false);
        emit LoginAccepted();
        emit RefusalLifted();
    }
}

TSessionStanding::ExpiryStep TSessionStanding::Expired(std::uint64_t sentUnder)
{
    ExpiryStep step = ExpiryStep::GiveUp;
    bool refusedNow = false;
    {
        std::lock_guard lock(mutex_);
        // Recorded before the standing is looked at, so an expiry counts even when the session is
        // already refused.
        if (sentUnder == serial_)
            expiredSerial_ = serial_;
        if (standing_ == Standing::Refused)
            step = ExpiryStep::GiveUp;
        else if (sentUnder != serial_)
            step = ExpiryStep::Repeat;
        else if (standing_ == Standing::OnTrial || silentBarred_)
            refusedNow = SetStanding(Standing::Refused);
        else
            step = ExpiryStep::LogIn;
    }
    if (refusedNow) {
        WriteLog(QStringLiteral("session: the service refused the session of the last login; "
                                "nothing logs in silently until the user logs in"));
        emit RefusedChanged(true);
    }
    return step;
}

void TSessionStanding::SilentLoginEnded(SilentLogin outcome, const std::optional<QByteArray>& cookie,
                                        std::optional<std::uint64_t> madeFor)
{
    bool refusedNow = false;
    {
        std::lock_guard lock(mutex_);
        // A refusal that came meanwhile stands: only the user lifts it.
        if (standing_ == Standing::Refused || outcome == SilentLogin::NotMade)
            return;
        // Applies to refusals as well as acceptances: a late refusal must not condemn a session
        // opened since.
        if (madeFor && *madeFor != serial_) {
            WriteLog(
                QStringLiteral("session: a silent login was answered after a newer login; its session is not used"));
            return;
        }
        // Whatever the service now refuses, it is no longer what the user's login opened.
        usersSession_ = false;
        if (outcome == SilentLogin::Accepted) {
            if (cookie)
                SetSessionCookie(*cookie);
            ++serial_;
            // The next answer under the new serial settles it: Answered makes it Accepted, Expired
            // makes it Refused.
            SetStanding(Standing::OnTrial);
        } else {
            refusedNow = SetStanding(Standing::Refused);
        }
    }
    if (refusedNow) {
        WriteLog(QStringLiteral("session: the service refused the silent login; "
                                "nothing logs in silently until the user logs in"));
        emit RefusedChanged(true);
    }
}

void TSessionStanding::UserLoggedIn(const std::optional<QByteArray>& cookie)
{
    bool liftedNow = false;
    {
        std::lock_guard lock(mutex_);
        if (cookie)
            SetSessionCookie(*cookie);
        ++serial_;
        usersSession_ = true;
        silentBarred_ = false;
        // An Accepted standing is kept, so a first expiry can still be mended silently; from
        // Refused or OnTrial the new session has to prove itself.
        if (standing_ != Standing::Accepted)
            liftedNow = SetStanding(Standing::OnTrial);
    }
    if (liftedNow)
        emit RefusedChanged(false);
    emit LoginAccepted();
}

bool TSessionStanding::TakeRecovery()
{
    std::lock_guard lock(mutex_);
    if (standing_ != Standing::Refused || recovering_)
        return false;
    // Tested and set under one lock, so of two threads noticing the recovery only one gets true.
    // It must call RecoveryEnded however its login ends, or no further recovery can start.
    recovering_ = true;
    return true;
}

bool TSessionStanding::RecoveryLoggedIn(const std::optional<QByteArray>& cookie)
{
    std::lock_guard lock(mutex_);
    if (standing_ != Standing::Refused)
        return false;
    if (cookie)
        SetSessionCookie(*cookie);
    // The standing stays Refused, but the new serial lets Answered lift it for requests sent from
    // now on, while late answers to the old session no longer count.
    ++serial_;
    usersSession_ = false;
    return true;
}

void TSessionStanding::RecoveryEnded()
{
    std::lock_guard lock(mutex_);
    recovering_ = false;
}

void TSessionStanding::Reset()
{
    bool liftedNow = false;
    {
        std::lock_guard lock(mutex_);
        // A new serial keeps answers still under way from before the log-out from affecting the
        // next session's standing.
        ++serial_;
        usersSession_ = false;
        silentBarred_ = false;
        // LoginAccepted is not emitted, since no login took place; receivers learn only that the
        // refusal is over.
        liftedNow = SetStanding(Standing::Accepted);
    }
    if (liftedNow)
        emit RefusedChanged(false);
}
