#pragma once
#include "core/seams/prompter.h"

#include <deque>
#include <vector>

namespace testsupport {

// A prompter that answers from a script and records every question. Installed for its
// lifetime. A question without a scripted answer is answered "cancel" (2 or empty) and
// recorded all the same, so a test can tell it was asked.
class ScriptedPrompter final : public IPrompter {
public:
    struct Question {
        QString kind;  // "info", "open", "opens", "save", "colour"
        QString title;
        QString text;  // the message, the proposed file name or the filter
        int buttons = -1;
        QString filter = {};                     // a save dialog's filter
        std::optional<TFileKind> fileKind = {};  // a file dialog's kind
    };

    ScriptedPrompter();
    ~ScriptedPrompter() override;
    ScriptedPrompter(const ScriptedPrompter&) = delete;
    ScriptedPrompter& operator=(const ScriptedPrompter&) = delete;

    std::deque<int> infoAnswers;
    std::deque<QString> fileAnswers;  // OpenFileName, SaveFileName
    std::deque<QStringList> filesAnswers;
    std::deque<std::optional<QColor>> colourAnswers;
    std::vector<Question> asked;

    int InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons) override;
    QString OpenFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter) override;
    QStringList OpenFileNames(QWidget* owner, TFileKind kind, const QString& caption, const QString& filter) override;
    QString SaveFileName(QWidget* owner, TFileKind kind, const QString& caption, const QString& proposedName,
                         const QString& filter) override;
    std::optional<QColor> Colour(QWidget* owner, const QColor& initial) override;

private:
    QString NextFile();
};

}  // namespace testsupport
