/*
 * Builds a popup frame with a photo button on the left and a column of link entries on the right,
 * and runs a callback for whichever is clicked. PopUnder sizes, places and shows it, then hands
 * the focus to the first entry that is not hidden. From there the event filter put on each entry
 * moves the focus, and a mouse press goes through mousePressEvent, which relies on the opener
 * PopUnder stored. Showing and hiding both end in the Shown signal, so the owner can follow the
 * state however the popup was closed.
 */
#include "shell/mainwindow/accountpopup.h"

#include "shell/base/imagebutton.h"
#include "shell/controls/linklabel.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace {
constexpr int kPopupPhotoSide = 48;
}  // namespace

TAccountPopup::TAccountPopup(QWidget* owner)
    : QFrame(owner, Qt::Popup | Qt::FramelessWindowHint), photoButton_(new TImageButton(this)),
      photoImage_(new QLabel(photoButton_)), entries_(new QVBoxLayout)
{
    setObjectName(QStringLiteral("UserPanel"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#UserPanel { background: white; border: 1px solid rgb(199,201,202); }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 12, 12, 12);
    row->setSpacing(10);
    photoButton_->setObjectName(QStringLiteral("PhotoButton"));
    photoButton_->setFixedSize(kPopupPhotoSide, kPopupPhotoSide);
    // The first entry opens the same settings: the keyboard's stops are the entries alone.
    photoButton_->setFocusPolicy(Qt::NoFocus);
    photoImage_->setObjectName(QStringLiteral("PhotoImage"));
    photoImage_->setGeometry(photoButton_->rect());
    row->addWidget(photoButton_, 0, Qt::AlignTop);
    entries_->setContentsMargins(0, 0, 0, 0);
    entries_->setSpacing(4);
    row->addLayout(entries_);
}

TLinkLabel* TAccountPopup::AddEntry(const char* name, std::function<void()> onClick)
{
    auto* entry = new TLinkLabel(this);
    entry->setObjectName(QLatin1String(name));
    entry->setFixedHeight(20);
    entry->installEventFilter(this);
    // Closing comes first because an open popup holds the mouse and keyboard: a dialog run from
    // onClick would otherwise open beneath that grab.
    connect(entry, &QAbstractButton::clicked, this, [this, onClick = std::move(onClick)] {
        close();
        onClick();
    });
    entries_->addWidget(entry);
    return entry;
}

void TAccountPopup::SetPhotoClick(std::function<void()> onClick)
{
    // Each call adds a connection beside earlier ones, so a second call would make one click run
    // both callbacks.
    connect(photoButton_, &QAbstractButton::clicked, this, [this, onClick = std::move(onClick)] {
        close();
        onClick();
    });
}

QList<TLinkLabel*> TAccountPopup::Entries() const
{
    QList<TLinkLabel*> found;
    // Tests isHidden, not isVisible: entries of a closed popup are not visible, yet only those
    // hidden explicitly must be skipped.
    for (int i = 0; i < entries_->count(); ++i)
        if (auto* entry = qobject_cast<TLinkLabel*>(entries_->itemAt(i)->widget()); entry && !entry->isHidden())
            found.append(entry);
    return found;
}

void TAccountPopup::PopUnder(QWidget* opener)
{
    opener_ = opener;
    adjustSize();
    QRect place(opener->mapToGlobal(QPoint(0, opener->height() + 2)), size());
    if (const QScreen* screen = opener->screen()) {
        const QRect room = screen->availableGeometry();
        // The left edge is corrected last and so wins when the popup is wider than the screen.
        place.moveRight(std::min(place.right(), room.right()));
        place.moveLeft(std::max(place.left(), room.left()));
        // With an opener at y 700, 30 high, and a popup 100 high, the top would be 732 and the
        // bottom 831; on a screen ending at 799 the bottom moves to 698, above the opener.
        if (place.bottom() > room.bottom())
            place.moveBottom(opener->mapToGlobal(QPoint(0, -2)).y());
    }
    move(place.topLeft());
    show();
    if (const QList<TLinkLabel*> entries = Entries(); !entries.isEmpty())
        entries.first()->setFocus(Qt::PopupFocusReason);
}

bool TAccountPopup::eventFilter(QObject* obj, QEvent* e)
{
    if (e->type() == QEvent::KeyPress) {
        const int key = static_cast<QKeyEvent*>(e)->key();
        const QList<TLinkLabel*> entries = Entries();
        const qsizetype at = entries.indexOf(qobject_cast<TLinkLabel*>(obj));
        if ((key == Qt::Key_Up || key == Qt::Key_Down) && at >= 0) {
            // Up is a step of size - 1, which keeps the remainder from going negative: with three
            // entries, Up from 0 gives (0 + 2) % 3 = 2.
            const qsizetype step = key == Qt::Key_Down ? 1 : entries.size() - 1;
            entries[(at + step) % entries.size()]->setFocus(Qt::TabFocusReason);
            return true;
        }
    }
    return QFrame::eventFilter(obj, e);
}

void TAccountPopup::mousePressEvent(QMouseEvent* e)
{
    // The press that closes the drop-down on its own opener must not reach the opener as well,
    // which would open it again at once.
    const QPoint at = e->globalPosition().toPoint();
    const bool onOpener = opener_ && QRect(opener_->mapToGlobal(QPoint(0, 0)), opener_->size()).contains(at);
    // Set anew on every press and before the base class closes the popup, so a press outside both
    // popup and opener is still replayed to what lies under it.
    setAttribute(Qt::WA_NoMouseReplay, onOpener && !rect().contains(e->position().toPoint()));
    QFrame::mousePressEvent(e);
}

void TAccountPopup::showEvent(QShowEvent* e)
{
    QFrame::showEvent(e);
    emit Shown(true);
}

void TAccountPopup::hideEvent(QHideEvent* e)
{
    QFrame::hideEvent(e);
    emit Shown(false);
}
