#pragma once
#include <QFrame>

class QLabel;

// A picture and a caption that act as one link: the hover picture while the mouse is over it,
// the whole link shifted by its margin while the button is held, a click when the press ends
// on it.
class TResourceLink final : public QFrame {
    Q_OBJECT
public:
    static constexpr int kShift = 2;

    TResourceLink(const QString& normal, const QString& hover, QWidget* parent);

    void SetCaption(const QString& caption);
    QLabel* Caption() const { return caption_; }
    QLabel* Picture() const { return picture_; }

signals:
    void Clicked();

protected:
    void enterEvent(QEnterEvent* e) override;
    void leaveEvent(QEvent* e) override;
    void mousePressEvent(QMouseEvent* e) override;
    void mouseReleaseEvent(QMouseEvent* e) override;

private:
    void ShowPicture(const QString& name);
    void Place(bool pressed);

    QString normal_;
    QString hover_;
    QLabel* picture_;
    QLabel* caption_;
};
