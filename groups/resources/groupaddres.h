#pragma once
#include "shell/base/baseform.h"

class QLabel;
class QLineEdit;
class QListWidget;
class QMenu;
class QPushButton;
class QTextEdit;

// A new notice or share of a company discussion group, a fixed group or a company, modal:
// a title, a text and a list of files of up to 10 MiB each. Submitting uploads the files and
// then publishes the resource for its owner; the dialog closes with 1 once the service has it
// and otherwise keeps everything for another try.
class TfrmGroupAddRes final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr QSize kClientSize{542, 431};

    TfrmGroupAddRes(QWidget* owner, const QString& ownerId, int restype, int ownerKind);

    void Button1Click();
    void Button2Click();
    void Button3Click();
    // Removes the selected attachment; nothing without a selection.
    void popmnudelselClick();
    // Shows the context menu's item only while a row is selected.
    void PopupMenu1Popup();

    // The attachments' full paths, in order.
    QStringList Paths() const;

    QLineEdit* Edit1() const { return edit1_; }
    QTextEdit* RichEdit1() const { return richEdit1_; }
    QListWidget* ListView1() const { return listView1_; }
    QPushButton* AttachButton() const { return button1_; }
    QPushButton* ClearButton() const { return button3_; }
    QPushButton* SubmitButton() const { return button2_; }
    QWidget* BottomBar() const { return panel1_; }
    QMenu* PopupMenu1() const { return popupMenu1_; }
    QAction* DeleteItem() const { return popmnudelsel_; }
    QLabel* FieldLabel(int n) const { return labels_[n]; }

private:
    QString ownerId_;
    int restype_;
    int ownerKind_;
    QLabel* labels_[3];
    QLineEdit* edit1_;
    QTextEdit* richEdit1_;
    QPushButton* button1_;
    QPushButton* button3_;
    QListWidget* listView1_;
    QWidget* panel1_;
    QPushButton* button2_;
    QMenu* popupMenu1_;
    QAction* popmnudelsel_;
};
