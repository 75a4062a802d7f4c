#pragma once
#include "chat/history/historypage.h"

#include <QObject>

class QTextEdit;
class TTextSlices;

// Writes a history page into its view a slice of rows per turn of the window's thread: a long
// page would otherwise hold the window for seconds. A shown view gets the rows its reader comes
// near (WriteNearReader). The download links grow with the rows written, so a click finds the
// record of every link shown.
class THistoryPageWriter final : public QObject {
    Q_OBJECT
public:
    // About 4 ms of layout on a desktop; the largest page the viewer offers is two slices.
    static constexpr int kRowsPerSlice = 50;

    THistoryPageWriter(QTextEdit* view, QObject* parent);

    // Empties the view and writes `page`'s rows into it, oldest on top: the first slice at
    // once, the others a slice per turn as the reader scrolls down to them. The view stays at
    // its top.
    void Show(const tagHistoryQueryParam& page, const QString& displayName, const QDate& today);
    // Empties the view and the links; what is left of the page before is not written.
    void Clear();
    // Writes no more of the page shown.
    void Stop();

    const FileActionList& Links() const { return links_; }
    TTextSlices* Slices() const { return slices_; }

private:
    QTextEdit* view_;
    TTextSlices* slices_;
    FileActionList links_;
};
