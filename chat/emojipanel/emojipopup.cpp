#include "chat/emojipanel/emojipopup.h"

#include "chat/emojipanel/emojipanel.h"

#include <QAbstractButton>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {
constexpr int kLeft = 12;
}  // namespace

TEmojiPopup::TEmojiPopup(QWidget* window, QAbstractButton* opener, int rows, std::function<int()> foot)
    : QObject(window), opener_(opener), foot_(std::move(foot))
{
    holder_ = new QWidget(window);
    holder_->setObjectName(QStringLiteral("EmojiPanelHost"));
    holder_->setFixedSize(TfmEmojiPanel::FittingWidth(), TfmEmojiPanel::FittingHeight(rows));
    auto* layout = new QVBoxLayout(holder_);
    layout->setContentsMargins(0, 0, 0, 0);
    panel_ = new TfmEmojiPanel(holder_);
    layout->addWidget(panel_);
    panel_->OnPicked = [this](const QString& key) {
        Hide();
        emit Picked(key);
    };
    // The panel is read right after its button, and lives only while the focus is in it.
    panel_->ChainAfter(opener);
    connect(panel_, &TfmEmojiPanel::FocusLeft, this, &TEmojiPopup::Hide);
    connect(panel_, &TfmEmojiPanel::EscapePressed, this, [this] {
        if (opener_)
            opener_->setFocus(Qt::OtherFocusReason);
        Hide();
    });
    holder_->hide();
}

bool TEmojiPopup::IsOpen() const
{
    return holder_->isVisible();
}

void TEmojiPopup::Toggle()
{
    // The button takes the focus only from the keyboard: the keyboard goes on into the panel,
    // while a click leaves the focus where the user types.
    const bool byKeyboard = opener_ && opener_->hasFocus();
    Place();
    holder_->setVisible(!holder_->isVisible());
    if (holder_->isVisible() && byKeyboard)
        panel_->TakeKeyboard();
}

void TEmojiPopup::Hide()
{
    holder_->hide();
}

void TEmojiPopup::Place()
{
    holder_->move(kLeft, std::max(0, foot_() - holder_->height()));
    holder_->raise();
}
