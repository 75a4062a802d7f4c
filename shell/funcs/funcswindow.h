#pragma once
#include "shell/base/imagebutton.h"
#include "shell/base/winmsgwidget.h"
#include "shell/controls/linklabel.h"
#include "shell/funcs/noticerouter.h"
#include "shell/funcs/startparts.h"

#include <QHash>
#include <QPointer>
#include <QTimer>
#include <QWidget>

#include <functional>
#include <memory>

class INotifyPopup;
class QFrame;
class QKeyEvent;
class QLabel;
class QMenu;
class QScrollArea;
class TSqliteMethod;

// The start window: the first window the user sees and the program's presence on the desktop
// (tray icon and its menu). It runs the login, hosts registration and password recovery,
// opens the main window on an area, and sets up and takes down what a login brings (card
// cache, card update, message connection, own photo). Hidden rather than closed: only exit,
// a quit request and the end of the program end it.
class TfrmFuncsWindow : public TWinMsgWidget<QWidget> {
    Q_OBJECT
public:
    static constexpr int kWidth = 584;
    static constexpr int kHeight = 482;

    explicit TfrmFuncsWindow(TStartWindowParts parts, QWidget* parent = nullptr);
    ~TfrmFuncsWindow() override;

    bool DoLogin(const QString& account, const QString& password);
    bool DoLoginWith(const QString& account, const QString& password, LoginPreset preset);
    void AfterLogin();
    void Logout();
    void OpenArea(int area);
    void OpenExchangeRequests();
    void RestoreWindow();
    // Applies the tray icon's state: shown or not, icon (none in the blink phase), tip.
    void TrayIcon(bool show);
    void BlinkTray(AreaEvent kind);
    void StopBlink();
    // A tick of the blink timer: the icon alternates with nothing.
    void BlinkTick();
    void OnLanguageClick(int languageId);
    void RestartProgram();
    void ExitClick();
    void ChangeAccountClick();
    // An area button or its caption was clicked.
    void AreaClick(int area);
    void LoginLinkClick();
    void RegisterLinkClick();
    void BackClick();
    void MinimiseClick();
    void CloseClick();
    void AboutClick();
    // The service refused the session or took it back (TSessionStanding): while it refuses, the
    // account shows as not connected with a link that asks for the login, and the login is
    // asked for once; when a login is accepted again, the card update goes on.
    void OnSessionStanding();

    // False when the desktop has no tray: windows then minimise instead of hiding.
    bool HasTray() const;
    bool LoggedIn() const { return loggedIn_; }
    bool MainWindowInUse() const { return mainInUse_; }
    int PendingArea() const { return pendingArea_; }
    bool BlinkPhase() const { return blinkPhase_; }
    QString TrayTip() const;
    // Company notice bits gathered while the main window was not in use.
    int CompanyNoticeBits() const { return companyBits_; }
    const std::shared_ptr<TSqliteMethod>& CardCache() const { return cardCache_; }

    QFrame* TitleStrip() const { return titleStrip_; }
    // An area's button, its picture and the caption on it.
    TImageButton* AreaImage(int area) const { return areaImages_.value(area); }
    QLabel* AreaLabel(int area) const { return areaLabels_.value(area); }
    // The new-message and new-request marks on the area buttons, and the company's unseen one.
    QLabel* MessagesMark() const { return messagesMark_; }
    QLabel* CardsMark() const { return cardsMark_; }
    QLabel* CompanyMark() const { return companyMark_; }
    TLinkLabel* LoginLink() const { return loginLink_; }
    TLinkLabel* RegisterLink() const { return registerLink_; }
    TImageButton* BackButton() const { return backButton_; }
    QLabel* UserNameLabel() const { return userNameLabel_; }
    // The account's name as a control: while the account shows as not connected, a click or
    // Enter on it brings the login.
    TImageButton* AccountMark() const { return accountMark_; }
    TLinkLabel* ReloginLink() const { return reloginLink_; }
    QWidget* LoggedOutStrip() const { return loggedOutStrip_; }
    QWidget* LoggedInStrip() const { return loggedInStrip_; }
    QWidget* DefaultPanel() const { return defaultPanel_; }
    QWidget* RegistrationPanel() const { return registrationPanel_; }
    QWidget* RecoveryPanel() const { return recoveryPanel_; }
    TImageButton* CloseButton() const { return closeButton_; }
    TImageButton* MinimiseButton() const { return minimiseButton_; }
    TImageButton* SettingsButton() const { return settingsButton_; }
    QMenu* TrayMenu() const { return trayMenu_; }
    QMenu* SettingsMenu() const { return settingsMenu_; }
    QAction* ChangeAccountItem() const { return changeAccountItem_; }
    QTimer& BlinkTimer() { return blinkTimer_; }

protected:
    void Dispatch(WinMsgEvent& msg) override;
    void closeEvent(QCloseEvent* e) override;
    // Escape in registration or recovery is the back button. A box the form put up is a window
    // of its own: Escape there closes the box only.
    void keyPressEvent(QKeyEvent* e) override;
    // Drags the window by its title strip: the strip is a surface, not a button.
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    // The first control below the title strip that Tab reaches.
    QWidget* FirstBodyControl() const;
    QSize FittingSize() const;
    void BuildTitleStrip();
    void BuildLinkStrip();
    void BuildContent();
    void BuildMenus();
    void BuildLanguageMenus();
    void LoadTexts();
    void ShowOnly(QWidget* panel);
    // Gives the focus to the first field of `panel`, just shown.
    void FocusFirstField(QWidget* panel);
    void Quit();
    void SetLoggedOutStrip();
    void TakeShadowSnapshot();
    void ShowRegistration();
    void ShowRecovery(bool withBack);
    void AfterRegistration();
    void AfterPasswordReset();
    void ShowUpdate(int code);
    bool RunLogin(const QString& account, const QString& password, LoginPreset preset, bool fromStart);
    void EnterMainWindow();
    void HideMarks();
    // What the user has not been shown since an earlier session, on the area buttons' marks.
    void ShowKeptMarks();
    void HideOrMinimise();
    void PopNotice(AreaEvent kind);

    void OnSecondInstance();
    void OnKicked();
    // True when a form kept what the user had typed in it.
    bool EndOpenBoxes();
    void OnNotifyFlags(WinMsgEvent& msg);
    void ResetToLoggedOut();
    // The account in the logged-in strip and the main window's title, marked while the service
    // refuses the session.
    void ShowAccountName();

    TStartWindowParts parts_;
    std::unique_ptr<ITrayIcon> tray_;
    std::unique_ptr<INotifyPopup> popup_;
    std::unique_ptr<IAccountPanel> registration_;
    std::unique_ptr<IAccountPanel> recovery_;
    // The control that had the focus when registration or recovery opened; it has it back when
    // the user goes back.
    QPointer<QWidget> panelOpener_;
    std::shared_ptr<TSqliteMethod> cardCache_;

    QString productTitle_;
    QString newMessageText_;
    QString exchangeText_;
    QString accountText_;
    bool loggedIn_ = false;
    bool mainInUse_ = false;
    int pendingArea_ = 0;
    bool blinkPhase_ = false;
    int companyBits_ = 0;
    bool aboutOpen_ = false;
    bool sessionRefused_ = false;

    QTimer blinkTimer_;
    // While the account shows not connected: whether the service accepts again (CheckRefusedSession).
    QTimer refusalCheck_;
    QFrame* titleStrip_ = nullptr;
    QLabel* titleBackground_ = nullptr;
    TImageButton* settingsButton_ = nullptr;
    TImageButton* minimiseButton_ = nullptr;
    TImageButton* closeButton_ = nullptr;
    QFrame* linkStrip_ = nullptr;
    QWidget* loggedOutStrip_ = nullptr;
    QWidget* loggedInStrip_ = nullptr;
    TImageButton* backButton_ = nullptr;
    TLinkLabel* loginLink_ = nullptr;
    TLinkLabel* registerLink_ = nullptr;
    QLabel* accountCaption_ = nullptr;
    QLabel* userNameLabel_ = nullptr;
    TImageButton* accountMark_ = nullptr;
    TLinkLabel* reloginLink_ = nullptr;
    QScrollArea* contentScroll_ = nullptr;
    QWidget* contentPanel_ = nullptr;
    QWidget* defaultPanel_ = nullptr;
    QWidget* registrationPanel_ = nullptr;
    QWidget* recoveryPanel_ = nullptr;
    QLabel* shadowImage_ = nullptr;
    QHash<int, TImageButton*> areaImages_;
    QHash<int, QLabel*> areaLabels_;
    QLabel* messagesMark_ = nullptr;
    QLabel* cardsMark_ = nullptr;
    QLabel* companyMark_ = nullptr;
    QMenu* trayMenu_ = nullptr;
    QMenu* settingsMenu_ = nullptr;
    QMenu* trayLanguageMenu_ = nullptr;
    QMenu* settingsLanguageMenu_ = nullptr;
    QAction* changeAccountItem_ = nullptr;
    QAction* trayLanguageItem_ = nullptr;
    QAction* settingsLanguageItem_ = nullptr;
    bool dragging_ = false;
    QPoint dragOffset_;
};
