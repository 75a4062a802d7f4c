#pragma once
#include "company/documents/comdocadd.h"

#include <QPointer>
#include <QTimer>

#include <functional>

// Acts on the document editor's form once `ready` holds for it. It looks again from the event
// loop instead of waiting in place: the editor loads its types and its document behind wait
// boxes, and a modal answer may have been started from inside such a wait, which can only end
// once the answer has returned.
inline void WhenEditorReady(TfmComdocAdd& frame, std::function<bool(const TfmComdocAdd&)> ready,
                            std::function<void(TfmComdocAdd&)> act)
{
    QTimer::singleShot(10, &frame, [form = QPointer<TfmComdocAdd>(&frame), ready, act] {
        if (!form)
            return;
        if (!ready(*form)) {
            WhenEditorReady(*form, ready, act);
            return;
        }
        act(*form);
    });
}

// The form has its type list.
inline bool TypesLoaded(const TfmComdocAdd& frame)
{
    return !frame.DocTypes().empty();
}
