// The bare window of startup_floor drawing what any start window draws: a picture of the
// window's size, decoded from a compiled-in PNG, and one line of Chinese text in the font the
// start window's texts resolve to. It ends once the window and both labels have painted.
#include "bench/startup/floorwindow.h"

#include <QLabel>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFloorWindow w;
    QLabel picture(&w);
    picture.setGeometry(w.rect());
    picture.setPixmap(QPixmap(QStringLiteral(":/floor/startwindow.png")));
    QLabel text(QStringLiteral("消息  名片  商机  登录  注册"), &w);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(16);
    text.setFont(font);
    text.move(40, 400);
    text.adjustSize();
    w.show();
    return app.exec();
}
