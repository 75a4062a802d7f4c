/*
 * Provides the prompter in force until another is installed, and again after a null one: it shows
 * no window and returns fixed answers at once, so code that asks never blocks on it.
 */
#include "core/seams/prompter.h"

#include <atomic>

namespace {
class CancellingPrompter final : public IPrompter {
public:
    int InfoBox(QWidget*, const QString&, const QString&, int) override { return 2; }
    QString OpenFileName(QWidget*, TFileKind, const QString&, const QString&) override { return {}; }
    QStringList OpenFileNames(QWidget*, TFileKind, const QString&, const QString&) override { return {}; }
    QString SaveFileName(QWidget*, TFileKind, const QString&, const QString&, const QString&) override { return {}; }
    // No value, rather than the colour passed in, lets a caller tell this answer from a choice.
    std::optional<QColor> Colour(QWidget*, const QColor&) override { return std::nullopt; }
};

CancellingPrompter g_cancelling;
std::atomic<IPrompter*> g_prompter{&g_cancelling};
}  // namespace

IPrompter& Prompter()
{
    return *g_prompter.load();
}

void SetPrompter(IPrompter* p)
{
    g_prompter.store(p ? p : &g_cancelling);
}
