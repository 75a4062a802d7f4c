#pragma once
#include "shell/base/framebase.h"

class QLabel;
class QLineEdit;

// Navigator under a paged list: first, previous, page field, "/", page count, next, last. It
// only asks its owner for a page through OnRequest(page, this); the owner loads the page and
// then sets the current page and the page count.
class Tfmpagebar final : public TfmBaseP {
    Q_OBJECT
public:
    explicit Tfmpagebar(QWidget* owner = nullptr);
    ~Tfmpagebar() override;

    void SetCurrentPage(int page);
    void SetPageCount(int count);
    int CurrentPage() const { return currentPage_; }
    int PageCount() const { return pageCount_; }

    // Kept for the owner's own requests; the bar does not use it.
    int PageSize = 30;

    QLabel* FirstArrow() const { return labPagefirst_; }
    QLabel* PreviousArrow() const { return labPagePre_; }
    QLabel* NextArrow() const { return labPageNext_; }
    QLabel* LastArrow() const { return labPageend_; }
    QLineEdit* PageField() const { return editpageno_; }
    QLabel* PageCountLabel() const { return labPageno_; }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    QLabel* MakeArrow(const QString& text);
    void ArrowClick(QLabel* arrow);
    void PageFieldEnter();
    void RequestPage(int page);

    int currentPage_ = 1;
    int pageCount_ = 1;
    QLabel* labPagefirst_;
    QLabel* labPagePre_;
    QLineEdit* editpageno_;
    QLabel* labelpercentline_;
    QLabel* labPageno_;
    QLabel* labPageNext_;
    QLabel* labPageend_;
};
