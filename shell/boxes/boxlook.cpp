#include "shell/boxes/boxlook.h"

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
    QWidget* reference = owner ? owner->window() : QApplication::activeWindow();
    if (reference == box)
        reference = nullptr;
    QRect area;
    if (reference)
        area = reference->frameGeometry();
    else if (QScreen* screen = QApplication::primaryScreen())
        area = screen->availableGeometry();
    if (area.isEmpty())
        return;
    box->move(area.center() - QPoint(size.width() / 2, size.height() / 2));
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
