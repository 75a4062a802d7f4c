// The record of window classes, against every way code makes a widget a window of its own.
#include "tests/common/windowclasses.h"

#include <gtest/gtest-spi.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QMainWindow>
#include <QWidget>

#include <functional>
#include <memory>

namespace {

// Each planted class needs Q_OBJECT: without it its meta-object would report the name of its Qt
// base, and the failure text could not name the class.
class TfrmPlantedTool : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class TfrmPlantedChild : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class TfrmPlantedDialog : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class TfrmPlantedPopup : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};
class TfrmPlantedMain : public QMainWindow {
    Q_OBJECT
public:
    using QMainWindow::QMainWindow;
};
class TfmPlantedFrame : public QWidget {
    Q_OBJECT
public:
    using QWidget::QWidget;
};

// One way of making a window; the name is also the start of the failure text expected for it.
struct Planted {
    const char* name;
    std::function<QWidget*(QWidget& owner)> make;
};

TEST(WindowClassRecord, EveryWayOfMakingAWindowIsNoticed)
{
    const Planted cases[] = {
        {"TfrmPlantedChild",
         [](QWidget& owner) {
             // Built with a parent, the widget begins as a plain child and turns into a window
             // only when its flags change.
             auto* w = new TfrmPlantedChild(&owner);
             w->setWindowFlags(w->windowFlags() | Qt::Window);
             return w;
         }},
        {"TfrmPlantedTool",
         [](QWidget& owner) {
             auto* w = new TfrmPlantedTool(&owner);
             w->setWindowFlag(Qt::Tool);
             return w;
         }},
        {"TfrmPlantedDialog",
         [](QWidget&) {
             // With no parent this one is a window from the start; the flags only choose its kind.
             auto* w = new TfrmPlantedDialog;
             w->setWindowFlags(Qt::Dialog | Qt::WindowTitleHint);
             return w;
         }},
        {"TfrmPlantedPopup",
         [](QWidget& owner) {
             auto* w = new TfrmPlantedPopup(&owner);
             w->setWindowFlags(Qt::FramelessWindowHint | Qt::Popup);
             return w;
         }},
        {"TfrmPlantedMain", [](QWidget&) { return new TfrmPlantedMain; }},
        {"QDialog over TfmPlantedFrame", [](QWidget& owner) { return new QDialog(&owner); }},
    };
    for (const Planted& c : cases) {
        SCOPED_TRACE(c.name);
        // The owner is declared before the window, so the window is deleted first and leaves its
        // parent's list. The other way round, both the owner and the unique_ptr would delete it.
        TfmPlantedFrame owner;
        owner.show();
        std::unique_ptr<QWidget> window(c.make(owner));
        // Passes only if show() raises exactly one non-fatal failure containing this text, so both
        // silence and a double report fail.
        EXPECT_NONFATAL_FAILURE(window->show(), std::string(c.name) + " became a window");
        window->hide();
    }
}

TEST(WindowClassRecord, AFrameShownAloneAndAStandInAreNoWindowsOfTheProgram)
{
    TfmPlantedFrame alone;
    alone.show();
    QDialog standIn(&alone);
    // The mark has to be set before show(), which is when a window is noticed.
    standIn.setProperty(testsupport::WindowClassRecord::kStandIn, true);
    standIn.show();
    // Without a window flag a widget with a parent stays inside it, so showing it makes no window.
    auto* part = new TfmPlantedFrame(&alone);
    part->show();
    SUCCEED() << "nothing was held against the list";
}

}  // namespace

#include "windowclasses_test.moc"
