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

    void SearchClick();
    // Applies to join the selected group.
    void JoinSelectedGroup();
    // A drag of splitter 0-2 to `x` in the header's coordinates.
    void DragSplitter(int splitter, int x);

    QLineEdit* KeyEdit() const { return keyEdit_; }
    TImageButton* SearchButton() const { return searchButton_; }
    QLabel* EmptyPicture() const { return emptyPicture_; }
    QWidget* ResultHeader() const { return resultHeader_; }
    QLabel* Splitter(int i) const { return splitters_[size_t(i)]; }
    QLabel* HeaderLabel(int i) const { return headers_[size_t(i)]; }
    QListView* ResultList() const { return resultList_; }
    TGroupSearchModel* Model() const { return model_; }
    TGroupSearchDelegate* Delegate() const { return delegate_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    void ResultListMouseMove(const QPoint& pos);
    void ResultListClick(const QPoint& pos);
    bool SplitterEvent(int splitter, QEvent* e);
    void RefuseKey();

    int joined_ = 0;
    int dragging_ = -1;
    THotRow* hot_ = nullptr;

    QLineEdit* keyEdit_;
    TImageButton* searchButton_;
    QLabel* searchIcon_;
    QLabel* emptyPicture_;
    QWidget* resultHeader_;
    QLabel* firstSplitter_;
    std::array<QLabel*, 3> splitters_{};
    std::array<QLabel*, 3> headers_{};
    QListView* resultList_;
    TGroupSearchModel* model_;
    TGroupSearchDelegate* delegate_;
};
