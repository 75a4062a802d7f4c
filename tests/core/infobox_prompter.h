/*
 * Answers the calls of IPrompter without a dialog: an instance installs itself on construction,
 * keeps the message boxes it is given and clears the prompter on destruction.
 */
#pragma once
#include "core/seams/prompter.h"

#include <QList>

// Records every message box and answers with a fixed button.
class RecordingPrompter final : public IPrompter {
public:
    struct Box {
        QWidget* owner;
        QString title;
        QString text;
        int buttons;
    };

    // The destructor sets nullptr and not the prompter that was there before, so two instances
    // must not overlap in time.
    explicit RecordingPrompter(int answer = 1) : answer_(answer) { SetPrompter(this); }
    ~RecordingPrompter() override { SetPrompter(nullptr); }

    int InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons) override
    {
        boxes.append({owner, title, text, buttons});
        return answer_;
    }
    // The pickers return empty results at once and leave no entry in boxes.
    QString OpenFileName(QWidget*, TFileKind, const QString&, const QString&) override { return {}; }
    QStringList OpenFileNames(QWidget*, TFileKind, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, TFileKind, const QString&, const QString&, const QString&) override { return {}; }
    std::optional<QColor> Colour(QWidget*, const QColor&) override { return std::nullopt; }

    QList<Box> boxes;

private:
    int answer_;
};
