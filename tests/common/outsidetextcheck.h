#pragma once
// Checks that text another person, the service or a page wrote is shown literally: markup as
// characters, and no picture it names is read. A watched file stands for the picture: the
// test sees through inotify whether anything opened it.
#include <QAbstractItemModel>
#include <QAbstractItemView>
#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

#include <sys/inotify.h>
#include <unistd.h>

#include <array>

namespace testsupport {

class OpenWatch {
public:
    OpenWatch()
    {
        path_ = dir_.filePath(QStringLiteral("watched.png"));
        QFile file(path_);
        if (file.open(QIODevice::WriteOnly))
            file.write("not a picture");
        file.close();
        fd_ = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
        inotify_add_watch(fd_, QFile::encodeName(path_).constData(), IN_OPEN | IN_ACCESS);
    }
    ~OpenWatch() { ::close(fd_); }
    OpenWatch(const OpenWatch&) = delete;
    OpenWatch& operator=(const OpenWatch&) = delete;

    const QString& Path() const { return path_; }

    // True when the file was opened or read since the last call.
    bool Opened()
    {
        bool seen = false;
        std::array<char, 4096> events{};
        while (::read(fd_, events.data(), events.size()) > 0)
            seen = true;
        return seen;
    }

private:
    QTemporaryDir dir_;
    QString path_;
    int fd_ = -1;
};

// Markup that must show as it stands, with a picture at the watched file.
inline const QString& HostileMarkup()
{
    static const QString markup = QStringLiteral("<b>x</b>");
    return markup;
}
inline QString HostileText(const OpenWatch& watch)
{
    return HostileMarkup() + QStringLiteral("<img src='%1'>").arg(watch.Path());
}

// What a tool tip shows: Qt renders it as rich text when it looks like markup. Rendering it
// here reads its pictures as the tool tip would.
inline QString ShownToolTip(const QString& tip)
{
    if (!Qt::mightBeRichText(tip))
        return tip;
    QTextDocument document;
    document.setHtml(tip);
    document.size();
    return document.toPlainText();
}

// Whether a text carries the hostile markup, raw or escaped.
inline bool CarriesHostile(const QString& text)
{
    return text.contains(QStringLiteral("x</b>")) || text.contains(QStringLiteral("x&lt;/b&gt;"));
}

// The tool tips of `parent`'s rows and their children that carry the hostile text; each must
// show its markup literally.
inline int CheckModelToolTips(const QAbstractItemModel& model, const QString& place, const QModelIndex& parent = {})
{
    int carriers = 0;
    for (int row = 0; row < model.rowCount(parent); ++row) {
        for (int column = 0; column < model.columnCount(parent); ++column) {
            const QModelIndex index = model.index(row, column, parent);
            const QString tip = model.data(index, Qt::ToolTipRole).toString();
            if (CarriesHostile(tip)) {
                ++carriers;
                EXPECT_TRUE(ShownToolTip(tip).contains(HostileMarkup()))
                    << place.toStdString() << ": row " << row << ", column " << column;
            }
            if (column == 0)
                carriers += CheckModelToolTips(model, place, index);
        }
    }
    return carriers;
}

inline void ExpectToolTipsLiteral(const QAbstractItemModel& model, const QString& place)
{
    EXPECT_GT(CheckModelToolTips(model, place), 0) << place.toStdString() << ": the hostile text is shown nowhere";
}

// Every label, tool tip and list row under `root` that carries the hostile text shows its markup
// literally; at least one does, so the place was reached. `root` is shown and painted first.
inline void ExpectShownLiterally(QWidget* root, const QString& place)
{
    root->show();
    root->grab();
    QApplication::processEvents();
    int carriers = 0;
    QList<QWidget*> widgets = root->findChildren<QWidget*>();
    widgets.prepend(root);
    for (QWidget* w : widgets) {
        if (auto* label = qobject_cast<QLabel*>(w); label && CarriesHostile(label->text())) {
            ++carriers;
            const bool rich = label->textFormat() == Qt::RichText
                || (label->textFormat() == Qt::AutoText && Qt::mightBeRichText(label->text()));
            EXPECT_FALSE(rich) << place.toStdString() << ": label " << w->objectName().toStdString();
        }
        if (CarriesHostile(w->toolTip())) {
            ++carriers;
            EXPECT_TRUE(ShownToolTip(w->toolTip()).contains(HostileMarkup()))
                << place.toStdString() << ": tool tip of " << w->objectName().toStdString();
        }
        if (auto* view = qobject_cast<QAbstractItemView*>(w); view && view->model())
            carriers += CheckModelToolTips(*view->model(), place);
    }
    EXPECT_GT(carriers, 0) << place.toStdString() << ": the hostile text is shown nowhere";
}

}  // namespace testsupport
