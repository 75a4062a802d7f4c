#pragma once
#include <QSplitter>

// The splitter between a client-card list and its detail pane: 5 pixels of the bar colour
// with a line at each edge.
class TPoolSplitter final : public QSplitter {
    Q_OBJECT
public:
    static constexpr int kWidth = 5;
    static constexpr QColor kFaceColour{240, 244, 246};
    static constexpr QColor kLineColour{199, 201, 202};

    explicit TPoolSplitter(QWidget* parent = nullptr);

protected:
    QSplitterHandle* createHandle() override;
};
