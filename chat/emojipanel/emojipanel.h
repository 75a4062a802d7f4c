#pragma once
#include "shell/base/framebase.h"

#include <QList>
#include <QStringList>

class QLabel;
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
// each with one sheet of the category's pictures. A click on a picture raises OnRequest with
// code 0 and the emoji's key (a QString) as the payload. Without all five categories in the
// dictionary the panel shows no tabs and no sheet and raises nothing.
class TfmEmojiPanel : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmEmojiPanel(QWidget* owner = nullptr);
    ~TfmEmojiPanel() override;

    // The width at which a whole row of pictures shows beside the sheet's scroll bar: what its
    // holders give it.
    static int FittingWidth();

    // The tab click: the tab's pressed picture, the others' normal ones, its sheet; the scroll
    // position stays. The sheet takes the focus.
    void ChooseTab(int tab);

    int SelectedTab() const { return selected_; }
    const QList<tagEmojiTabParam>& Tabs() const { return tabs_; }
    TImageButton* TabImage(int tab) const { return tabImages_.value(tab); }
    QLabel* SelectedTabMark() const { return selectedTabMark_; }
    QScrollArea* SheetScroll() const { return sheetScroll_; }
    TEmojiSheet* Sheet() const { return sheet_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void BuildTabs();
    // The tab's pictures and sheet, without taking the focus: the panel is made with its box,
    // while the focus is still where the user works.
    void ShowTab(int tab);
    void ImageedgeClick(int index);
    void SheetWheel(int deltaY);

    QList<TImageButton*> tabImages_;
    QList<tagEmojiTabParam> tabs_;
    QLabel* selectedTabMark_ = nullptr;
    QScrollArea* sheetScroll_ = nullptr;
    TEmojiSheet* sheet_ = nullptr;
    int selected_ = -1;
    int wheelRest_ = 0;
};
