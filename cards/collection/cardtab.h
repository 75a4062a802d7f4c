#pragma once
#include "records/cardrecords.h"
#include "shell/base/framebase.h"

#include <memory>

class TfmDefTabBtn;
class TfmRemark;
class TfmViewCardDetail;

// The right half of the collection page: the tabs "名片" (the card) and "备注" (its remarks).
// It keeps the card id and a share of the entry's remark list, never the row itself. The
// remarks page is made when its tab is first chosen (or asked for), so the page that answers
// the area's first click builds only what it shows.
class TfmcardTab final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmcardTab(QWidget* owner = nullptr);
    ~TfmcardTab() override;

    // Shows the entry's card (picture cards converted for the view; the entry keeps its data)
    // and its remarks. The chosen tab stays.
    void ShowCard(const tagBrowcard_oParam& entry, const QString& cardId);
    // Shows no card and no remarks: the list holds no row to show.
    void ClearCard();

    QString CardId() const { return cardId_; }
    // The card XML handed to the view; empty when it was cleared.
    QString ShownXml() const { return shownXml_; }
    int TabIndex() const { return tabIndex_; }
    TfmDefTabBtn* TabStrip() const { return tabStrip_; }
    TfmRemark* Remark();
    TfmViewCardDetail* CardView() const { return cardView_; }

signals:
    // The remarks page read the remarks of `cardId` again itself (its Retry): the entry keeps them.
    void RemarksRead(const QString& cardId, const std::shared_ptr<QList<tagViewCardRemarknewParam>>& remarks);

private:
    void ShowRemarksOnPage();

    QString cardId_;
    QString shownXml_;
    // The remarks of the card shown, for a remarks page made later.
    std::shared_ptr<QList<tagViewCardRemarknewParam>> remarks_;
    QString remarksCardId_;
    int remarksCode_ = 0;
    bool remarksShown_ = false;
    int tabIndex_ = 0;
    TfmDefTabBtn* tabStrip_;
    QWidget* remarkPage_;
    TfmRemark* remark_ = nullptr;
    TfmViewCardDetail* cardView_;
};
