#pragma once
#include "shell/base/baseform.h"

#include <QByteArray>
#include <QSize>
#include <QString>

class QLabel;
class QLineEdit;
class QTextEdit;
class TButtonLabel;

// What the two discussion-group dialogs share: the name and introduction edits with their
// captions, the group's picture with "编辑头像" beside them, and "确定" in a bar at the bottom.
// A chosen picture is taken only when it passes the logo checks; a refused one leaves the held
// picture as it was.
class TDefGroupForm : public TBaseForm {
    Q_OBJECT
public:
    struct Layout {
        QSize client;    // the dialog's client size
        int rowTop = 0;  // the name row's top
        int editWidth = 0;
        int introHeight = 0;
        QString logoName;  // the picture's object name
    };

    // Takes the picture when it is a logo the dialogs accept (a message says why not).
    bool TakePicture(const QByteArray& bytes);
    const QByteArray& Picture() const { return picture_; }

    QLineEdit* NameEdit() const { return nameEdit_; }
    QTextEdit* IntroEdit() const { return introEdit_; }
    QLabel* Logo() const { return logo_; }
    QWidget* WorkArea() const { return work_; }
    TButtonLabel* OkButton() const { return okButton_; }
    TButtonLabel* PhotoButton() const { return photoButton_; }

    static constexpr int kBarHeight = 41;
    static constexpr int kLabelLeft = 20;
    static constexpr int kLabelWidth = 160;
    static constexpr int kRowHeight = 36;
    static constexpr int kLogoSide = 100;

protected:
    TDefGroupForm(QWidget* owner, const Layout& layout);
    ~TDefGroupForm() override;

    // The name as sent: without blanks and control characters at either end.
    QString Name() const;
    // The introduction as sent, untrimmed, with CRLF line ends.
    QString Introduction() const;
    // Holds `bytes` as the picture without checks and shows it (the group's stored logo).
    void HoldPicture(const QByteArray& bytes);
    // After a picture was taken.
    virtual void PictureTaken() {}
    virtual void OkClick() = 0;
    void PhotoClick();
    // The refusal when the name is empty: the message, then the name edit has the focus.
    void RefuseEmptyName();

private:
    void ShowPicture();

    QByteArray picture_;
    QWidget* work_;
    QLineEdit* nameEdit_;
    QTextEdit* introEdit_;
    QLabel* logo_;
    TButtonLabel* okButton_;
    TButtonLabel* photoButton_;
};
