#pragma once
#include <QSplitter>

// The list and the card pane of a member view side by side: a 5-pixel handle drawn as two
// thin lines, the pane hidden until a card is shown and then given its preferred width.
class TPaneSplitter final : public QSplitter {
    Q_OBJECT
public:
    // `list` left, `pane` right; neither may become narrower than 200 pixels.
    TPaneSplitter(QWidget* list, QWidget* pane, int paneWidth, QWidget* parent = nullptr);

    // Showing a hidden pane gives it its preferred width again (as far as the list keeps 200).
    void ShowPane(bool show);
    bool PaneShown() const;
    QWidget* Pane() const { return widget(1); }

protected:
    QSplitterHandle* createHandle() override;

private:
    int paneWidth_;
};
