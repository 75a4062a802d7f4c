#include "shell/boxes/boxlook.h"

#include "shell/base/centreon.h"

#include <QApplication>
#include <QFrame>
#include <QLineEdit>
#include <QScreen>
#include <QWidget>

namespace boxlook {

QFont Font(const QString& family, int pixels)
{
    QFont f(family);
    f.setPixelSize(pixels);
    return f;
}

QFont YaHei(int pixels)
{
    return Font(QStringLiteral("微软雅黑"), pixels);
}

void Paint(QWidget* w, const QColor& colour)
{
    QPalette p = w->palette();
    p.setColor(QPalette::Window, colour);
    p.setColor(QPalette::WindowText, Qt::black);
    w->setPalette(p);
    w->setAutoFillBackground(true);
}

void CentreOn(QWidget* box, QWidget* owner, const QSize& size)
{
    box->move(CentredPosition(box, owner, size));
    // The owner may move or appear before the box is shown: a dialog centres again then.
    CentreWhenShown(box);
}

}  // namespace boxlook

namespace boxlook {

QFrame* FrameEdit(QWidget* parent, QWidget* edit, const QRect& at, const QColor& line)
{
    auto* frame = new QFrame(parent);
    frame->setObjectName(QStringLiteral("EditFrame"));
    frame->setFrameStyle(QFrame::Box | QFrame::Plain);
    frame->setLineWidth(1);
    // A plain frame draws its line in the text colour; the edit's text keeps its own colour.
    QPalette palette = frame->palette();
    palette.setColor(QPalette::WindowText, line);
    frame->setPalette(palette);
    frame->setGeometry(at);
    edit->setParent(frame);
    edit->setGeometry(1, 1, at.width() - 2, at.height() - 2);
    return frame;
}

void SetMasked(QLineEdit* edit, InputEcho echo)
{
    edit->setEchoMode(echo == InputEcho::Masked ? QLineEdit::Password : QLineEdit::Normal);
    // The style's own mask character is a bullet; the boxes mask with "*".
    edit->setStyleSheet(echo == InputEcho::Masked ? QStringLiteral("lineedit-password-character: 42;") : QString());
}

}  // namespace boxlook
