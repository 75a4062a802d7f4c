#pragma once
#include <QPointer>
#include <QWidget>

class QAbstractScrollArea;
class QLabel;
class TLinkLabel;

// How a list read ended, as a list window tells it: rows to show, the service's word that there
// are none, or a failure (no answer, an answer that could not be read, an error of the service).
enum class ListRead { Rows, Empty, Failed };

// `ended`: the operation ran to its end (its wait box did not close first); `code`: its result
// code; `hasRows`: it handed rows out. Empty only when the service answered 0 with no rows.
ListRead ListReadOf(bool ended, int code, bool hasRows);

// What a list window shows over its list in place of rows it has not got: the empty text when
// the service said there are none, or a failure's headline, its reason and a Retry link that
// reads the list again (RetryClicked). One state for every list window, so that a failure is
// never shown as an empty list. It lies over the list's viewport, follows its size, and is
// hidden while rows are shown; Retry takes the focus when the failure shows and the list had it.
// A read the service refused for an expired session is read again by itself once the user's
// login is accepted, as a click on Retry would.
class TListState final : public QWidget {
    Q_OBJECT
public:
    explicit TListState(QAbstractScrollArea* list);

    // Shows what `read` calls for: nothing for rows, `emptyText` for none, the failure with
    // `code` (its headline `failedHeadline`, by default "The list could not be loaded.").
    void Show(ListRead read, int code, const QString& emptyText, const QString& failedHeadline = {});
    void ShowRows();
    void ShowEmpty(const QString& text);
    void ShowFailed(int code, const QString& headline = {});

    ListRead Shown() const { return shown_; }
    QLabel* TextLabel() const { return textLabel_; }
    TLinkLabel* RetryLink() const { return retryLink_; }

    // The reason told for a failed read with `code`.
    static QString FailureReason(int code);

signals:
    void RetryClicked();

protected:
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void Cover();

    QPointer<QWidget> viewport_;
    QLabel* textLabel_;
    TLinkLabel* retryLink_;
    ListRead shown_ = ListRead::Rows;
    int failedCode_ = 0;
};
