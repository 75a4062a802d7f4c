#pragma once
#include "tests/common/contrast.h"

#include <QAbstractItemView>
#include <QAbstractTextDocumentLayout>
#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QStringList>
#include <QStyle>
#include <QTextBlock>
#include <QTextEdit>
#include <QWidget>

#include <algorithm>
#include <functional>

namespace testsupport {

// A place in a window's picture where text is drawn, and which control draws it.
struct TextPlace {
    QRect rect;
    QString owner;
};

// Where `window`'s shown controls draw text: labels, edits, each row of a list and each
// paragraph of a text view (each on its own ground), in window coordinates.
inline QList<TextPlace> TextPlaces(QWidget* window)
{
    QList<TextPlace> places;
    const auto add = [&](QWidget* w, const QRect& local, const QString& what) {
        const QRect shown = local.intersected(w->rect());
        if (!shown.isEmpty())
            places.append(
                {QRect(w->mapTo(window, shown.topLeft()), shown.size()),
                 QString::fromLatin1(w->metaObject()->className()) + u' ' + w->objectName() + u' ' + what.left(40)});
    };
    for (QWidget* w : window->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(window))
            continue;
        if (auto* label = qobject_cast<QLabel*>(w); label && !label->text().isEmpty())
            add(label, label->rect(), label->text());
        else if (auto* edit = qobject_cast<QLineEdit*>(w); edit && !edit->text().isEmpty())
            add(edit, edit->rect(), edit->text());
        else if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model()) {
            for (int row = 0; row < view->model()->rowCount(); ++row) {
                const QModelIndex index = view->model()->index(row, 0);
                add(view->viewport(), view->visualRect(index), index.data().toString());
            }
        } else if (auto* text = qobject_cast<QTextEdit*>(w)) {
            const QPoint scrolled(text->horizontalScrollBar()->value(), text->verticalScrollBar()->value());
            for (QTextBlock b = text->document()->begin(); b.isValid(); b = b.next()) {
                if (b.text().trimmed().isEmpty())
                    continue;
                const QRect r = text->document()->documentLayout()->blockBoundingRect(b).toAlignedRect();
                add(text->viewport(), r.translated(-scrolled), b.text());
            }
        } else if (auto* plain = qobject_cast<QPlainTextEdit*>(w); plain && !plain->toPlainText().isEmpty()) {
            add(plain->viewport(), plain->viewport()->rect(), plain->toPlainText());
        }
    }
    return places;
}

// A dark desktop's palette on the whole application for the life of the object, as a dark
// desktop theme sets it before the program starts; then the program's start puts its own
// palette in (`programStart`, InstallSkinPalette in the program).
class DarkDesktopPalette {
public:
    explicit DarkDesktopPalette(const std::function<void()>& programStart = {}) : previous_(QApplication::palette())
    {
        QPalette dark(QColor(53, 53, 53), QColor(42, 42, 42));
        for (const auto role :
             {QPalette::WindowText, QPalette::Text, QPalette::ButtonText, QPalette::BrightText, QPalette::ToolTipText})
            dark.setColor(role, QColor(230, 230, 230));
        dark.setColor(QPalette::Base, QColor(30, 30, 30));
        dark.setColor(QPalette::AlternateBase, QColor(45, 45, 45));
        dark.setColor(QPalette::ToolTipBase, QColor(60, 60, 60));
        dark.setColor(QPalette::Highlight, QColor(42, 130, 218));
        dark.setColor(QPalette::HighlightedText, QColor(20, 20, 20));
        dark.setColor(QPalette::PlaceholderText, QColor(150, 150, 150));
        dark.setColor(QPalette::Link, QColor(120, 180, 255));
        QApplication::setPalette(dark);
        if (programStart)
            programStart();
    }
    ~DarkDesktopPalette() { QApplication::setPalette(previous_); }
    DarkDesktopPalette(const DarkDesktopPalette&) = delete;
    DarkDesktopPalette& operator=(const DarkDesktopPalette&) = delete;

private:
    QPalette previous_;
};

// The program's style on the whole application for the life of the object, as the program's
// start puts it in (`programStart`, InstallSkinStyle in the program); then the style before,
// made again by its name.
class ProgramStyleScope {
public:
    explicit ProgramStyleScope(const std::function<void()>& programStart) : previous_(QApplication::style()->name())
    {
        programStart();
    }
    ~ProgramStyleScope() { QApplication::setStyle(previous_); }
    ProgramStyleScope(const ProgramStyleScope&) = delete;
    ProgramStyleScope& operator=(const ProgramStyleScope&) = delete;

private:
    QString previous_;
};

// The words of `window`'s texts, as `image` shows them, that stand out from their ground by
// less than `minimum`; empty when every text is readable. Runs inside `pictures` (window
// coordinates) are pictures beside a text, such as a list row's icon, and no text.
inline QStringList FaintTexts(const QImage& image, QWidget* window, double minimum = 4.5,
                              const QList<QRect>& pictures = {})
{
    QStringList faint;
    for (const TextPlace& place : TextPlaces(window)) {
        for (const InkRun& run : InkRuns(image, place.rect)) {
            // A rule between rows is no text.
            if (run.rect.width() < 3 || run.rect.height() < 3)
                continue;
            if (std::any_of(pictures.begin(), pictures.end(), [&](const QRect& p) { return p.contains(run.rect); }))
                continue;
            if (run.contrast < minimum)
                faint << QStringLiteral("%1 at %2,%3 %4x%5: %6:1")
                             .arg(place.owner)
                             .arg(run.rect.x())
                             .arg(run.rect.y())
                             .arg(run.rect.width())
                             .arg(run.rect.height())
                             .arg(run.contrast, 0, 'f', 2);
        }
    }
    return faint;
}

}  // namespace testsupport
