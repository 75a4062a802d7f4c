#pragma once
#include "company/clientpool/folderbrowser.h"

class Tfmcompubcard;

// The client pool by client: the folder tree one level at a time, a folder of sub-folders as
// a folder list with the number of cards of each, a folder of cards only as a card list.
class TfmPubcard final : public TClientFolderBrowser {
    Q_OBJECT
public:
    explicit TfmPubcard(QWidget* owner = nullptr);
    ~TfmPubcard() override;

    // Both also set the inner card list's id.
    void SetCompanyId(const QString& companyId);
    void SetDepartId(const QString& departId);

    void ListClick(const QPoint& pos) override;
    void ListDblClick(const QPoint& pos) override;

    Tfmcompubcard* CardList() const { return cardList_; }
    // Whether the card list is in front of the folder list.
    bool ShowsCards() const;

protected:
    void ShowNode(TClientNode& node) override;
    void ClearViews() override;

private:
    Tfmcompubcard* cardList_;
};
