#pragma once
#include "company/clientpool/samecards.h"
#include "shell/base/framebase.h"

#include <array>
#include <functional>

class QAction;
class QLabel;
class QMenu;
class QStackedWidget;
class TButtonLabel;
class TImageButton;
class TfmPubcard;
class Tfmcompubcard;

// The company's client-card pool: an upload button, a filter menu that switches between all
// cards, the cards by client folder and the user's own uploads, and a refresh button. Each
// view loads when first shown; only an upload makes them load again by themselves.
class TfmComPubClient final : public TfmBaseP {
    Q_OBJECT
public:
    enum View : int { kByClient = 0, kAllCards = 1, kMyUploads = 2 };

    explicit TfmComPubClient(QWidget* owner = nullptr);
    ~TfmComPubClient() override;

    // Called once by the company page: shows and loads all cards.
    void SetCompany(const QString& companyId, const QString& departId);

    void SwitchView(int view);
    void FilterClick();
    void PrepareViewMenu();
    // Loads the current view again from its first page (or the top folder).
    void RefreshClick();
    // "上传", enabled while an upload is registered: runs it and, when cards went up, reloads.
    void UploadClick();
    // After an upload: every view is stale; the current one reloads now.
    void ReloadAfterUpload();

    // Sends the cards into the pool (into `folderId` unless it is empty) behind the wait box and
    // gives the pool's cards found to be the same. A failure is reported here; `code` gets the
    // service's code (kResultRequestFailed when no answer came).
    TSameCardPairs UploadCards(const QString& companyId, const QString& departId, const QString& folderId,
                               const QStringList& cardIds, int& code);
    // What a batch of merges left for the upload to do next.
    struct TMergeOutcome {
        TSameCardPairs again;  // refused for a known cause, or not sent: offered again, choices kept
        bool reread = false;   // the views were read again after the merges (an answer was cut)
    };
    // Merges each pair as its choice says, in one operation behind one wait box with progress,
    // whose Cancel stops before the next merge. Whatever did not merge is told once at the end,
    // with its causes; a merge whose answer was cut may have been done, so the views are read
    // again before that is told, and it is not offered again. An expired session asks for the
    // login once.
    TMergeOutcome MergeCards(const TSameCardPairs& pairs);

    int View() const { return view_; }
    bool Loaded(int view) const { return view >= 0 && view < 3 && loaded_[size_t(view)]; }
    QString CompanyId() const { return companyId_; }
    QString DepartId() const { return departId_; }
    TButtonLabel* UploadButton() const { return uploadButton_; }
    TImageButton* RefreshButton() const { return refreshButton_; }
    QMenu* ViewMenu() const { return viewMenu_; }
    QAction* MenuItem(int view) const { return items_[size_t(view)]; }
    QStackedWidget* Views() const { return views_; }
    Tfmcompubcard* AllCards() const { return allCards_; }
    Tfmcompubcard* MyCards() const { return myCards_; }
    TfmPubcard* ByClient() const { return byClient_; }

private:
    void LoadView(int view);

    int view_ = kAllCards;
    std::array<bool, 3> loaded_{};
    QString companyId_;
    QString departId_;
    TButtonLabel* uploadButton_;
    TImageButton* filterButton_;
    TImageButton* refreshButton_;
    QMenu* viewMenu_;
    std::array<QAction*, 3> items_{};
    QStackedWidget* views_;
    TfmPubcard* byClient_;
    Tfmcompubcard* allCards_;
    Tfmcompubcard* myCards_;
};

// The upload of cards into the pool, provided by the upload dialogs: true when cards went up.
using TClientCardUpload = std::function<bool(TfmComPubClient& pool)>;
// Main thread only; an empty function removes it.
void RegisterClientCardUpload(TClientCardUpload upload);

// Makes TfmComPubClient the frame of the company page's client-pool rows.
void RegisterClientPoolFrame();
