#pragma once
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <vector>

class QWidget;

// Area frames freed while code of theirs may still wait in a nested event loop: a forced log-off
// arrives while a box the frame opened is running, and the frame's code goes on when the box
// returns. Such frames are hidden and kept until every loop nested above the owner's own has
// returned; frames freed from the owner's own loop go at once.
class TRetiredFrames : public QObject {
public:
    // The event loop level the owner lives in is the one current now.
    explicit TRetiredFrames(QObject* parent);

    void Retire(QWidget* frame);
    int Kept() const;

private:
    void Reap();
    int LoopLevel() const;

    int homeLevel_;
    std::vector<QPointer<QWidget>> kept_;
    QTimer timer_;
};
