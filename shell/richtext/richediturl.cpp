#include "shell/richtext/richediturl.h"

#include "shell/richtext/linkruns.h"

#include <QAbstractTextDocumentLayout>
#include <QMouseEvent>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextCursor>

namespace {

// Detected addresses are marked so that they can be taken back when an edit breaks them; the
// look they replaced is kept with them.
constexpr int kDetectedProperty = QTextFormat::UserProperty + 0x5e1;
constexpr int kPlainForegroundProperty = QTextFormat::UserProperty + 0x5e2;
constexpr int kPlainUnderlineProperty = QTextFormat::UserProperty + 0x5e3;

bool IsDetected(const QTextCharFormat& f)
{
    return f.boolProperty(kDetectedProperty);
}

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

void ApplyFormat(QTextDocument* doc, int start, int end, const QTextCharFormat& f)
{
    QTextCursor c(doc);
    c.setPosition(start);
    c.setPosition(end, QTextCursor::KeepAnchor);
    c.setCharFormat(f);
}

struct Piece {
    int start;
    int end;
    QTextCharFormat format;
};

}  // namespace

TRichEditURL::TRichEditURL(QWidget* parent) : TGuardedTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    connect(document(), &QTextDocument::contentsChange, this, &TRichEditURL::ContentsChanged);
}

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
            for (const Piece& p : pieces)
                written = written || (p.start < at.end && p.end > at.start && p.format.isAnchor() && !IsDetected(p.format));
            if (!written)
                wanted.append({at, text.mid(run.start, run.end - run.start)});
        }
        // Every stretch of a fragment gets the format it should have; stretches already right
        // are left alone so that an unchanged text is not written again.
        for (const Piece& p : pieces) {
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
    const QString href = anchorAt(at);
    if (href.isEmpty()) {
        QTextBrowser::mousePressEvent(e);
        return;
    }
    const QPointF inDocument = QPointF(at) + QPointF(horizontalScrollBar()->value(), verticalScrollBar()->value());
    const int hit = document()->documentLayout()->hitTest(inDocument, Qt::FuzzyHit);
    // The hit position lies before or after the character under the mouse.
    TTextRun run = LinkRunAt(document(), hit, href);
    if (run.start == run.end)
        run = LinkRunAt(document(), hit - 1, href);
    if (run.start == run.end) {
        QTextBrowser::mousePressEvent(e);
        return;
    }
    QTextCursor selection(document());
    selection.setPosition(run.start);
    selection.setPosition(run.end, QTextCursor::KeepAnchor);
    setTextCursor(selection);
    setFocus(Qt::MouseFocusReason);
    e->accept();
    if (IsActionHref(href))
        emit OnActionClick(href);
    else
        emit OnURLClick(selection.selectedText());
}
