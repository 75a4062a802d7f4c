#pragma once
#include "cards/make/fmupdatecard.h"
#include "shell/base/framebase.h"

#include <QTimer>

#include <memory>

class QLabel;
class QListView;
class TButtonLabel;
class TOwnCardListModel;
class TfmViewCardDetail;
struct tagExcParam;

// The page "自己的名片" of the exchange area: the user's own cards, the default card first,
// the chosen card shown beside them, and sending, editing, deleting and adding own cards.
class TfmMyquorel final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr double kZoom = 1.2;
    static constexpr int kRowHeight = 37;

    explicit TfmMyquorel(QWidget* owner = nullptr);
    ~TfmMyquorel() override;

    void LoadTexts();
    void LoadMyCards();
    void ShowCardOfRow(int row);
    void ImagenextClick();
    void ImagepreClick();
    // 发送名片 and 作为模板发送.
    void LabelsendcardClick();
    void LabelsendastmpClick();
    // 编辑, 删除, 设为常用.
    void labelmodifycardClick();
    void labdeletecardClick();
    void labsetdefaultcardClick();
    // 添加自己的名片.
    void ButtonLabel1Click();
    void Image7Click() { LoadMyCards(); }
    void OnUpdateCardRequest(QObject* sender, int code);

    int SelectedRow() const;
    TOwnCardListModel* Model() const { return model_; }
    QListView* ListView1() const { return listView1_; }
    TfmViewCardDetail* FmViewCardDetail1() const { return fmViewCardDetail1_; }
    TfmUpdateCard* UpdateFrame() const { return updateFrame_; }
    const tagfmUpdateCardParam& UpdateParam() const { return updateParam_; }
    QWidget* Panel15() const { return panel15_; }
    QLabel* Imagepre() const { return imagepre_; }
    QLabel* Imagenext() const { return imagenext_; }
    QLabel* Image7() const { return image7_; }
    QLabel* Labelsetdefaultcard() const { return labsetdefaultcard_; }
    QLabel* Labelmodifycard() const { return labelmodifycard_; }
    QLabel* Labdeletecard() const { return labdeletecard_; }
    QLabel* Labelsendcard() const { return labelsendcard_; }
    QLabel* Labelsendastmp() const { return labelsendastmp_; }
    QLabel* Imagesendcard() const { return imagesendcard_; }
    TButtonLabel* ButtonLabel1() const { return buttonLabel1_; }
    QTimer& Timer1() { return timer1_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QWidget* BuildTopBar();
    QWidget* BuildList();
    QWidget* BuildCardArea();
    void SendCard(bool asTemplate);
    // Runs an exchange operation behind the wait box; true when the thread ended.
    bool RunExchange(int op, const std::shared_ptr<tagExcParam>& record, int text, int mode = 0);
    void ShowFailure();
    void SetTextButtonEnabled(QLabel* button, bool enabled);

    TOwnCardListModel* model_;
    tagfmUpdateCardParam updateParam_;
    TfmUpdateCard* updateFrame_ = nullptr;
    QWidget* panel15_;
    QLabel* label1_;
    QLabel* image7_;
    QLabel* labsetdefaultcard_;
    QLabel* labelmodifycard_;
    QLabel* labdeletecard_;
    QListView* listView1_;
    TButtonLabel* buttonLabel1_;
    TfmViewCardDetail* fmViewCardDetail1_;
    QLabel* imagepre_;
    QLabel* imagenext_;
    QWidget* panel13_;
    QLabel* imagesendcard_;
    QLabel* labelsendcard_;
    QLabel* imagesendastmp_;
    QLabel* labelsendastmp_;
    QTimer timer1_;
};
