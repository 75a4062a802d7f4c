#pragma once
#include "shell/base/framebase.h"

#include <memory>

class QLabel;
class QListView;
class TExRequestListModel;
class TfmViewCardDetail;
struct tagExcParam;

// The exchange requests waiting for the user's answer: the senders' names at the left, the
// chosen sender's card beside them, and 不交换 / 同意交换 under it. Nothing is cached: every
// showing, refresh and answer loads the list again.
class TfmExRequest final : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr double kZoom = 1.2;
    static constexpr int kRowHeight = 38;

    explicit TfmExRequest(QWidget* owner = nullptr);
    ~TfmExRequest() override;

    void LoadTexts();
    void LoadRequests();
    void ListView1SelectItem(int row);
    void ImagenextClick();
    void ImagepreClick();
    // 不交换 and 同意交换.
    void Label2Click();
    void Label3Click();
    // The id of the user's first folder of type 10; empty when there is none or the folders
    // cannot be read.
    static QString GetExchangeFoldId();

    int SelectedRow() const;
    TExRequestListModel* Model() const { return model_; }
    QListView* ListView1() const { return listView1_; }
    TfmViewCardDetail* FmViewCardDetail1() const { return fmViewCardDetail1_; }
    QLabel* Panel1() const { return panel1_; }
    QWidget* Panel4() const { return panel4_; }
    QWidget* Panel3() const { return panel3_; }
    QLabel* Imagepre() const { return imagepre_; }
    QLabel* Imagenext() const { return imagenext_; }
    QLabel* Image4() const { return image4_; }
    QLabel* Label2() const { return label2_; }
    QLabel* Label3() const { return label3_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QWidget* BuildContent();
    void Answer(int action);
    void ShowFailure();

    TExRequestListModel* model_;
    QLabel* panel1_;
    QWidget* panel4_;
    QLabel* label1_;
    QLabel* image4_;
    QListView* listView1_;
    TfmViewCardDetail* fmViewCardDetail1_;
    QLabel* imagepre_;
    QLabel* imagenext_;
    QWidget* panel3_;
    QLabel* image1_;
    QLabel* image7_;
    QLabel* label2_;
    QLabel* label3_;
};
