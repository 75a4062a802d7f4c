// Shows one 584 x 482 window and ends once it has painted. (Ending at the event loop's first
// pass would end before the window system's expose event, so before anything was shown.)
#include <QApplication>
#include <QTimer>
#include <QWidget>

namespace {
class Window final : public QWidget {
protected:
    void paintEvent(QPaintEvent*) override { QTimer::singleShot(0, qApp, &QCoreApplication::quit); }
};
}  // namespace

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    Window w;
    w.setFixedSize(584, 482);
    w.show();
    return app.exec();
}
