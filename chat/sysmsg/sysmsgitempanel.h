#pragma once
#include "records/chatrecords.h"
#include "records/companydocrecords.h"

#include <QFrame>

#include <functional>
#include <memory>

class QLabel;
class TLinkLabel;

// One item of the system message box: its title (a link that opens the item), its time and a
// separator line. The panel owns its item record and the document last fetched for it.
class TSysMsgItemPanel : public QFrame {
    Q_OBJECT
public:
    TSysMsgItemPanel(tagSystemMsgParam item, QWidget* parent);

    const tagSystemMsgParam& Item() const { return item_; }
    std::shared_ptr<tagEnumcompanydocResults> Document;

    TLinkLabel* Title() const { return title_; }
    QLabel* Time() const { return time_; }

    // A click on the title.
    std::function<void(TSysMsgItemPanel*)> OnOpen;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void FitTitle();

    tagSystemMsgParam item_;
    QString titleText_;
    TLinkLabel* title_;
    QLabel* time_;
    QFrame* separator_;
};
