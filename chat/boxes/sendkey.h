#pragma once
#include <QObject>

class QAction;
class QActionGroup;
class QMenu;
class QTextEdit;
class QWidget;

// The send key of a chat input: Enter (Return or the keypad's Enter) sends, or Ctrl+Enter
// does, as the user chose in the send button's menu; the other one breaks the line. The choice
// is a setting (TSettings::SendCtrlEnter), read when the input
// is made and written whenever the user picks a menu item, so every box opened later follows it.
class TSendKey : public QObject {
    Q_OBJECT
public:
    // Routes the keys of `input`; the menu belongs to `menuOwner`.
    TSendKey(QTextEdit* input, QWidget* menuOwner);

    QMenu* Menu() const { return menu_; }
    QAction* EnterAction() const { return enter_; }
    QAction* CtrlEnterAction() const { return ctrlEnter_; }
    bool CtrlEnterSends() const;
    // Checks the item without storing the choice.
    void SetCtrlEnterSends(bool ctrlEnter);
    void SetTexts(const QString& enter, const QString& ctrlEnter);
    // Pops the menu up below `anchor`'s bottom-left corner.
    void PopUpBelow(const QWidget* anchor);

signals:
    void SendRequested();
    // Any key pressed in the input (the boxes close their emoji panel on it).
    void KeyPressed();

protected:
    // The input keeps its own handling of every other key; only Enter needs routing.
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void Choose(bool ctrlEnter);

    QTextEdit* input_;
    QMenu* menu_;
    QActionGroup* group_;
    QAction* enter_;
    QAction* ctrlEnter_;
};
