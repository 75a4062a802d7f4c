#pragma once
#include "company/resources/resourcerights.h"
#include "shell/base/framebase.h"

#include <QColor>

#include <optional>

class QHBoxLayout;
class TImageButton;
class QStackedWidget;
class TfmDefTabBtn;
class TfmNotice;

// The frame of a group row of the company page: a grey bar with the tabs "成员" and, where the
// group has them, "通知", and pictures at its right (refresh, then what the panel adds), above
// the members page and the notices page. The notices load when their tab is first chosen; the
// refresh picture reloads the page in front.
class TGroupTabPanel : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 41;
    static constexpr int kTabInset = 10;
    static constexpr int kRefreshRightMargin = 15;
    static constexpr QColor kBarColour{199, 201, 202};

    enum Tab : int { kMembersTab = 0, kNoticesTab = 1 };

    // `rightWidth`: the width of the picture area at the bar's right.
    TGroupTabPanel(QWidget* owner, int rightWidth);
    ~TGroupTabPanel() override;

    // Adds the tab "成员" and, when `notices` is given, sets the notices page up for that owner
    // and adds the tab "通知". Called once.
    void AddTabs(const std::optional<OwnerRef>& notices);
    // The tab strip's report: the current tab follows it; the notices load on their first choice.
    void OnTabChange(int index);
    void RefreshClick();

    int CurrentTab() const { return currentTab_; }
    TfmDefTabBtn* TabStrip() const { return tabButtons_; }
    QWidget* MembersPage() const { return membersPage_; }
    QWidget* NoticesPage() const { return noticesPage_; }
    QStackedWidget* Pages() const { return pages_; }
    TfmNotice* Notices() const { return notices_; }
    TImageButton* RefreshButton() const { return refreshButton_; }
    QWidget* TopBar() const { return topBar_; }

protected:
    // Puts the member view on the members page, filling it.
    void SetMemberView(QWidget* view);
    // A 24 x 24 hand-cursor picture right of the ones already in the bar, `rightMargin` from
    // whatever follows it.
    TImageButton* AddBarImage(const QString& name, int rightMargin);
    // What the refresh picture does while the members are in front.
    virtual void ReloadMembers() = 0;

private:
    int currentTab_ = kMembersTab;
    QWidget* topBar_;
    TfmDefTabBtn* tabButtons_;
    QHBoxLayout* rightRow_;
    TImageButton* refreshButton_;
    QStackedWidget* pages_;
    QWidget* membersPage_;
    QWidget* noticesPage_;
    TfmNotice* notices_;
};
