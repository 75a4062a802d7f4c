#include "shell/boxes/boxlook.h"

#include "shell/base/centreon.h"

#include <QApplication>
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

void SetMasked(QLineEdit* edit, int mode)
{
    edit->setEchoMode(mode == 1 ? QLineEdit::Password : QLineEdit::Normal);
    // The style's own mask character is a bullet; the boxes mask with "*".
    edit->setStyleSheet(mode == 1 ? QStringLiteral("lineedit-password-character: 42;") : QString());
}

}  // namespace boxlook
