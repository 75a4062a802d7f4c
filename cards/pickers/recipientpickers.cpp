/*
 * Wraps the recipient picker and the recipient list in small adapters, so that code knowing just
 * the IRecipientPicker and IRecipientChips interfaces can use them. Calls go down to the frame,
 * and the frame's callbacks come up through the adapter's own ones. RegisterRecipientPickers hands
 * over the two factories that make the adapters.
 */
#include "cards/pickers/recipientpickers.h"

#include "cards/pickers/selusernew.h"
#include "cards/pickers/userlistview.h"
#include "shell/areas/recipienthooks.h"

#include <QPointer>

namespace {

class TPickerAdapter final : public IRecipientPicker {
public:
    explicit TPickerAdapter(QWidget* parent) : frame_(new TfmSelUserNew(parent))
    {
        frame_->OnUsers = [this](std::optional<QStringList> lines, int code) {
            // A pick is passed on just for code 2 with lines present. OnUsersPicked is looked up
            // at that moment, so it can be set after construction.
            if (code == 2 && lines && OnUsersPicked)
                OnUsersPicked(*lines);
        };
        frame_->OnAccount = [this](int kind, const QString& account) {
            if (OnAccount)
                OnAccount(kind, account);
        };
    }
    ~TPickerAdapter() override
    {
        // The frame can outlive the adapter, and its callbacks hold this; left in place, they
        // would call into a destroyed object.
        if (frame_) {
            frame_->OnUsers = nullptr;
            frame_->OnAccount = nullptr;
        }
    }
    QWidget* Widget() override { return frame_; }
    int CheckTypedAccount() override { return frame_ ? frame_->CheckTypedAccount() : 0; }
    QString GetTypedAccount() const override { return frame_ ? frame_->GetTypedAccount() : QString(); }

private:
    // The adapter does not delete the frame, which lives under its parent widget. The pointer
    // turns null when the frame is destroyed, and the methods then answer with null, 0 or an empty
    // text.
    QPointer<TfmSelUserNew> frame_;
};

class TChipsAdapter final : public IRecipientChips {
public:
    explicit TChipsAdapter(QWidget* parent) : frame_(new TfmUserListView(parent))
    {
        frame_->OnHeightChanged = [this](int height) {
            if (OnHeight)
                OnHeight(height);
        };
    }
    ~TChipsAdapter() override
    {
        if (frame_)
            frame_->OnHeightChanged = nullptr;
    }
    QWidget* Widget() override { return frame_; }
    void SetColumns(int columns) override
    {
        if (frame_)
            frame_->Columns = columns;
    }
    void AddUsers(const QStringList& lines) override
    {
        if (frame_)
            frame_->AddUsers(lines);
    }
    std::optional<QStringList> GetUserIds() const override { return frame_ ? frame_->GetUserIds() : std::nullopt; }
    QString GetUserName(const QString& id) const override { return frame_ ? frame_->GetUserName(id) : QString(); }
    void Clear() override
    {
        if (frame_)
            frame_->Clear();
    }
    void Relayout() override
    {
        if (frame_)
            frame_->Relayout();
    }

private:
    QPointer<TfmUserListView> frame_;
};

}  // namespace

void RegisterRecipientPickers()
{
    SetRecipientPickerFactories(
        [](QWidget* parent) -> std::unique_ptr<IRecipientPicker> { return std::make_unique<TPickerAdapter>(parent); },
        [](QWidget* parent) -> std::unique_ptr<IRecipientChips> { return std::make_unique<TChipsAdapter>(parent); });
}
