#pragma once
#include "shell/base/framebase.h"

#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class QCheckBox;
class QLabel;
class QLineEdit;
class QListView;
class TButtonLabel;
class TCardPickModel;
class TFolderListModel;
class TListState;
class Tfmpagebar;

// A card the user ticked: what a recipient line needs of it, kept by value so that it stays
// valid after its page is gone.
struct tagSelCardChoice {
    QString cardid;
    QString name;
};

// Picks cards of the user's collection: the folders at the left, at the right one page of the
// chosen folder's cards (or of a search) with tick boxes. Ticks are kept across pages,
// folders and searches until the user confirms; confirming is told to OnConfirmed.
class TfmSelCard : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr int kPageSize = 20;

    explicit TfmSelCard(QWidget* owner = nullptr);
    ~TfmSelCard() override;

    std::function<void()> OnConfirmed;

    // Folders, then the first page of all cards. Ticks made on the shown page since its load
    // are dropped; the cards chosen before stay chosen.
    void LoadFolders();
    void LoadCards(int page);
    // "cardid=name" lines in the order the cards were ticked; none when nothing is chosen.
    std::optional<QStringList> GetSelectedCards() const;
    bool HasChosenCards() const { return !chosen_.isEmpty(); }

    void OkClick();
    void SelectAllClick();
    // Toggles a row of the card list.
    void CardRowClick(const QModelIndex& index);
    void ShowFolderCards(int row);
    void SearchClick();
    void PageChanged(int page);

    QString FolderId() const { return foldid_; }
    QString SearchWords() const { return searchWords_; }

    QLineEdit* SearchEdit() const { return searchEdit_; }
    TImageButton* SearchButton() const { return searchButton_; }
    QCheckBox* SelectAllBox() const { return selectAllBox_; }
    TButtonLabel* OkButton() const { return okButton_; }
    QListView* FolderList() const { return folderList_; }
    QListView* CardList() const { return cardList_; }
    TFolderListModel* Folders() const { return folders_; }
    TCardPickModel* Cards() const { return cards_; }
    Tfmpagebar* PageBar() const { return pageBar_; }
    // Over the lists: folders or a page of cards that could not be read, with Retry.
    TListState* FolderState() const { return folderState_; }
    TListState* CardState() const { return cardState_; }

private:
    void SyncChosen();
    // The failure over `state`, then a new login when the session expired.
    void ShowFailure(TListState& state, int code);
    void ShowPages(int pageCount, int page);

    QString foldid_;
    QList<tagSelCardChoice> chosen_;
    QString searchWords_;

    QLineEdit* searchEdit_;
    TImageButton* searchButton_;
    QLabel* folderLabel_;
    QCheckBox* selectAllBox_;
    TButtonLabel* okButton_;
    QListView* folderList_;
    QListView* cardList_;
    TFolderListModel* folders_;
    TCardPickModel* cards_;
    Tfmpagebar* pageBar_;
    TListState* folderState_;
    TListState* cardState_;
    int failedPage_ = 1;
};
