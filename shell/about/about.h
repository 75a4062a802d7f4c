#pragma once
#include <QDialog>
#include <QPointer>

class QLabel;
class QFrame;
class TImageButton;
class TLinkLabel;

// "v" and the whole client version, the one the package carries ("v4.5.0.8.11.100").
QString AboutVersionText(const QString& clientVersion);

// The about box: a title strip of its own that drags the box, the product picture, version,
// the licence's notice with a link that shows the licence, the service's web site and a
// button that asks the service for a newer version.
class TfrmAbout final : public QDialog {
    Q_OBJECT
public:
    static constexpr QColor kStripColour{13, 111, 184};
    static constexpr QColor kFrameColour{18, 69, 107};
    static constexpr QColor kBodyColour{240, 240, 240};

    // Placed with its top-left corner at the owner's client point (105, 89); a caller that
    // wants it centred moves it afterwards.
    explicit TfrmAbout(QWidget* owner = nullptr);
    ~TfrmAbout() override;

    // Gives the focus back to where it was when the box opened, once it closes.
    void setVisible(bool visible) override;

    void LoadTexts();
    // Asks the service whether a newer version exists and tells the user.
    void UpdateClick();
    void SiteClick();
    void LicenceClick();

    QFrame* TitleStrip() const { return titleStrip_; }
    TImageButton* CloseButton() const { return closeButton_; }
    TImageButton* UpdateButton() const { return updateButton_; }
    TLinkLabel* SiteLink() const { return siteLink_; }
    TLinkLabel* LicenceLink() const { return licenceLink_; }
    QLabel* LicenceNoticeLabel() const { return licenceNoticeLabel_; }
    QLabel* VersionLabel() const { return versionLabel_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QFrame* titleStrip_;
    QLabel* logoImage_;
    QLabel* titleLabel_;
    TImageButton* closeButton_;
    QWidget* body_;
    QLabel* bannerImage_;
    QLabel* versionLabel_;
    QLabel* licenceNoticeLabel_;
    TLinkLabel* licenceLink_;
    TLinkLabel* siteLink_;
    TImageButton* updateButton_;
    QPointer<QWidget> focusBefore_;
    bool dragging_ = false;
    QPoint dragOffset_;
};
