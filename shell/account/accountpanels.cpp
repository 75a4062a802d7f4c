/*
 * Adapts the two account frames to the interface used by the start window, passing calls on to the
 * frame and the frame's completion back to a callback. The Qt parent owns each frame and the
 * caller owns the adapter, so either may go first.
 */
#include "shell/account/accountpanels.h"

#include "shell/account/findpassword.h"
#include "shell/account/regaccount.h"

#include <QPointer>

namespace {

class TRegistrationPanel final : public IAccountPanel {
public:
    // The frame is watched through a QPointer: once its parent has destroyed it, Widget() returns
    // null, the calls do nothing and the texts come back empty.
    explicit TRegistrationPanel(QWidget* parent) : frame_(new TfmRegAccount(parent)) {}
    QWidget* Widget() override { return frame_; }
    void ResetView() override
    {
        if (frame_)
            frame_->ResetView();
    }
    void ShowAgain() override
    {
        // Chooses the current tab again as a click would, so a code already sent or a step reached
        // survives unless the frame says there is nothing to lose.
        if (frame_)
            frame_->ChooseTab(frame_->CurrentTab());
    }
    void SetOnDone(std::function<void()> done) override
    {
        // Replaces any handler set before. The frame's two arguments are dropped, and an empty
        // callback is accepted because it is tested at the moment of the call.
        if (frame_)
            frame_->OnRegistered = [done = std::move(done)](QObject*, int) {
                if (done)
                    done();
            };
    }
    QString Account() const override { return frame_ ? frame_->GetAccountText() : QString(); }
    QString Password() const override { return frame_ ? frame_->GetPasswordText() : QString(); }

private:
    QPointer<TfmRegAccount> frame_;
};

// Works like the registration panel, but account and password come from the fields the frame keeps
// for the reset, not from getters.
class TRecoveryPanel final : public IAccountPanel {
public:
    explicit TRecoveryPanel(QWidget* parent) : frame_(new TfmFindPassword(parent)) {}
    QWidget* Widget() override { return frame_; }
    void ResetView() override
    {
        if (frame_)
            frame_->ResetView();
    }
    void ShowAgain() override
    {
        if (frame_)
            frame_->ChooseTab(frame_->CurrentTab());
    }
    void SetOnDone(std::function<void()> done) override
    {
        if (frame_)
            frame_->OnPasswordReset = [done = std::move(done)](QObject*, int) {
                if (done)
                    done();
            };
    }
    QString Account() const override { return frame_ ? frame_->ResetAccount : QString(); }
    QString Password() const override { return frame_ ? frame_->ResetPassword : QString(); }

private:
    QPointer<TfmFindPassword> frame_;
};

}  // namespace

// Destroying the returned adapter doesn't destroy the frame, which stays with `parent`.
std::unique_ptr<IAccountPanel> MakeRegistrationPanel(QWidget* parent)
{
    return std::make_unique<TRegistrationPanel>(parent);
}

std::unique_ptr<IAccountPanel> MakeRecoveryPanel(QWidget* parent)
{
    return std::make_unique<TRecoveryPanel>(parent);
}
