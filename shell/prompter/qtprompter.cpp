#include "shell/prompter/qtprompter.h"

#include "shell/prompter/filefilter.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QMessageBox>
#include <QPushButton>

int TQtPrompter::InfoBox(QWidget* owner, const QString& title, const QString& text, int buttons)
{
    QMessageBox box(owner);
    box.setWindowTitle(title);
    box.setText(text);
    QPushButton* first = nullptr;
    QPushButton* second = nullptr;
    switch (buttons) {
    case 0:
        first = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        break;
    case 2:
        first = box.addButton(QStringLiteral("是"), QMessageBox::YesRole);
        second = box.addButton(QStringLiteral("否"), QMessageBox::NoRole);
        break;
    default:
        first = box.addButton(QStringLiteral("确定"), QMessageBox::AcceptRole);
        second = box.addButton(QStringLiteral("取消"), QMessageBox::RejectRole);
        break;
    }
    box.setDefaultButton(first);
    if (second)
        box.setEscapeButton(second);
    box.exec();
    // A one-button box takes Escape as its button; with two, Escape is the second.
    return box.clickedButton() == first ? 1 : 2;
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
    return QFileDialog::getSaveFileName(owner, caption, QFileInfo(base).fileName(), QtFileFilter(filter));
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
