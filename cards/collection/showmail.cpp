/*
 * Builds a fixed-size dialog with two read-only lists, the upper for cards with a mail address and
 * the lower for those without, over a bar with two buttons. The setters only store their lists.
 * Showing the window starts a short one-shot timer, and its timeout writes the stored lists into
 * the memos through FillLists. The buttons end the dialog with different result codes.
 */
#include "cards/collection/showmail.h"

#include "card/cardvalues.h"
#include "core/text/restext.h"
#include "shell/controls/buttonlabel.h"

#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {
constexpr int kShowMailTitleText = 740;
constexpr int kWithMailText = 741;
constexpr int kWithoutMailText = 743;
constexpr int kShowMailOkText = 100;
constexpr int kShowMailCancelText = 101;
constexpr int kWidth = 437;
constexpr int kHeight = 414;
constexpr int kBarHeight = 41;
const QColor kGrey(106, 106, 106);
// Takes the place of the "=" between name and address in the upper list.
const QLatin1StringView kGap("          ");

// A read-only memo without a border inside a panel that draws its 1-pixel frame.
QPlainTextEdit* FramedMemo(QWidget* parent, const QRect& frame)
{
    auto* panel = new QFrame(parent);
    panel->setGeometry(frame);
    panel->setFrameShape(QFrame::Box);
    panel->setLineWidth(1);
    auto* layout = new QVBoxLayout(panel);
    // The margin of one pixel keeps the memo off the panel's frame line, which it would otherwise
    // cover.
    layout->setContentsMargins(1, 1, 1, 1);
    auto* memo = new QPlainTextEdit(panel);
    memo->setReadOnly(true);
    memo->setFrameShape(QFrame::NoFrame);
    // Without wrapping, each entry keeps to one row and a long one scrolls sideways.
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memo);
    return memo;
}

QLabel* WrappedLabel(QWidget* parent, const QString& text, const QRect& at)
{
    auto* label = new QLabel(text, parent);
    label->setWordWrap(true);
    // Bottom alignment keeps a caption of one line next to the memo below it; a second line grows
    // upwards into the spare height.
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    label->setGeometry(at);
    return label;
}
}  // namespace

TfmShowMail::TfmShowMail(QWidget* owner) : TBaseForm(owner)
{
    setObjectName(QStringLiteral("fmShowMail"));
    resize(kWidth, kHeight);
    QPalette pal = palette();
    pal.setColor(QPalette::Window, QColor(212, 212, 212));
    setPalette(pal);
    SetTitle(LoadResText(kShowMailTitleText));
    setWindowTitle(LoadResText(kShowMailTitleText));
    QFont font(QStringLiteral("微软雅黑"));
    font.setPixelSize(13);

    auto* listsPanel = new QWidget(this);
    // The panel takes the upper 414 - 41 = 373 pixels and the button bar starts right there. The
    // lower memo ends at 262 + 89 = 351, so it stays clear of the bar.
    listsPanel->setGeometry(0, 0, kWidth, kHeight - kBarHeight);
    // A plain child widget doesn't paint its palette's window colour unless this is set.
    listsPanel->setAutoFillBackground(true);
    listsPanel->setPalette(pal);
    listsPanel->setFont(font);
    // The labels start where the lists do and may take the row to the right edge, two lines
    // when a language needs them.
    withMailLabel_ = WrappedLabel(listsPanel, LoadResText(kWithMailText), QRect(71, 0, kWidth - 71 - 8, 28));
    withMailMemo_ = FramedMemo(listsPanel, QRect(71, 30, 291, 195));
    // The memo has no caption of its own, so a screen reader gets the label's text as its name.
    withMailMemo_->setAccessibleName(withMailLabel_->text());
    withoutMailLabel_ = WrappedLabel(listsPanel, LoadResText(kWithoutMailText), QRect(71, 227, kWidth - 71 - 8, 33));
    // Starting from the label's own palette changes the text colour alone and keeps the other
    // roles.
    QPalette greyText = withoutMailLabel_->palette();
    greyText.setColor(QPalette::WindowText, kGrey);
    withoutMailLabel_->setPalette(greyText);
    withoutMailMemo_ = FramedMemo(listsPanel, QRect(72, 262, 290, 89));
    withoutMailMemo_->setAccessibleName(withoutMailLabel_->text());
    QPalette memoText = withoutMailMemo_->palette();
    memoText.setColor(QPalette::Text, kGrey);
    withoutMailMemo_->setPalette(memoText);
    QFont small = font;
    small.setPixelSize(11);
    // Set on the memo itself, this overrides the 13-pixel font it would inherit from the panel.
    withoutMailMemo_->setFont(small);

    auto* buttonBar = new QWidget(this);
    buttonBar->setGeometry(0, kHeight - kBarHeight, kWidth, kBarHeight);
    buttonBar->setAutoFillBackground(true);
    QPalette bar = buttonBar->palette();
    bar.setColor(QPalette::Window, ColorFromBgr(13948884));
    buttonBar->setPalette(bar);
    okButton_ = new TButtonLabel(buttonBar);
    okButton_->SetAutoSizeEx(true);
    okButton_->SetMinWidth(80);
    okButton_->setGeometry(122, 7, 80, 26);
    okButton_->SetCaption(LoadResText(kShowMailOkText));
    cancelButton_ = new TButtonLabel(buttonBar);
    cancelButton_->SetAutoSizeEx(true);
    cancelButton_->SetMinWidth(80);
    cancelButton_->setGeometry(228, 7, 80, 26);
    cancelButton_->SetCaption(LoadResText(kShowMailCancelText));
    connect(okButton_, &TButtonLabel::OnClick, this, [this] { OkClick(); });
    // Cancel ends with 2, which is not zero either, so a caller has to compare the result with 1
    // and not just test it for non-zero.
    connect(cancelButton_, &TButtonLabel::OnClick, this, [this] { CancelClick(); });
    SetDefaultButton(okButton_);
    SetCancelButton(cancelButton_);

    // One shot is enough: the 100 ms let the window come up before the lists are written, and
    // showEvent starts the timer again if need be.
    fillTimer_.setSingleShot(true);
    fillTimer_.setInterval(100);
    connect(&fillTimer_, &QTimer::timeout, this, [this] { FillLists(); });
}

TfmShowMail::~TfmShowMail() = default;

// Stores the lines only; a dialog that is already filled shows them after the next FillLists.
void TfmShowMail::SetMailList(const QStringList& lines)
{
    mailList_ = lines;
}

void TfmShowMail::SetNoMailList(const QStringList& names)
{
    noMailList_ = names;
}

void TfmShowMail::showEvent(QShowEvent* e)
{
    TBaseForm::showEvent(e);
    // A window shown again keeps its text, since the fill starts only while both memos are empty.
    // A wait already running is not started over.
    if (!fillTimer_.isActive() && withMailMemo_->document()->isEmpty() && withoutMailMemo_->document()->isEmpty())
        fillTimer_.start();
}

void TfmShowMail::FillLists()
{
    // FillLists is public: when it is called directly, a pending timeout would only write the same
    // lists a second time.
    fillTimer_.stop();
    // A list that was never set leaves its memo as it is, while one set to empty clears it.
    if (mailList_) {
        QStringList shown;
        for (const QString& line : *mailList_) {
            const qsizetype eq = line.indexOf(u'=');
            // Only the first "=" splits the line: "A=b=c" shows "A", the gap, then "b=c". A line
            // without "=" is shown whole.
            shown << (eq < 0 ? line : line.left(eq) + kGap + line.mid(eq + 1));
        }
        withMailMemo_->setPlainText(shown.join(u'\n'));
    }
    if (noMailList_) {
        QStringList names = *noMailList_;
        // Drops empty names, which would show as blank rows.
        names.removeAll(QString());
        withoutMailMemo_->setPlainText(names.join(u'\n'));
    }
}
