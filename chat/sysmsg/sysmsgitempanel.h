#pragma once
#include "records/chatrecords.h"

#include <QFrame>

#include <functional>

class QLabel;
class TLinkLabel;

// One item of the system message box: its title (a link that opens the item), its time and a
// separator line. It shows the box's entry `entryId` and keeps a copy of its record.
class TSysMsgItemPanel : public QFrame {
    Q_OBJECT
public:
    TSysMsgItemPanel(int entryId, tagSystemMsgParam item, QWidget* parent);

    static constexpr int kHeight = 60;

    int EntryId() const { return entryId_; }
    const tagSystemMsgParam& Item() const { return item_; }

    TLinkLabel* Title() const { return title_; }
    QLabel* Time() const { return time_; }

    // A click on the title.
    std::function<void(TSysMsgItemPanel*)> OnOpen;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitTitle();

    int entryId_;
    tagSystemMsgParam item_;
    QString titleText_;
    TLinkLabel* title_;
    QLabel* time_;
    QFrame* separator_;
};
