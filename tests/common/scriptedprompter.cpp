/*
 * Answers dialogs from queues the test fills beforehand. Each dialog call records its question
 * first and then takes the front entry of the queue for its kind, so answers must be queued in the
 * order the questions come. It is the installed prompter from construction to destruction.
 */
#include "tests/common/scriptedprompter.h"

namespace testsupport {

ScriptedPrompter::ScriptedPrompter()
{
    SetPrompter(this);
}

ScriptedPrompter::~ScriptedPrompter()
{
    SetPrompter(nullptr);
}

// Open and save dialogs draw on this one queue, so their answers are used up in call order across
// both.
QString ScriptedPrompter::NextFile()
{
    if (fileAnswers.empty())
        return {};
    QString f = fileAnswers.front();
    fileAnswers.pop_front();
    return f;
}

int ScriptedPrompter::InfoBox(QWidget*, const QString& title, const QString& text, int buttons)
{
    asked.push_back({QStringLiteral("info"), title, text, buttons});
    if (infoAnswers.empty())
        return 2;
    const int a = infoAnswers.front();
    infoAnswers.pop_front();
    return a;
}

QString ScriptedPrompter::OpenFileName(QWidget*, TFileKind kind, const QString& caption, const QString& filter)
{
    asked.push_back({QStringLiteral("open"), caption, filter, -1, {}, kind});
    return NextFile();
}

QStringList ScriptedPrompter::OpenFileNames(QWidget*, TFileKind kind, const QString& caption, const QString& filter)
{
    asked.push_back({QStringLiteral("opens"), caption, filter, -1, {}, kind});
    if (filesAnswers.empty())
        return {};
    QStringList f = filesAnswers.front();
    filesAnswers.pop_front();
    return f;
}

QString ScriptedPrompter::SaveFileName(QWidget*, TFileKind kind, const QString& caption, const QString& proposedName,
                                       const QString& filter)
{
    // `text` holds the proposed name here, so the filter goes into its own field.
    asked.push_back({QStringLiteral("save"), caption, proposedName, -1, filter, kind});
    return NextFile();
}

std::optional<QColor> ScriptedPrompter::Colour(QWidget*, const QColor& initial)
{
    asked.push_back({QStringLiteral("colour"), QString(), initial.name()});
    // An empty queue and a scripted nullopt both read as cancel, but only the second uses up an
    // entry.
    if (colourAnswers.empty())
        return std::nullopt;
    auto c = colourAnswers.front();
    colourAnswers.pop_front();
    return c;
}

}  // namespace testsupport
