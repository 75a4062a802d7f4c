#pragma once
#include "shell/base/framebase.h"

class QLabel;
class QLineEdit;
class TLinkLabel;

// Navigator under a paged list: first, previous, page field, "/", page count, next, last. It
// only asks its owner for a page through OnPageRequest; the owner loads the page and then sets
// the current page and the page count.
class Tfmpagebar final : public TfmBaseP {
    Q_OBJECT
public:
    explicit Tfmpagebar(QWidget* owner = nullptr);
    ~Tfmpagebar() override;

    std::function<void(int page)> OnPageRequest;

    void SetCurrentPage(int page);
    void SetPageCount(int count);
    int CurrentPage() const { return currentPage_; }
    int PageCount() const { return pageCount_; }

    // Kept for the owner's own requests; the bar does not use it.
    int PageSize = 30;

    TLinkLabel* FirstArrow() const { return firstArrow_; }
    TLinkLabel* PreviousArrow() const { return previousArrow_; }
    TLinkLabel* NextArrow() const { return nextArrow_; }
    TLinkLabel* LastArrow() const { return lastArrow_; }
    QLineEdit* PageField() const { return pageNumberEdit_; }
    QLabel* PageCountLabel() const { return pageCountLabel_; }

protected:
    // Enter in the page field asks for the page typed and goes no further: a line edit's own
    // Enter would also reach the default button of the dialog around the bar.
    bool eventFilter(QObject* obj, QEvent* e) override;

private:
    TLinkLabel* MakeArrow(const QString& text, int name);
    void ArrowClick(TLinkLabel* arrow);
    void PageFieldEnter();
    void RequestPage(int page);

    int currentPage_ = 1;
    int pageCount_ = 1;
    TLinkLabel* firstArrow_;
    TLinkLabel* previousArrow_;
    QLineEdit* pageNumberEdit_;
    QLabel* pageSlashLabel_;
    QLabel* pageCountLabel_;
    TLinkLabel* nextArrow_;
    TLinkLabel* lastArrow_;
};
