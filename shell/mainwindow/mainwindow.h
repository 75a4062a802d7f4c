#pragma once
#include "shell/base/baseform.h"
#include "shell/base/framebase.h"
#include "shell/base/winmsgwidget.h"
#include "shell/funcs/startparts.h"

#include <QImage>
#include <QPointer>
#include <QSize>
#include <QStringList>
#include <QWidget>

#include <array>
#include <functional>
#include <optional>

class QFrame;
class QLabel;
class QMenu;
class QScrollArea;
class QShortcut;
class QStackedLayout;
class TAccountPopup;
class TImageButton;
class TLinkLabel;
class TRetiredFrames;

// What the start window lends the main window: its language list and the actions that
// belong to it. Unset actions do nothing.
struct TMainWindowHooks {
    // One line per language table: "<hex id>=<name>" (Tdm::LanguageList).
    std::optional<QStringList> languages;
    std::function<void(int languageId)> onLanguage;
    std::function<void()> onExit;
    std::function<void()> onChangeAccount;
    // False or unset: the close button minimises, so the window stays reachable without a tray.
    std::function<bool()> hasSystemTray;
};

// The working window of a logged-in user: a title strip with the area tabs, the account box
// and the menu, and a content panel showing one area frame at a time. Area frames come from
// the area factories (RegisterAreaFactory), are made on first use and kept; an area nobody
// provides shows a page with its title only. Everything asked of a frame goes through its
// area interface (shell/areas/areainterfaces.h); a frame without it is passed over.
class TfrmMainWindow : public TWinMsgWidget<QWidget>, public IMainWindowLink {
    Q_OBJECT
public:
    explicit TfrmMainWindow(QWidget* parent = nullptr);
    ~TfrmMainWindow() override;

    void SetHooks(TMainWindowHooks hooks);
    // Does, while nobody waits, what the first show would do while the user does: styles and
    // layouts, the native window, and one drawing into a picture of its size (the fonts' glyphs,
    // the pictures' conversions, the paint code's first run). Nothing is shown.
    void PrepareFirstShow();

    // What the start window asks.
    QWidget* Window() override { return this; }
    void ClearCurrentArea() override;
    // Redraws the own photo (DrawUserPhoto).
    void StartMsgBoxThread() override;
    void PlayNotice() override;

    // Flags 0x01, 0x02 and 0x40/0x80 light the dots of cards, messages and company.
    void ShowArea(int area, int flags) override;
    // From the start window: 1 new message, 2 new exchange request, 3 card logo stored
    // (text: card id), 4 company notice or share.
    void OnAreaEvent(AreaEvent kind, bool sound, const QString& text) override;
    // The requests of the area frames (their OnRequest and OnRequestText).
    void OnFrameRequest(TFrameRequest& request);
    void OnFrameRequestText(const TFrameTextRequest& request);
    void OnShowCardInCollection(const QString& cardId);
    void OnDefaultCardName(const QString& name);
    // The red dots on the messages, cards and company tabs.
    enum class TabDot { Messages, Cards, Company };
    void SetNewFlag(TabDot dot, bool sound);
    void ClearNewFlag(TabDot dot);
    bool NewFlagShown(TabDot dot) const;
    void HighlightTab(int area);
    void SetUserName(const QString& text) override;
    void ShowExchangeRequests() override;
    void OpenFirstUnread() override;
    // Frees every area frame (log-out); no area is current afterwards. A frame freed from a
    // nested event loop (a box open when the session ended) is hidden now and deleted once the
    // loops have returned, so its code waiting for the box goes on with a live object.
    void FreeAreas() override;
    // A card file handed over at start-up or by a second start: card making opens it.
    void OpenCardFile(const QString& path) override;
    // The market area showing the products of a card (1424); an empty id only opens the area.
    void OpenMarket(const QString& cardId);
    // Number of the user's companies (1127): the company tab shows while it is above 0.
    void OnCompanyCount(int count);
    // The logged-in user's stored photo, 48 x 48 on white over the default photo.
    void DrawUserPhoto();
    void UpdateFonts();
    void ShowAccountSettings();

    int CurrentArea() const { return currentArea_; }
    TfmBaseP* AreaFrame(int area) const;
    // What the content panel shows for the area: its frame, else its placeholder (or null).
    QWidget* AreaPage(int area) const;
    QWidget* CurrentPage() const;
    QMenu* SettingsMenu() const { return settingsMenu_; }
    // The account box's drop-down panel; its "Log in again" shows while the service refuses the
    // session.
    QWidget* UserPanel() const;
    TLinkLabel* ReloginLink() const { return reloginLink_; }

protected:
    void Dispatch(WinMsgEvent& msg) override;
    // Drags the window by its title strip and maximises it on a double-click there: the strip
    // is a surface, not a button.
    bool eventFilter(QObject* obj, QEvent* e) override;
    void showEvent(QShowEvent* e) override;
    void dragEnterEvent(QDragEnterEvent* e) override;
    void dropEvent(QDropEvent* e) override;

private:
    struct Tab {
        int area = 0;
        TImageButton* panel = nullptr;  // the whole tab is the button; logo and caption its face
        QLabel* label = nullptr;
    };

    void BuildTitleStrip();
    void BuildTabs(QFrame* strip);
    void BuildTitleButtons(QWidget* column);
    void BuildAccountPanel();
    void BuildMenu();
    void BuildLanguageMenu();
    void LoadTexts();
    // Sizes the window to its opening size, or to the screen's available area where that is
    // smaller, and centres it there.
    void CentreOnScreen();
    static constexpr QSize kOpeningSize{1280, 720};

    // The frame of the area, made now when there is none; `created` tells which.
    TfmBaseP* EnsureFrame(int area, bool* created = nullptr);
    void ShowPage(int area);
    // Gives the keyboard to the first control of the page on show, unless the window is in use:
    // a window opened on an area (from the start window) would otherwise take the first control
    // of its title strip, the first tab, and the first key would act on another area.
    void FocusShownPage();
    QWidget* Placeholder(int area);
    template <class I>
    I* Area(int area) const
    {
        return dynamic_cast<I*>(AreaFrame(area));
    }

    void OpenRequestedChat(TFrameRequest& request);
    void OnCardsUpdated(WinMsgEvent& msg);
    void OnCardsDeleted(WinMsgEvent& msg);
    void OnDeleteSystemMessage(WinMsgEvent& msg);

    void SetPanelColour(QWidget* panel, const QColor& colour);
    bool TitleDrag(QEvent* e);
    void TitleDblClick();
    void SetMaximised(bool on);
    void CloseClick();
    void ChangeAccount();
    void ShowReloginEntry();
    void ShowAppPicture(bool on);
    void OpenWebSite();

    TMainWindowHooks hooks_;
    std::array<QPointer<TfmBaseP>, 8> frames_{};
    TRetiredFrames* retiredFrames_ = nullptr;
    std::array<QPointer<QWidget>, 8> placeholders_{};
    std::array<Tab, 8> tabs_{};
    std::array<QLabel*, 3> dots_{};
    int lastRequestedArea_ = 0;
    int currentArea_ = 0;
    QColor normalColour_{13, 111, 184};
    QColor hoverColour_{7, 92, 155};
    QColor activeColour_{7, 71, 116};
    QColor boxHoverColour_{67, 145, 203};
    QImage defaultPhoto_;

    QFrame* titleStrip_ = nullptr;
    QLabel* titleBackground_ = nullptr;
    QFrame* tabStrip_ = nullptr;
    QFrame* titleGap_ = nullptr;
    QScrollArea* contentScroll_ = nullptr;
    QFrame* contentPanel_ = nullptr;
    QStackedLayout* pages_ = nullptr;
    QWidget* blankPage_ = nullptr;

    TImageButton* settingsButton_ = nullptr;
    TImageButton* minimiseButton_ = nullptr;
    TImageButton* maximiseButton_ = nullptr;
    TImageButton* restoreButton_ = nullptr;
    TImageButton* closeButton_ = nullptr;
    tagImgBtnBgColor buttonColours_;
    tagImgBtnBgColor closeColours_;

    QFrame* accountStrip_ = nullptr;
    TImageButton* accountButton_ = nullptr;
    QLabel* userNameLabel_ = nullptr;
    QLabel* dropDownArrow_ = nullptr;
    TLinkLabel* appLink_ = nullptr;
    QFrame* appCodePanel_ = nullptr;
    QLabel* appCodeImage_ = nullptr;

    TAccountPopup* accountPopup_ = nullptr;
    TLinkLabel* settingsLink_ = nullptr;
    TLinkLabel* changeAccountLink_ = nullptr;
    TLinkLabel* reloginLink_ = nullptr;
    QShortcut* reloginKey_ = nullptr;

    QMenu* settingsMenu_ = nullptr;
    QMenu* languageMenu_ = nullptr;

    bool dragArmed_ = false;
    bool manualMove_ = false;
    QPoint pressPos_;
    QPoint moveOffset_;
};
