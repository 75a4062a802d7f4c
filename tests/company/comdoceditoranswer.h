#pragma once
#include "company/documents/comdocadd.h"

#include <QDeadlineTimer>
#include <QDialog>
#include <QPointer>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

// Acts on the document editor's form once `ready` holds for it. It looks again from the event
// loop instead of waiting in place: the editor loads its types and its document behind wait
// boxes, and a modal answer may have been started from inside such a wait, which can only end
// once the answer has returned. A form that is not ready by `deadline` fails the test and
// its editor is cancelled, so the test goes on instead of hanging in the editor's loop.
inline void WhenEditorReady(TfmComdocAdd& frame, std::function<bool(const TfmComdocAdd&)> ready,
                            std::function<void(TfmComdocAdd&)> act, QDeadlineTimer deadline = QDeadlineTimer(30'000))
{
    QTimer::singleShot(10, &frame, [form = QPointer<TfmComdocAdd>(&frame), ready, act, deadline] {
        if (!form)
            return;
        if (ready(*form)) {
            act(*form);
            return;
        }
        if (!deadline.hasExpired()) {
            WhenEditorReady(*form, ready, act, deadline);
            return;
        }
        ADD_FAILURE() << "the document editor never became ready";
        if (auto* editor = qobject_cast<QDialog*>(form->window()))
            editor->done(2);
    });
}

// The form has its type list.
inline bool TypesLoaded(const TfmComdocAdd& frame)
{
    return !frame.DocTypes().empty();
}
