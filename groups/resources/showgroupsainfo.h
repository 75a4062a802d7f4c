#pragma once
#include "records/fixedgrouprecords.h"
#include "shell/base/framebase.h"
#include "shell/controls/elidedlabel.h"

#include <QList>

#include <map>
#include <memory>
#include <vector>

class QLabel;
class QScrollArea;
class QTextBrowser;
class TResDownThread;
class TResourceTile;
class TRowWindow;

// One resource beside the resource list: title, time and publisher, the body, and a tile per
// attachment. It keeps its own copy of everything it shows, so the list may refill its rows
// while the pane lives on. A double-click on a tile's name downloads the file in the
// background into a file the user chooses; the tile's action button then cancels the
// download, retries a failed one or shows the saved file in the file browser.
// A resource may carry thousands of attachments: only the tiles of the rows in view, a row
// either side (where Tab and the arrows go next) and the tile holding the focus exist as
// controls (TRowWindow). The others are made when scrolled to; their download states live in
// the pane.
class TfrmShowGroupSAInfo final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfrmShowGroupSAInfo(QWidget* owner = nullptr);
    ~TfrmShowGroupSAInfo() override;

    // Shows `detail` (the pane takes it over); nothing happens without one.
    void SetDetail(std::unique_ptr<tagGroupGetResourceInfoParam> detail);
    const tagGroupGetResourceInfoParam* Detail() const { return detail_.get(); }

    // Where tile `i` sits in the attachment area: three columns, the third overlapping the
    // second by 12 px; in a pane too narrow for three, two or one, so no tile is cut.
    static QPoint TilePos(int i);
    static QPoint TilePos(int i, int columns);
    int Columns() const { return columns_; }

    QLabel* TitleLabel() const { return title_; }
    QLabel* TimeLabel() const { return time_; }
    QTextBrowser* Body() const { return body_; }
    // The number of attachments shown.
    int TileCount() const;
    // Attachment `index`'s tile while it exists (in view or next to it), else null.
    TResourceTile* TileAt(int index) const;
    // The tiles that exist now, in attachment order.
    QList<TResourceTile*> LiveTiles() const;

    // The download states of a tile (DownFileState).
    enum DownState { kRunning = 0, kFailed = 1, kDone = 2, kNone = -1 };
    DownState StateOf(int tile) const;
    // The file the tile's download writes or wrote; empty without one.
    QString TargetOf(int tile) const;

    // A double-click on the tile's name: asks for the file, then downloads into it. Refused
    // while the tile's download runs, so a second request never disturbs it.
    void StartDownload(int tile);
    // The tile's action button: cancel, retry or show the file, by its state.
    void DoAction(int tile);
    // Enter or Space on the tile: saves it, or once saved shows it, or after a failure tries again.
    void TilePressed(int tile);

protected:
    void Dispatch(WinMsgEvent& msg) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    struct DownFileState {
        std::shared_ptr<TResDownThread> thread;  // set while the download runs
        QString path;
        DownState state = kNone;
        int serial = 0;
        qint64 done = 0;  // what the bar shows
        qint64 total = 0;
    };

    int TileOfSerial(qintptr serial) const;
    void EndDownloads();
    TResourceTile* MakeTile(int index);
    // Takes as many columns as the strip holds whole beside its scroll bar; the tiles follow.
    void FitColumns();
    // The tile's bar and action button as its download state has them.
    void ShowState(int index);
    void SetTileState(TResourceTile* tile, int index);

    std::map<int, DownFileState> downs_;  // by tile index
    // Cancelled downloads may still be closing their temporary files.
    std::vector<std::shared_ptr<TResDownThread>> cancelled_;
    int lastSerial_ = 0;
    // Counts the details shown, so a save dialog that returns after a refill is not applied.
    int detailSerial_ = 0;
    std::unique_ptr<tagGroupGetResourceInfoParam> detail_;
    QLabel* title_;
    TElidedLabel* time_;
    QTextBrowser* body_;
    QScrollArea* scroll_;
    QWidget* tileBox_;
    TRowWindow* tiles_ = nullptr;
    int columns_ = 0;
};
