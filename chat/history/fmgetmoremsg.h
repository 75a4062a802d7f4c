#pragma once
#include "chat/history/historypage.h"
#include "shell/base/baseform.h"

#include <QList>
#include <QPointer>
#include <QTimer>

#include <memory>

class QDateEdit;
class QLabel;
class TButtonLabel;
class TLinkLabel;
class TListState;
class TRichEditURL;
class THistoryDownThread;
class THistoryPageWriter;
class WorkerThread;

// A conversation's history on the message server, one page at a time within a date range, in
// a modal dialog. The page size is chosen with six links (the chosen one drawn first), the
// arrow links move between pages, "下载" links save an old attachment and other links open through
// the safe opener. Page 1 loads 10 ms after the dialog is made.
class TfmGetMoreMsg final : public TBaseForm {
    Q_OBJECT
public:
    static constexpr int kWidth = 715;
    static constexpr int kHeight = 550;

    explicit TfmGetMoreMsg(QWidget* owner);
    ~TfmGetMoreMsg() override;

    // The conversation: the person's or group's id, the person's display name and the chat
    // box's kind (0 person, else the group kind).
    void SetChat(const QString& chatId, const QString& displayName, int chatKind);

    // Loads page 1 of the range (the timer's work).
    void LoadFirstPage();
    // Next and previous page.
    void NextPageClick();
    void PreviousPageClick();
    // A page-size label: back to page 1 with that size, loaded by the timer.
    void PageSizeClick(int pageSize);
    // A new range from the pickers, back to page 1, loaded by the timer.
    void QueryClick();
    // Saves the attachment `resId` in a file the user chooses.
    void DownloadAttachment(const QString& resId, const QString& fileName);

    const QString& ChatId() const { return chatId_; }
    int ChatKind() const { return chatKind_; }
    int Page() const { return page_; }
    int PageSize() const;
    // The page sizes in the order drawn, the chosen one first.
    QList<int> PageSizeOrder() const;
    THistoryRange Range() const { return range_; }
    // The download links of the rows written so far.
    const FileActionList& Links() const;
    // Writes the page a slice of rows per turn as the reader comes near them (its Slices()'
    // Done: the page is whole).
    THistoryPageWriter* PageWriter() const { return pageWriter_; }

    QDateEdit* StartDate() const { return fromDateEdit_; }
    QDateEdit* EndDate() const { return toDateEdit_; }
    TButtonLabel* QueryButton() const { return queryButton_; }
    TRichEditURL* View() const { return pageView_; }
    // Over the page when its query failed, with Retry.
    TListState* PageState() const { return pageState_; }
    TLinkLabel* NextArrow() const { return nextArrow_; }
    TLinkLabel* PreviousArrow() const { return previousArrow_; }
    QLabel* PageNumber() const { return pageNumberLabel_; }
    TLinkLabel* PageSizeLabel(int pageSize) const;
    QTimer& LoadTimer() { return loadTimer_; }
    // The last page query's thread while it runs: one whose wait timed out reads on until its
    // late answer, which the page must not take.
    std::shared_ptr<WorkerThread> LastQuery() const { return lastQuery_.lock(); }

protected:
    void Dispatch(WinMsgEvent& msg) override;
    void hideEvent(QHideEvent* e) override;

private:
    struct SizeLabel {
        int size;
        TLinkLabel* label;
    };

    void BuildTop();
    void BuildBottom();
    void SelectPageSize(int pageSize);
    void RestartAtPageOne();
    // One page of the history; null when the query failed, timed out or its box was closed,
    // which the page then says, with Retry doing `again`.
    std::shared_ptr<tagHistoryQueryParam> QueryPage(void (TfmGetMoreMsg::*again)());
    void RenderPage(const tagHistoryQueryParam& page);
    void ShowPageNumber();
    void OnActionClick(const QString& actionId);

    QString chatId_;
    QString displayName_;
    int chatKind_ = 0;
    int page_ = 1;
    QList<SizeLabel> pageSizes_;
    THistoryRange range_;

    QDateEdit* fromDateEdit_ = nullptr;
    QDateEdit* toDateEdit_ = nullptr;
    TButtonLabel* queryButton_ = nullptr;
    TRichEditURL* pageView_ = nullptr;
    THistoryPageWriter* pageWriter_ = nullptr;
    TListState* pageState_ = nullptr;
    void (TfmGetMoreMsg::*retry_)() = nullptr;
    TLinkLabel* nextArrow_ = nullptr;
    TLinkLabel* previousArrow_ = nullptr;
    QLabel* pageNumberLabel_ = nullptr;
    QWidget* pageSizePanel_ = nullptr;
    QTimer loadTimer_;
    std::weak_ptr<WorkerThread> lastQuery_;

    QPointer<TfrmShowInfo> downloadBox_;
    std::shared_ptr<THistoryDownThread> download_;
    int downloadSerial_ = 0;
    int downloadStatus_ = 0;
    bool downloadReported_ = false;
};
