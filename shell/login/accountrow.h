#pragma once
#include <QAbstractButton>
#include <QColor>

class TImageButton;

// One row of the login frame's remembered accounts: the account text on white, white on the
// hot colour while the mouse is over the row or the row has the focus, and a delete picture at
// its right end. A click or Space/Enter on the row chooses it (clicked()); the picture, or the
// Delete key on the row, asks to forget it (DeleteClicked). Up and Down move between the rows
// (MoveFocus), Escape gives the list up (Dismissed).
class TAccountRow final : public QAbstractButton {
    Q_OBJECT
public:
    static constexpr QColor kHotColour{58, 143, 208};
    static constexpr QColor kTextColour{57, 62, 58};

    TAccountRow(const QString& account, int index, int height, QWidget* parent);

    // The remembered account's place in the frame's list.
    int Index() const { return index_; }
    TImageButton* DeleteButton() const { return deleteButton_; }
    // Whether the row is drawn in the hot colour now.
    bool Hot() const;

signals:
    void DeleteClicked();
    void MoveFocus(int step);
    void Dismissed();

protected:
    void paintEvent(QPaintEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    bool event(QEvent* e) override;

private:
    int index_;
    TImageButton* deleteButton_;
};
