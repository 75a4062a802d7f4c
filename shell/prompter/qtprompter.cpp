#include "shell/prompter/qtprompter.h"

#include "shell/boxes/definfobox.h"
#include "shell/prompter/filefilter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QPointer>

int TQtPrompter::InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons)
{
    // On the heap: an owner closed while the box is up takes the box with it.
    QPointer<TfrmDefInfoBox> box = new TfrmDefInfoBox(owner);
    box->Setup(title, text, buttons);
    const int result = box->exec();
    delete box.data();
    return result;
}

QString TQtPrompter::OpenFileName(QWidget* owner, const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileName(owner, caption, QString(), QtFileFilter(filter));
}

QStringList TQtPrompter::OpenFileNames(QWidget* owner, const QString& caption, const QString& filter)
{
    return QFileDialog::getOpenFileNames(owner, caption, QString(), QtFileFilter(filter));
}

QString TQtPrompter::SaveFileName(QWidget* owner, const QString& caption, const QString& proposedName,
                                  const QString& filter)
{
    QString base = proposedName;
    base.replace(QLatin1Char('\\'), QLatin1Char('/'));
    // The window asks its own overwrite question, once.
    return QFileDialog::getSaveFileName(owner, caption, QFileInfo(base).fileName(), QtFileFilter(filter), nullptr,
                                        QFileDialog::DontConfirmOverwrite);
}

QString TQtPrompter::ExistingDirectory(QWidget* owner, const QString& caption)
{
    return QFileDialog::getExistingDirectory(owner, caption);
}

std::optional<QColor> TQtPrompter::Colour(QWidget* owner, const QColor& initial)
{
    const QColor c = QColorDialog::getColor(initial, owner);
    if (!c.isValid())
        return std::nullopt;
    return c;
}
