/*
 * Builds the window for one long message and puts it on the screen. The constructor stacks a text
 * view over a strip with a copy and a close button, and keeps its own copy of the text in text_.
 * The copy button puts that string on the clipboard, and the close button ends the window with
 * result 2. ShowWholeMessage creates the window, centres it on its owner, shows it and returns at
 * once.
 */
#include "chat/wholemessage/frmwholemessage.h"

#include "chat/wholemessage/wholetextview.h"
#include "core/text/restext.h"
#include "shell/boxes/boxlook.h"
#include "shell/controls/buttonlabel.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QVBoxLayout>

namespace {

constexpr int kWholeMessageTitleText = 5245;
constexpr int kCopyAllText = 5246;
constexpr int kCloseText = 5070;

TButtonLabel* Button(QWidget* parent, int textId)
{
    auto* button = new TButtonLabel(parent);
    button->SetMinWidth(68);
    button->SetAutoSizeEx(true);
    button->SetCaption(LoadResText(textId));
    button->setFixedHeight(28);
    return button;
}

}  // namespace

TfrmWholeMessage::TfrmWholeMessage(const QString& text, QWidget* owner) : TBaseForm(owner), text_(text)
{
    // ShowWholeMessage drops its pointer once the window is up, so closing has to free it.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(false);
    setFixedSize(600, 460);
    SetTitle(LoadResText(kWholeMessageTitleText));

    auto* page = new QWidget(this);
    boxlook::Paint(page, Qt::white);
    // Set on page so that the text view and the buttons inherit it.
    page->setFont(boxlook::YaHei(13));
    page->setGeometry(rect());
    auto* column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    textView_ = new TWholeTextView(page);
    textView_->setFrameShape(QFrame::NoFrame);
    textView_->setAccessibleName(LoadResText(kWholeMessageTitleText));
    textView_->SetWholeText(text);
    // Stretch 1 gives the text all the height that the 41-pixel button strip leaves.
    column->addWidget(textView_, 1);

    auto* buttons = new QWidget(page);
    boxlook::Paint(buttons, boxlook::kButtonPanel);
    buttons->setFixedHeight(41);
    auto* row = new QHBoxLayout(buttons);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(10);
    row->addStretch(1);
    copyButton_ = Button(buttons, kCopyAllText);
    closeButton_ = Button(buttons, kCloseText);
    row->addWidget(copyButton_);
    row->addWidget(closeButton_);
    column->addWidget(buttons);

    connect(copyButton_, &TButtonLabel::OnClick, this, &TfrmWholeMessage::CopyClick);
    connect(closeButton_, &TButtonLabel::OnClick, this, [this] { done(2); });
    SetDefaultButton(copyButton_);
    SetCancelButton(closeButton_);
    SetButtonStrip(buttons);
    // What the user types next selects and copies in the text; Enter still copies it all.
    SetOpeningFocus(textView_);
}

TfrmWholeMessage::~TfrmWholeMessage() = default;

void TfrmWholeMessage::CopyClick()
{
    // Taken from text_, not from the view, whose document holds cleaned lines and additional
    // paragraph breaks.
    QGuiApplication::clipboard()->setText(text_);
}

void ShowWholeMessage(QWidget* owner, const QString& text)
{
    auto* box = new TfrmWholeMessage(text, owner);
    boxlook::CentreOn(box, owner, box->size());
    box->show();
    // Opened by a click in the owner, which keeps the keyboard unless the window asks for it:
    // Escape or a copy typed next would reach the chat box behind.
    box->activateWindow();
}
