#pragma once
#include "shell/base/framebase.h"

#include <QImage>
#include <QList>

#include <functional>
#include <memory>
#include <optional>

class QAbstractItemModel;
class QHBoxLayout;
class TImageButton;
class QListView;
class TfmViewCardDetail;
struct tagDownCardNewParam;

// What the exchange pages have in common: a list at the left, the chosen row's card in a viewer
// beside it between arrows that step through the rows, and operations on the chosen card that
// run behind the wait box.
class TfmCardListPage : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr double kZoom = 1.2;

    ~TfmCardListPage() override;

    void ShowNextRow();
    void ShowPreviousRow();
    int SelectedRow() const;

    QListView* RowList() const { return rowList_; }
    TfmViewCardDetail* CardView() const { return cardView_; }
    TImageButton* PreviousButton() const { return previousButton_; }
    TImageButton* NextButton() const { return nextButton_; }

protected:
    explicit TfmCardListPage(QWidget* owner);

    // The list over `model`, its rows painted with `symbols` (the model's picture role picks
    // one); a row the user chooses goes to RowChosen.
    QListView* MakeList(QWidget* parent, QAbstractItemModel* model, QList<QImage> symbols, int rowHeight, int textLeft);
    // The viewer between the previous and the next arrow.
    QHBoxLayout* MakeViewerRow(QWidget* parent);
    // The first steps for a chosen row: its arrows shown and the viewer emptied; false when
    // `row` is not a row of the list.
    bool StartRow(int row);
    // Chooses the first row, when there is one.
    void ChooseFirstRow();
    void HideArrows();

    virtual void RowChosen(int row) = 0;
    virtual QString CardIdOfRow(int row) const = 0;
    // Loads the list again, after an operation the service took.
    virtual void Reload() = 0;

    // The card's record from the service behind the wait box, a failure shown; null when it
    // did not come.
    std::unique_ptr<tagDownCardNewParam> DownloadCard(const QString& cardId);
    // Draws the card's XML (a picture card's converted first) in the viewer; the XML drawn.
    QString ShowCard(const QString& cardId, const QString& xml, int cardType);
    // An exchange operation's thread behind the wait box, which waits as `limit` says; true when
    // the thread ended. `code` receives the operation's code.
    bool RunExchange(const std::shared_ptr<TThreadBase>& thread, int text, int& code,
                     WaitLimit limit = WaitLimit::TimesOut);
    // The chosen row's card id; nothing when no row is chosen.
    std::optional<QString> ChosenCardId() const;
    // Runs `thread` while `setEnabled(false)` holds its buttons: a failure is shown and the
    // buttons come back; when the service took it (`accepted`, the operation's success flag,
    // read once the thread ended) the done box shows and the list is loaded again. True when
    // taken.
    bool Submit(const std::shared_ptr<TThreadBase>& thread, const int& accepted,
                const std::function<void(bool)>& setEnabled);
    // The box of an operation's code, then a new login when the session expired.
    void ShowFailure(int code);

    // A left-button release inside an enabled label: the click of a picture or text button.

private:
    QListView* rowList_ = nullptr;
    TfmViewCardDetail* cardView_ = nullptr;
    TImageButton* previousButton_ = nullptr;
    TImageButton* nextButton_ = nullptr;
};
