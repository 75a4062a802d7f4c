#pragma once
#include "shell/base/framebase.h"

#include <QString>

#include <vector>

class QScrollArea;
class TButtonLabel;
class TfmCard;

// What the card making and update pages share: a tool bar of flat buttons over the card
// designer in a scroll box, and the three buttons that behave alike on both (a new card,
// opening a card file, saving the card to one). The pages reach the card only through the
// designer's host calls, and always zoom 1.2 after replacing it.
class TfmCardPage : public TfmBaseP {
    Q_OBJECT
public:
    static constexpr double kZoom = 1.2;
    // Below this scroll box height the designer keeps it and the box scrolls.
    static constexpr int kDesignerMinHeight = 560;
    static constexpr int kToolBarHeight = 40;

    explicit TfmCardPage(QWidget* owner = nullptr);
    ~TfmCardPage() override;

    TfmCard* Designer() const { return designer_; }
    QScrollArea* ScrollBox() const { return scrollBox_; }
    const std::vector<TButtonLabel*>& ToolButtons() const { return buttons_; }

    // 新建: asks before dropping a card that holds anything.
    void NewClick();
    // True when the card is empty, or the user agreed to let it go when asked `questionId`.
    bool MayDropCard(int questionId);
    // 打开: a card file replaces the card without a question.
    void OpenClick();
    // 另存为: a valid card into a card file, asking before replacing one.
    void SaveAsClick();
    // Replaces the card by the card file at `path`; false (and the message shown) when it is
    // not a readable card file or too large to read. Parts of the card that do not show (its
    // pictures beyond what a card can show, sides or items beyond what it holds) are told in a
    // message; the rest of the card shows.
    bool LoadCardFile(const QString& path);

    void FrameResize();
    void ScrollBoxResize();

protected:
    // A tool-bar button after the last one, `leftMargin` pixels from it.
    TButtonLabel* AddToolButton(int leftMargin);
    // Sets the captions, sizes the buttons to them and places them from the left.
    void SetToolCaptions(const std::vector<int>& textIds);
    void SetDialogTitles(const QString& openTitle, const QString& saveTitle);

    // The designer's check code (0: valid, then `xml` holds the card).
    int CheckCard(QString* xml = nullptr);
    void StartNewCard();
    void ReplaceCard(const QString& xml);
    // The page's message box; its answer.
    int Box(const QString& text, int buttons = 0, const QString& caption = QString());

    void resizeEvent(QResizeEvent* e) override;
    bool eventFilter(QObject* watched, QEvent* e) override;

private:
    void PlaceToolButtons();

    QWidget* toolBar_;
    QScrollArea* scrollBox_;
    TfmCard* designer_;
    std::vector<TButtonLabel*> buttons_;
    std::vector<int> margins_;
    QString openTitle_;
    QString saveTitle_;
};
