#pragma once
#include "records/fixedgrouprecords.h"
#include "shell/base/framebase.h"

#include <QList>

#include <memory>

class QLabel;
class QScrollArea;
class QTextBrowser;
class TResourceTile;

// One resource beside the resource list: title, time and publisher, the body, and a tile per
// attachment. It keeps its own copy of everything it shows, so the list may refill its rows
// while the pane lives on.
class TfrmShowGroupSAInfo final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfrmShowGroupSAInfo(QWidget* owner = nullptr);
    ~TfrmShowGroupSAInfo() override;

    // Shows `detail` (the pane takes it over); nothing happens without one.
    void SetDetail(std::unique_ptr<tagGroupGetResourceInfoParam> detail);
    const tagGroupGetResourceInfoParam* Detail() const { return detail_.get(); }

    // Where tile `i` sits in the attachment area: three columns, the third overlapping the
    // second by 12 px.
    static QPoint TilePos(int i);

    QLabel* TitleLabel() const { return title_; }
    QLabel* TimeLabel() const { return time_; }
    QTextBrowser* Body() const { return body_; }
    const QList<TResourceTile*>& Tiles() const { return tiles_; }

private:
    std::unique_ptr<tagGroupGetResourceInfoParam> detail_;
    QLabel* title_;
    QLabel* time_;
    QTextBrowser* body_;
    QScrollArea* scroll_;
    QWidget* tileBox_;
    QList<TResourceTile*> tiles_;
};
