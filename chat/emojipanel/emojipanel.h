#pragma once
#include "shell/base/framebase.h"

#include <QList>
#include <QStringList>

class QKeyEvent;
class QLabel;
class QResizeEvent;
class QScrollArea;
class TEmojiSheet;
class TImageButton;

// What a tab of the emoji panel shows: its pictures, the category's keys and the sheet.
struct tagEmojiTabParam {
    QString NormalPicture;
    QString PressedPicture;
    QStringList Keys;
    QString SpriteName;
    int Count = 0;
};

// The emoji picker of the chat boxes: five tabs (people, objects, nature, places, symbols),
// each with one sheet of the category's pictures. A click on a picture tells OnPicked the
// emoji's key. Without all five categories in the dictionary the panel shows no tabs and no
// sheet and tells nothing.
// By keyboard the tab strip is one stop (the arrows choose a tab) and the sheet another;
// Escape and the focus leaving the panel are reported for its holder to close it. The sheet
// shows whole rows of pictures at any height the holder gives.
class TfmEmojiPanel : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmEmojiPanel(QWidget* owner = nullptr);
    ~TfmEmojiPanel() override;

    std::function<void(const QString& key)> OnPicked;

    // The width at which a whole row of pictures shows beside the sheet's scroll bar: what its
    // holders give it.
    static int FittingWidth();
    // The height at which `rows` whole rows of pictures show below the tab strip.
    static int FittingHeight(int rows);

    // The tab click: the tab's pressed picture, the others' normal ones, its sheet; the scroll
    // position stays. The sheet takes the focus.
    void ChooseTab(int tab);

    // Puts the tab strip and then the sheet right after `opener` in the Tab chain, so the
    // panel is read where it opens rather than after the holder's other controls.
    void ChainAfter(QWidget* opener);
    // Hands the keyboard to the chosen tab, as the panel opened from the keyboard.
    void TakeKeyboard();

    int SelectedTab() const { return selected_; }
    const QList<tagEmojiTabParam>& Tabs() const { return tabs_; }
    TImageButton* TabImage(int tab) const { return tabImages_.value(tab); }
    QLabel* SelectedTabMark() const { return selectedTabMark_; }
    QScrollArea* SheetScroll() const { return sheetScroll_; }
    TEmojiSheet* Sheet() const { return sheet_; }

signals:
    // Escape was pressed inside the panel.
    void EscapePressed();
    // The focus went from inside the panel to a control outside it.
    void FocusLeft();

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;
    void keyPressEvent(QKeyEvent* e) override;
    void resizeEvent(QResizeEvent* e) override;

private:
    void BuildTabs();
    // The tab's pictures and sheet, without taking the focus: the panel is made with its box,
    // while the focus is still where the user works.
    void ShowTab(int tab);
    // The strip is one stop of the Tab key, on the chosen tab; the arrows go along it.
    void MarkTabStop();
    void ImageedgeClick(int index);
    void SheetWheel(int deltaY);
    // Left, Right, Home and End on the focused tab choose another one, which keeps the focus.
    bool TabKey(int key);
    // The scroll box's height for as many whole rows as fit in the room below the tab strip.
    void FitWholeRows();
    void FocusChanged(QWidget* old, QWidget* now);

    QList<TImageButton*> tabImages_;
    QList<tagEmojiTabParam> tabs_;
    QLabel* selectedTabMark_ = nullptr;
    QScrollArea* sheetScroll_ = nullptr;
    TEmojiSheet* sheet_ = nullptr;
    int selected_ = -1;
    int wheelRest_ = 0;
};
