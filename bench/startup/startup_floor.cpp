// Shows one window of the start window's size and ends once it has painted.
#include "bench/startup/floorwindow.h"

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    TFloorWindow w;
    w.show();
    return app.exec();
}
