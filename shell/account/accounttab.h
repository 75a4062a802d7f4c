#pragma once
#include <QColor>
#include <QFrame>
#include <QList>

#include <functional>

class QLabel;
class QHBoxLayout;
class TLinkLabel;

// The account-kind strip: "手机", "邮箱" and "用户名" side by side with a moving underline.
// Kinds: 0 mobile number, 1 user name, 2 e-mail address. No kind is selected (Kind() -1)
// until the first click or SelectKind, although the mobile label is drawn selected. The
// labels are links: Tab reaches each one and Space or Enter selects its kind.
class TfmAccountTab : public QFrame {
    Q_OBJECT
public:
    static constexpr QColor kHighlightColour{13, 111, 184};
    static constexpr QColor kDimColour{62, 58, 57};
    static constexpr QColor kSeparatorColour{159, 160, 160};
    static constexpr QColor kTabColour{246, 246, 246};

    explicit TfmAccountTab(QWidget* owner = nullptr);
    ~TfmAccountTab() override;

    int Kind() const { return kind_; }
    // Raised when the selected kind changes (not when the selected label is clicked again).
    std::function<void(QObject* sender, int kind)> OnKindChange;

    // Acts as a click on the label of `kind`; any other value does nothing.
    void SelectKind(int kind);
    void SetTabColor(const QColor& colour);
    void SetLeftPadding(int pixels);
    void SetFontSize(int points);

    TLinkLabel* MobileLink() const { return mobileLink_; }
    TLinkLabel* EmailLink() const { return emailLink_; }
    TLinkLabel* UserNameLink() const { return userNameLink_; }
    QFrame* TabUnderline() const { return tabUnderline_; }
    QFrame* TabStrip() const { return tabStrip_; }

    void KindLinkClick(TLinkLabel* sender);

private:
    TLinkLabel* MakeLink(int textId, int tag);
    QLabel* MakeSeparator();
    // Lays the labels out now, so their geometry is known before the strip is shown.
    void Relayout();
    void FitUnderlineWidth();
    // Puts the underline under the text of `label`.
    void PlaceUnderline(const TLinkLabel* label);
    static void HighlightLabel(TLinkLabel* label);
    static void DimLabel(TLinkLabel* label);

    int kind_ = -1;
    QFrame* tabStrip_;
    QHBoxLayout* row_;
    TLinkLabel* mobileLink_;
    TLinkLabel* emailLink_;
    TLinkLabel* userNameLink_;
    QList<QLabel*> separators_;
    QList<TLinkLabel*> labels_;
    QFrame* tabUnderline_;
};
