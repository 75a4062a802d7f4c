#pragma once
// Reading a text written a slice per turn to its end, for the checks after a timed open.
#include "shell/richtext/textslices.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>

namespace benchrows {

// Takes `view` to its end, as a reader who drags the scroll bar down, until `slices` has
// written everything; a turn of the event loop between steps lets the next slice come.
inline void ScrollToEnd(QAbstractScrollArea* view, const TTextSlices& slices)
{
    QScrollBar* bar = view->verticalScrollBar();
    for (int turn = 0; turn < 1'000'000 && slices.Busy(); ++turn) {
        bar->setValue(bar->maximum());
        QApplication::processEvents();
    }
}

}  // namespace benchrows
