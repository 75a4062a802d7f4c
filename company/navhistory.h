#pragma once
#include <QString>
#include <QStringList>

// Where a browsing frame has been: the current node and the nodes behind and ahead of it, by
// id, for the back and forward arrows and a path strip. The nodes themselves stay with the
// frame, so a refreshed tree never leaves the history pointing at freed data.
class TNavHistory {
public:
    // Starts over at `root`: both stacks empty.
    void Reset(const QString& root);
    // Opens `node` below the current one: the forward stack is emptied, the current node goes
    // onto the back stack.
    void Enter(const QString& node);
    // False (and nothing changes) when there is nothing to go back or forward to.
    bool Back();
    bool Forward();
    // Returns to `node`, a node on the back stack: every node passed on the way (the current
    // one included) goes onto the forward stack. False when `node` is the current node or not
    // behind it.
    bool PopTo(const QString& node);

    QString Current() const { return current_; }
    // Oldest first; the last entry is the one Back() returns to, or Forward() goes to.
    const QStringList& BackStack() const { return back_; }
    const QStringList& ForwardStack() const { return forward_; }
    bool CanGoBack() const { return !back_.isEmpty(); }
    bool CanGoForward() const { return !forward_.isEmpty(); }

private:
    QString current_;
    QStringList back_;
    QStringList forward_;
};
