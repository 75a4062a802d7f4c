#pragma once
#include <QLabel>

// One line of text another person or the service wrote (a conversation's name, a title) in a
// label that never takes its width from that text: the layout gives it its room, and a text
// that does not fit ends in an ellipsis. The text is plain and bounded (BoundedName); the tool
// tip stays the owner's.
class TElidedLabel : public QLabel {
public:
    explicit TElidedLabel(QWidget* parent = nullptr);

    void SetFullText(const QString& text);
    // The text as set, bounded; text() is what fits.
    const QString& FullText() const { return full_; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void Elide();

    QString full_;
};
