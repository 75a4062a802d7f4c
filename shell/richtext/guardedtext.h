#pragma once
#include "core/text/resourceguard.h"

#include <QTextBrowser>
#include <QTextEdit>

// A rich text view that takes pictures and style sheets only from the program's own resources
// and from pictures the program added to its document; any other source named by its text
// (a local path, "file:", a network address) is refused without being opened. Every rich
// text view of the program is one of these.
template <class View>
class TGuardedText : public View {
public:
    using View::View;

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (IsOwnTextResource(name))
            return View::loadResource(type, name);
        return RefusedTextResource(type, name);
    }
};

using TGuardedTextEdit = TGuardedText<QTextEdit>;
using TGuardedTextBrowser = TGuardedText<QTextBrowser>;
