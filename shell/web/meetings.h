#pragma once
#include "shell/base/framebase.h"

class IWebModule;
class IWebView;
class QLabel;

// The meetings area: the service's meetings pages with back, forward, home and refresh.
class TfmMeetings final : public TfmBaseP {
    Q_OBJECT
public:
    TfmMeetings(QWidget* owner, IWebModule& web);
    ~TfmMeetings() override;

    // Builds the home address for the current session and user and goes there.
    void GoHome();

    QString HomeAddress() const { return home_; }
    IWebView* View() const { return view_; }
    QLabel* Label7() const { return label7_; }
    QLabel* Label1() const { return label1_; }
    QLabel* Label3() const { return label3_; }
    QLabel* Image7() const { return image7_; }
    // The background picture of a text button's label.
    QLabel* ImageOf(const QLabel* label) const;

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    struct Button {
        QLabel* label;
        QLabel* image;
        QString hover, normal, down;
    };
    QWidget* MakeTextButton(QWidget* parent, const QString& name, QLabel*& image, QLabel*& label);
    void LoadTexts();
    void BindButtons();
    void Click(QObject* control);
    static void SetButtonPicture(QLabel* image, const QString& name);

    IWebModule& web_;
    IWebView* view_ = nullptr;
    QString home_;
    QLabel* image5_ = nullptr;
    QLabel* label7_ = nullptr;
    QLabel* image1_ = nullptr;
    QLabel* label1_ = nullptr;
    QLabel* image3_ = nullptr;
    QLabel* label3_ = nullptr;
    QLabel* image7_ = nullptr;
    QList<Button> buttons_;
};
