#pragma once
#include "shell/base/framebase.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"

#include <QColor>
#include <QList>

// A strip of text tabs built at run time. The current tab's caption takes the active text
// colour and a bar underlines it; each tab may name a page that comes to the front when the
// tab is chosen. Every change of the current tab is told to OnTabChanged (its index and
// label) and then to OnPageChanged (its index and page).
class TfmDefTabBtn final : public TfmBaseP {
    Q_OBJECT
public:
    explicit TfmDefTabBtn(QWidget* owner = nullptr);
    ~TfmDefTabBtn() override;

    std::function<void(int index, TLinkLabel* label)> OnTabChanged;
    std::function<void(int index, QWidget* page)> OnPageChanged;

    TLinkLabel* AddTab(const QString& caption, QWidget* page);
    // Makes the first tab current and reports it.
    void SelectTab();
    // As a click on the tab at `index`; nothing for an index outside the strip.
    void SelectTabByIndex(int index);
    // 0 as well when no tab has `label`.
    int IndexOfTab(const QObject* label) const;

    int TabCount() const { return int(tabs_.size()); }
    QWidget* TabPanel(int index) const;
    TLinkLabel* TabLabel(int index) const;
    TLinkLabel* CurrentTab() const { return current_; }
    QWidget* TabHolder() const { return tabHolder_; }
    QWidget* Underline() const { return underline_; }

    static constexpr QColor kActiveTextColor = kLinkOnGreyColour;
    static constexpr QColor kTextColor{62, 58, 57};

protected:
    void resizeEvent(QResizeEvent* e) override;

private:
    void TabClick(TLinkLabel* label);
    // Puts a new tab in the Tab chain after the tabs before it, where the strip stands.
    void PlaceInTabChain(TLinkLabel* label);
    void MarkTab(TLinkLabel* label, bool current);
    void ArrangeTabs();
    void BringPageToFront(TLinkLabel* label);
    void Report(TLinkLabel* label);

    QWidget* tabHolder_;
    QWidget* underline_;
    QList<QWidget*> tabs_;
    QWidget* firstPanel_ = nullptr;
    TLinkLabel* firstLabel_ = nullptr;
    TLinkLabel* current_ = nullptr;
};
