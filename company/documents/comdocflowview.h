#pragma once
#include "company/documents/comdocrules.h"

#include <QImage>
#include <QWidget>

#include <vector>

// The approval record of a document: one painted entry of 52 px per step, newest first, each
// with its timeline picture, a line down to the next, its text (cut to the width, whole in
// the tooltip) and its time.
class TComdocFlowView final : public QWidget {
    Q_OBJECT
public:
    static constexpr int kEntryHeight = 52;
    static constexpr int kTextLeft = 30;

    explicit TComdocFlowView(QWidget* parent = nullptr);

    void SetSteps(const QList<tagEnumcompanydocflowResults>& steps);
    const std::vector<ComdocFlowLook>& Entries() const { return entries_; }
    // The text an entry shows at the present width.
    QString ShownText(int entry) const;
    // Where an entry's text and time are painted.
    QRect TextRect(int entry) const;
    QRect TimeRect(int entry) const;

protected:
    void paintEvent(QPaintEvent* e) override;
    bool event(QEvent* e) override;

private:
    QFont TimeFont() const;
    const QImage& Picture(const QString& name);

    std::vector<ComdocFlowLook> entries_;
    QImage firstPicture_;
    QImage otherPicture_;
};
