#pragma once
#include "shell/base/baseform.h"

#include <array>

class THotRow;
class QLabel;
class QLineEdit;
class QListView;
class TGroupSearchDelegate;
class TGroupSearchModel;
class TImageButton;
struct tagSearchGroupParam;

// Finds groups by number or name and applies to join one. Joined() is 1 once the service
// took the user in at once, so the caller reloads its groups.
class TfrmGroupSearch final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int kSplitterMin = 23;

    explicit TfrmGroupSearch(QWidget* owner = nullptr);
    ~TfrmGroupSearch() override;

    int Joined() const { return joined_; }

    void Label2Click();
    // Applies to join the selected group.
    void popmnu_searchgr_joiningrClick();
    // A drag of splitter 0-2 (Image7, Image3, Image4) to `x` in the header's coordinates.
    void DragSplitter(int splitter, int x);

    QLineEdit* Edit1() const { return edit1_; }
    TImageButton* Label2() const { return label2_; }
    QLabel* Image1() const { return image1_; }
    QLabel* Image2() const { return image2_; }
    QWidget* Panel6() const { return panel6_; }
    QLabel* Splitter(int i) const { return splitters_[size_t(i)]; }
    QLabel* HeaderLabel(int i) const { return headers_[size_t(i)]; }
    QListView* ListView2() const { return listView2_; }
    TGroupSearchModel* Model() const { return model_; }
    TGroupSearchDelegate* Delegate() const { return delegate_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void ListView2MouseMove(const QPoint& pos);
    void ListView2Click(const QPoint& pos);
    bool SplitterEvent(int splitter, QEvent* e);
    void RefuseKey();

    int joined_ = 0;
    int dragging_ = -1;
    THotRow* hot_ = nullptr;

    QLineEdit* edit1_;
    TImageButton* label2_;
    QLabel* image1_;
    QLabel* image2_;
    QWidget* panel6_;
    QLabel* image6_;
    std::array<QLabel*, 3> splitters_{};
    std::array<QLabel*, 3> headers_{};
    QListView* listView2_;
    TGroupSearchModel* model_;
    TGroupSearchDelegate* delegate_;
};
