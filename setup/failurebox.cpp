#include "setup/failurebox.h"

#include "setup/setuptexts.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QVBoxLayout>

#include <algorithm>

// A dialog of its own rather than a QMessageBox: that one wraps its text once it is wider
// than a share of the screen, and breaks a path or the install command at a "/".
TFailureBox::TFailureBox(QWidget* owner, const QString& body) : QDialog(owner)
{
    const QString caption = body.section(u'\n', 0, 0);
    setWindowTitle(caption);
    auto* icon = new QLabel(this);
    const int side = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    const auto kind =
        caption == SetupTexts::FailureCaption() ? QStyle::SP_MessageBoxCritical : QStyle::SP_MessageBoxInformation;
    icon->setPixmap(style()->standardIcon(kind, nullptr, this).pixmap(side, side));
    icon->setAlignment(Qt::AlignTop);
    textLabel_ = new QLabel(body, this);
    textLabel_->setObjectName(QStringLiteral("failureText"));
    textLabel_->setTextFormat(Qt::PlainText);
    textLabel_->setWordWrap(false);
    textLabel_->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    buttons->button(QDialogButtonBox::Ok)->setDefault(true);

    auto* row = new QHBoxLayout;
    row->addWidget(icon);
    row->addWidget(textLabel_, 1);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(row);
    layout->addWidget(buttons);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    buttons->button(QDialogButtonBox::Ok)->setFocus(Qt::OtherFocusReason);
}

QString TFailureBox::Text() const
{
    return textLabel_->text();
}

void TFailureBox::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (QWidget* owner = parentWidget())
        move(owner->frameGeometry().center() - QRect(QPoint(), frameGeometry().size()).center());
    // Centred on a small window near the edge of a small screen, it would reach past the edge.
    if (const QScreen* shown = screen()) {
        const QRect room = shown->availableGeometry();
        move(std::clamp(x(), room.left(), std::max(room.left(), room.right() - frameGeometry().width() + 1)),
             std::clamp(y(), room.top(), std::max(room.top(), room.bottom() - frameGeometry().height() + 1)));
    }
}

void ShowFailureBox(QWidget* owner, const QString& body)
{
    TFailureBox box(owner, body);
    box.exec();
}
