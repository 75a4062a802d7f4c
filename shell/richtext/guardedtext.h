#pragma once
#include "core/text/outsidetext.h"
#include "core/text/resourceguard.h"
#include "shell/richtext/wholetext.h"

#include <QKeyEvent>
#include <QMimeData>
#include <QTextBrowser>
#include <QTextEdit>

#include <memory>

// A rich text view that takes pictures and style sheets only from the program's own resources
// and from pictures the program added to its document; any other source named by its text
// (a local path, "file:", a network address) is refused without being opened. Every rich
// text view of the program is one of these. What the user copies or drags from it carries no
// isolation marks of the names it shows, nor the break chances of long words, and over the
// head of a long message it is the whole message (wholetext.h). Tab moves the
// focus on, as in every text field of the program: none of them holds code, and a tab
// character would trap the keyboard inside. Ctrl+Tab, which a text field takes as a tab
// character where Tab moves on, moves on here too.
template <class View>
class TGuardedText : public View {
public:
    explicit TGuardedText(QWidget* parent = nullptr) : View(parent) { View::setTabChangesFocus(true); }

    QVariant loadResource(int type, const QUrl& name) override
    {
        if (IsOwnTextResource(name))
            return View::loadResource(type, name);
        return RefusedTextResource(type, name);
    }

protected:
    void keyPressEvent(QKeyEvent* e) override
    {
        const bool ctrlTab =
            (e->key() == Qt::Key_Tab || e->key() == Qt::Key_Backtab) && (e->modifiers() & Qt::ControlModifier);
        if (ctrlTab) {
            const bool back = e->key() == Qt::Key_Backtab || (e->modifiers() & Qt::ShiftModifier);
            View::focusNextPrevChild(!back);
            return;
        }
        View::keyPressEvent(e);
    }

    QMimeData* createMimeDataFromSelection() const override
    {
        auto* copied = new QMimeData;
        // A selection over the head of a long message copies the whole message, as plain text.
        if (const std::optional<QString> whole = SelectedTextWithWholeTexts(View::textCursor())) {
            copied->setText(*whole);
            return copied;
        }
        const std::unique_ptr<QMimeData> selected(View::createMimeDataFromSelection());
        if (selected->hasHtml())
            copied->setHtml(WithoutBreakChances(WithoutIsolationMarks(selected->html())));
        if (selected->hasText())
            copied->setText(WithoutBreakChances(WithoutIsolationMarks(selected->text())));
        return copied;
    }
};

using TGuardedTextEdit = TGuardedText<QTextEdit>;
using TGuardedTextBrowser = TGuardedText<QTextBrowser>;
