/*
 * Keeps a text view's web addresses marked as links while the text changes, and lets mouse and
 * keyboard act on links. An edit runs from ContentsChanged to DetectAddresses, which compares each
 * touched paragraph with what FindWebAddresses reports and rewrites just the stretches whose
 * format differs. A click finds its run through LinkRunUnder; a key works on FocusedRun, so the
 * text selection itself is the focus mark and no second record of it is kept. Both end in the same
 * signals, chosen by the kind of anchor. Detected formats carry their former look with them, so
 * taking a link back needs no other state.
 */
#include "shell/richtext/richediturl.h"

#include "core/text/outsidetext.h"
#include "shell/base/focusframebutton.h"
#include "shell/links/safelink.h"
#include "shell/richtext/linkruns.h"

#include <QAbstractTextDocumentLayout>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QHelpEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>
#include <QToolTip>

namespace {

// Detected addresses are marked so that they can be taken back when an edit breaks them; the
// look they replaced is kept with them.
constexpr int kDetectedProperty = QTextFormat::UserProperty + 0x5e1;
// Set only where the text had a colour of its own; its absence tells PlainFormat to clear the
// colour instead.
constexpr int kPlainForegroundProperty = QTextFormat::UserProperty + 0x5e2;
constexpr int kPlainUnderlineProperty = QTextFormat::UserProperty + 0x5e3;

bool IsDetected(const QTextCharFormat& f)
{
    return f.boolProperty(kDetectedProperty);
}

// Gives `f` the link look after storing the colour and underline it had. A format already detected
// skips the storing: its present look is the link's, and saving that would lose the plain one.
QTextCharFormat DetectedFormat(QTextCharFormat f, const QString& url)
{
    if (!IsDetected(f)) {
        if (f.hasProperty(QTextFormat::ForegroundBrush))
            f.setProperty(kPlainForegroundProperty, f.foreground());
        f.setProperty(kPlainUnderlineProperty, f.fontUnderline());
    }
    f = RichLinkFormat(f, url);
    f.setProperty(kDetectedProperty, true);
    return f;
}

// Undoes DetectedFormat from the stored properties, then drops them, so a later detection stores
// afresh. Meant for detected formats: on any other, the missing properties would clear its colour
// and underline.
QTextCharFormat PlainFormat(QTextCharFormat f)
{
    f.setAnchor(false);
    f.clearProperty(QTextFormat::AnchorHref);
    if (f.hasProperty(kPlainForegroundProperty))
        f.setForeground(f.brushProperty(kPlainForegroundProperty));
    else
        f.clearForeground();
    f.setFontUnderline(f.boolProperty(kPlainUnderlineProperty));
    f.clearProperty(kPlainForegroundProperty);
    f.clearProperty(kPlainUnderlineProperty);
    f.clearProperty(kDetectedProperty);
    return f;
}

// Replaces the whole character format of [start, end). A merge would leave the anchor and the
// marks that PlainFormat removed in place.
void ApplyFormat(QTextDocument* doc, int start, int end, const QTextCharFormat& f)
{
    QTextCursor c(doc);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.setCharFormat(f);
}

// A copy of one text fragment, in document positions, so that formats can be written without
// walking fragments that the writing splits or joins.
struct Piece {
    int start;
    int end;
    QTextCharFormat format;
};

// Goes by the fragment that holds the character, because a cursor's charFormat() describes the
// character before its position. Empty for plain text and for a position in no fragment.
QString HrefAt(const QTextDocument* doc, int position)
{
    const QTextBlock block = doc->findBlock(position);
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().contains(position))
            return it.fragment().charFormat().anchorHref();
    }
    return {};
}

// Enter on the number pad arrives with the keypad modifier, which would otherwise make it differ
// from a bare key.
Qt::KeyboardModifiers WithoutKeypad(const QKeyEvent* e)
{
    return e->modifiers() & ~Qt::KeypadModifier;
}

bool IsActivationKey(const QKeyEvent* e)
{
    return WithoutKeypad(e) == Qt::NoModifier
        && (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter || e->key() == Qt::Key_Space);
}

// The menu key itself reaches a window as a context menu event; Shift+F10 comes as a key.
bool IsMenuKey(const QKeyEvent* e)
{
    return e->key() == Qt::Key_F10 && WithoutKeypad(e) == Qt::ShiftModifier;
}

}  // namespace

// Qt's own link opening is switched off, leaving the signals as the way a link is acted on.
// Detection listens to the document the view has at this moment.
TRichEditURL::TRichEditURL(QWidget* parent)
    : TGuardedTextBrowser(parent),
      linkTarget_([](const QString& text) { return SafeLinkUrl(text).toString(QUrl::FullyEncoded); })
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(document(), &QTextDocument::contentsChange, this, &TRichEditURL::ContentsChanged);
    connect(this, &QTextEdit::selectionChanged, this, &TRichEditURL::NameFocusedObject);
}

// Takes effect at the next change of selection or Tab; a name already given to the focused object
// stays until then.
void TRichEditURL::SetObjectNamer(std::function<QString(int position)> namer)
{
    objectNamer_ = std::move(namer);
}

void TRichEditURL::SetLinkTarget(std::function<QString(const QString& linkText)> target)
{
    linkTarget_ = std::move(target);
}

// `href` can come back filled while the run is empty: the anchor was seen under the mouse, but
// neither character next to the hit carries it. Callers therefore test both.
TTextRun TRichEditURL::LinkRunUnder(const QPoint& viewportPos, QString& href) const
{
    href = anchorAt(viewportPos);
    if (href.isEmpty())
        return {};
    // anchorAt takes viewport coordinates, hitTest those of the document, so the scroll offsets
    // are added.
    const QPointF inDocument =
        QPointF(viewportPos) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(inDocument, Qt::FuzzyHit);
    // The hit position lies before or after the character under the mouse.
    TTextRun run = LinkRunAt(document(), hit, href);
    // With a link at [5, 9), the right half of its last character hits 9, which is outside the
    // run; 8 is inside.
    if (run.start == run.end)
        run = LinkRunAt(document(), hit - 1, href);
    return run;
}

QString TRichEditURL::LinkToolTipAt(const QPoint& viewportPos) const
{
    QString href;
    const TTextRun run = LinkRunUnder(viewportPos, href);
    if (run.start == run.end || IsObjectHref(href) || IsActionHref(href))
        return {};
    QTextCursor link(document());
    link.setPosition(run.start);
    link.setPosition(run.end, QTextCursor::KeepAnchor);
    const QString target = linkTarget_ ? linkTarget_(link.selectedText()) : QString();
    return target.isEmpty() ? QString() : PlainToolTip(target);
}

// Compares the selection with the run at its start. For a link at [5, 9), a selection of 5 to 8 or
// 5 to 10 gives an empty run, so Enter acts on a whole marked link and not on text the user
// selected.
TTextRun TRichEditURL::FocusedRun() const
{
    const QTextCursor c = textCursor();
    if (!c.hasSelection())
        return {};
    const TTextRun run = LinkRunAt(document(), c.selectionStart());
    if (run.start != c.selectionStart() || run.end != c.selectionEnd())
        return {};
    return run;
}

bool TRichEditURL::event(QEvent* e)
{
    if (e->type() == QEvent::ContextMenu) {
        const auto* asked = static_cast<QContextMenuEvent*>(e);
        if (asked->reason() == QContextMenuEvent::Keyboard) {
            // The window asks at the caret in the view's own coordinates; the menu belongs to the
            // link with the focus mark, and a click's menu comes in viewport coordinates.
            const QPoint at = KeyboardMenuPoint();
            QContextMenuEvent inViewport(QContextMenuEvent::Keyboard, at, viewport()->mapToGlobal(at),
                                         asked->modifiers());
            // Handed straight to the base class: the new event is a keyboard one too, and sending
            // it to this method would repeat the translation without end.
            const bool handled = TGuardedTextBrowser::event(&inViewport);
            e->setAccepted(inViewport.isAccepted());
            return handled;
        }
    }
    return TGuardedTextBrowser::event(e);
}

bool TRichEditURL::viewportEvent(QEvent* e)
{
    if (e->type() == QEvent::ToolTip) {
        const auto* help = static_cast<QHelpEvent*>(e);
        if (const QString tip = LinkToolTipAt(help->pos()); !tip.isEmpty()) {
            QToolTip::showText(help->globalPos(), tip, viewport());
            return true;
        }
    }
    return TGuardedTextBrowser::viewportEvent(e);
}

bool TRichEditURL::focusNextPrevChild(bool next)
{
    bool stays = false;
    if (hasFocus() && !textCursor().hasSelection()) {
        // Qt would begin at the start or the end of the whole text; in a long history that is
        // far out of sight.
        const QRect sight = viewport()->rect();
        stays = FocusLinkFrom(cursorForPosition(next ? sight.topLeft() : sight.bottomRight()).position(), next);
    } else {
        stays = TGuardedTextBrowser::focusNextPrevChild(next);
    }
    NameFocusedObject();
    return stays;
}

// Selects the one character next to `position` so that the base search has a place to go on from:
// forward from 40 it selects 39 to 40, backward 41 down to 40. At the very edge no such character
// exists; the cursor stays without a selection and Qt begins at that end by itself.
bool TRichEditURL::FocusLinkFrom(int position, bool next)
{
    // Qt's own anchor search goes on from a selection, and only it draws the focus mark.
    QTextCursor from(document());
    // The count includes the final paragraph separator, so this is the last position a cursor can
    // take.
    const int last = document()->characterCount() - 1;
    if (next && position > 0) {
        from.setPosition(position - 1);
        from.setPosition(position, QTextCursor::KeepAnchor);
    } else if (!next && position < last) {
        from.setPosition(position + 1);
        from.setPosition(position, QTextCursor::KeepAnchor);
    }
    // setTextCursor scrolls to the cursor. The helper selection must not move the view, so the
    // offsets are put back before the search, which may then scroll to the link it finds.
    QScrollBar* vertical = verticalScrollBar();
    QScrollBar* horizontal = horizontalScrollBar();
    const int top = vertical->value();
    const int left = horizontal->value();
    setTextCursor(from);
    vertical->setValue(top);
    horizontal->setValue(left);
    return TGuardedTextBrowser::focusNextPrevChild(next);
}

void TRichEditURL::keyPressEvent(QKeyEvent* e)
{
    if (IsActivationKey(e)) {
        const TTextRun run = FocusedRun();
        if (run.start != run.end) {
            e->accept();
            Activate(run);
            return;
        }
    }
    if (IsMenuKey(e)) {
        e->accept();
        // The points can stay empty, since event() works out the place for a context menu asked
        // for by keyboard.
        QContextMenuEvent asked(QContextMenuEvent::Keyboard, QPoint(), QPoint(), e->modifiers());
        QCoreApplication::sendEvent(this, &asked);
        return;
    }
    TGuardedTextBrowser::keyPressEvent(e);
}

// Expects `run` to be the current selection, as FocusedRun returns it, because the link's text is
// read from there. The anchor is read before the signals, whose receivers may change the document
// or delete the view.
void TRichEditURL::Activate(const TTextRun& run)
{
    const QString href = HrefAt(document(), run.start);
    const QPointer<TRichEditURL> alive(this);
    if (IsObjectHref(href))
        emit OnObjectKey(run.start);
    else if (IsActionHref(href))
        emit OnActionClick(href);
    else
        emit OnURLClick(textCursor().selectedText());
    if (!alive)
        return;
    // A receiver may take the selection away, as after a click; the keyboard keeps its place.
    const TTextRun still = LinkRunAt(document(), run.start, href);
    // The mark comes back only if the same anchor still covers the same range; otherwise the text
    // changed and the old place means nothing.
    if (!textCursor().hasSelection() && still.start == run.start && still.end == run.end)
        FocusLinkFrom(run.start, true);
}

// Aims at the middle of the link's first character: with left edges at 30 and 42 the menu opens at
// x = 36. When the next position falls on another line the two edges can't be averaged, and the
// start alone serves, as the caret does when no link is marked.
QPoint TRichEditURL::KeyboardMenuPoint() const
{
    const TTextRun run = FocusedRun();
    QTextCursor c(document());
    c.setPosition(run.start != run.end ? run.start : textCursor().position());
    const QRect first = cursorRect(c);
    if (run.start == run.end)
        return first.center();
    c.setPosition(run.start + 1);
    const QRect after = cursorRect(c);
    if (after.top() != first.top())
        return first.center();
    return {(first.left() + after.left()) / 2, first.center().y()};
}

void TRichEditURL::NameFocusedObject()
{
    QString name;
    const TTextRun run = FocusedRun();
    if (objectNamer_ && run.end == run.start + 1 && IsObjectHref(HrefAt(document(), run.start)))
        name = objectNamer_(run.start);
    if (!name.isEmpty()) {
        // The view's own name is saved only on the way from no object to an object. Going from one
        // object to the next must not save the first object's name as the view's.
        if (!namingObject_) {
            ownName_ = accessibleName();
            namingObject_ = true;
        }
        if (accessibleName() != name)
            setAccessibleName(name);
    } else if (namingObject_) {
        namingObject_ = false;
        setAccessibleName(ownName_);
    }
}

// Writing formats makes the document report a change again; the flag stops that from starting
// another detection. After a pure removal `added` is 0, and the paragraph at `position` is still
// checked, so a shortened address is noticed.
void TRichEditURL::ContentsChanged(int position, int /*removed*/, int added)
{
    if (detecting_)
        return;
    detecting_ = true;
    DetectAddresses(position, position + added);
    detecting_ = false;
}

void TRichEditURL::DetectAddresses(int from, int to)
{
    QTextDocument* doc = document();
    // A reported change can reach past the last position, where findBlock gives no valid block.
    const QTextBlock last = doc->findBlock(to).isValid() ? doc->findBlock(to) : doc->lastBlock();
    for (QTextBlock block = doc->findBlock(from); block.isValid(); block = block.next()) {
        const int base = block.position();
        QList<Piece> pieces;
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment frag = it.fragment();
            pieces.append({frag.position(), frag.position() + frag.length(), frag.charFormat()});
        }
        QList<std::pair<TTextRun, QString>> wanted;
        const QString text = block.text();
        for (const TTextRun& run : FindWebAddresses(text)) {
            const TTextRun at{base + run.start, base + run.end};
            // A link run written by a program wins over an address inside it.
            bool written = false;
            // Any overlap counts: a written link at [10, 20) rules out an address at [15, 30)
            // entirely, not just the shared part.
            for (const Piece& p : pieces)
                written =
                    written || (p.start < at.end && p.end > at.start && p.format.isAnchor() && !IsDetected(p.format));
            if (!written)
                wanted.append({at, text.mid(run.start, run.end - run.start)});
        }
        // Every stretch of a fragment gets the format it should have; stretches already right
        // are left alone so that an unchanged text is not written again.
        for (const Piece& p : pieces) {
            // Cuts the piece where addresses begin and end. A plain piece [0, 30) with an address
            // at [10, 25) is handled as 0 to 10, left alone, 10 to 25, marked, and 25 to 30, left
            // alone. Each `stop` lies beyond `at`, so the loop ends.
            int at = p.start;
            while (at < p.end) {
                int stop = p.end;
                const QString* url = nullptr;
                for (const auto& [run, address] : wanted) {
                    if (run.start <= at && at < run.end) {
                        url = &address;
                        stop = std::min(stop, run.end);
                        break;
                    }
                    if (run.start > at)
                        stop = std::min(stop, run.start);
                }
                if (url) {
                    // The anchor is compared as well: typing on at the end of an address changes
                    // it, and the part already marked needs the longer one. An address spanning
                    // several pieces keeps each piece's own font.
                    if (!IsDetected(p.format) || p.format.anchorHref() != *url)
                        ApplyFormat(doc, at, stop, DetectedFormat(p.format, *url));
                } else if (IsDetected(p.format)) {
                    ApplyFormat(doc, at, stop, PlainFormat(p.format));
                }
                at = stop;
            }
        }
        if (block == last)
            break;
    }
}

void TRichEditURL::mousePressEvent(QMouseEvent* e)
{
    if (e->button() != Qt::LeftButton) {
        QTextBrowser::mousePressEvent(e);
        return;
    }
    const QPoint at = e->position().toPoint();
    QString href;
    const TTextRun run = LinkRunUnder(at, href);
    if (href.isEmpty()) {
        QTextBrowser::mousePressEvent(e);
        return;
    }
    if (IsObjectHref(href)) {
        // The owner acts on a click on an object; to Qt it would be a link to follow.
        setFocus(Qt::MouseFocusReason);
        // Placing the caret may scroll the view, which would move the object away from under the
        // mouse.
        const int top = verticalScrollBar()->value();
        setTextCursor(cursorForPosition(at));
        verticalScrollBar()->setValue(top);
        e->accept();
        return;
    }
    if (run.start == run.end) {
        QTextBrowser::mousePressEvent(e);
        return;
    }
    QTextCursor selection(document());
    selection.setPosition(run.start);
    selection.setPosition(run.end, QTextCursor::KeepAnchor);
    // The selection stands before the signal goes out, so a receiver finds the clicked link
    // selected.
    setTextCursor(selection);
    setFocus(Qt::MouseFocusReason);
    e->accept();
    if (IsActionHref(href))
        emit OnActionClick(href);
    else
        emit OnURLClick(selection.selectedText());
}

void TRichEditURL::focusInEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    TGuardedTextBrowser::focusInEvent(e);
    viewport()->update();
}

void TRichEditURL::focusOutEvent(QFocusEvent* e)
{
    focusFrame_ = KeepsFocusFrame(focusFrame_, e);
    TGuardedTextBrowser::focusOutEvent(e);
    viewport()->update();
}

void TRichEditURL::paintEvent(QPaintEvent* e)
{
    TGuardedTextBrowser::paintEvent(e);
    // A view that takes typing shows its caret instead.
    if (focusFrame_ && hasFocus() && isReadOnly()) {
        QPainter painter(viewport());
        PaintFocusFrame(painter, viewport(), viewport()->rect());
    }
}

void TRichEditURL::scrollContentsBy(int dx, int dy)
{
    TGuardedTextBrowser::scrollContentsBy(dx, dy);
    // A scroll moves the drawn frame along with the text: drawn anew where it belongs.
    if (hasFocus())
        viewport()->update();
}
