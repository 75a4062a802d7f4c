// The second wall: the program's rich text views read pictures, style sheets and pages only
// from the program's own resources and from what the program added to their documents.
#include "core/text/resourceguard.h"
#include "shell/richtext/guardedtext.h"
#include "shell/richtext/richediturl.h"
#include "tests/common/outsidetextcheck.h"

#include <QApplication>
#include <QClipboard>
#include <QImage>
#include <QMimeData>
#include <QTest>
#include <QTextBrowser>

#include <functional>

#include <gtest/gtest.h>

namespace {

using testsupport::OpenWatch;

const QString kOwnPicture = QStringLiteral(":/skin/IDB_BITMAP_DEFAULTMSGCOMPHOTO.png");

// Lays the text out and paints it as the view would on screen.
void Paint(QTextEdit& view)
{
    view.resize(300, 200);
    view.show();
    view.grab();
    QApplication::processEvents();
}

template <class View>
void ShowHtml(const QString& html)
{
    View view;
    view.setHtml(html);
    Paint(view);
}

struct Sink {
    const char* name;
    std::function<void(const QString& html)> render;
};

const Sink kSinks[] = {
    {"TextEdit", ShowHtml<TGuardedTextEdit>},
    {"TextBrowser", ShowHtml<TGuardedTextBrowser>},
    {"RichEditURL", ShowHtml<TRichEditURL>},
    {"PasteIntoAnInput",
     [](const QString& html) {
         auto* mime = new QMimeData;
         mime->setHtml(html);
         QApplication::clipboard()->setMimeData(mime);
         TGuardedTextEdit input;
         Paint(input);
         input.setFocus();
         QTest::keyClick(&input, Qt::Key_V, Qt::ControlModifier);
         input.grab();
         QApplication::clipboard()->clear();
     }},
    {"BrowserNavigation",
     [](const QString& html) {
         TGuardedTextBrowser browser;
         browser.setHtml(html);
         Paint(browser);
         // A link that names a page: a view that follows links would read it.
         const qsizetype at = html.indexOf(QLatin1String("'/"));
         if (at >= 0)
             browser.setSource(QUrl::fromLocalFile(html.mid(at + 1, html.indexOf(u'\'', at + 1) - at - 1)));
     }},
};

// Every way a text can name a picture, a style sheet or a page.
QStringList Sources(const QString& path)
{
    return {QStringLiteral("<img src='%1'>").arg(path), QStringLiteral("<img src='file://%1'>").arg(path),
            QStringLiteral("<table background='%1'><tr><td>x</td></tr></table>").arg(path),
            QStringLiteral("<p style=\"background-image: url('%1')\">x</p>").arg(path),
            QStringLiteral("<html><head><link rel='stylesheet' href='%1'></head><body>x</body></html>").arg(path)};
}

class ResourceGuard : public ::testing::TestWithParam<Sink> {};

TEST_P(ResourceGuard, NoPathOrFileAddressIsOpened)
{
    OpenWatch watch;
    for (const QString& html : Sources(watch.Path())) {
        GetParam().render(html);
        EXPECT_FALSE(watch.Opened()) << html.toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(EveryView, ResourceGuard, ::testing::ValuesIn(kSinks),
                         [](const ::testing::TestParamInfo<Sink>& info) { return std::string(info.param.name); });

TEST(ResourceGuardWithout, AViewReadsThePathItself)
{
    // What the guard is for: a view without it reads whatever path its text names.
    OpenWatch watch;
    ShowHtml<QTextBrowser>(QStringLiteral("<img src='%1'>").arg(watch.Path()));
    EXPECT_TRUE(watch.Opened());
}

TEST(ResourceGuardOwn, OwnResourcesAndAddedPicturesStillShow)
{
    const QSize own = QImage(kOwnPicture).size();
    ASSERT_FALSE(own.isEmpty());
    TGuardedTextBrowser view;
    view.document()->setDocumentMargin(0);
    view.setHtml(QStringLiteral("<img src='%1'>").arg(kOwnPicture));
    Paint(view);
    EXPECT_GE(view.document()->size().height(), own.height());

    // A chat picture: the program read the file and put it into the document by its address.
    const QUrl added = QUrl::fromLocalFile(QStringLiteral("/nonexistent/received.png"));
    QImage picture(7, 90, QImage::Format_RGB32);
    picture.fill(Qt::red);
    view.document()->addResource(QTextDocument::ImageResource, added, picture);
    view.setHtml(QStringLiteral("<img src='%1'>").arg(added.toString()));
    Paint(view);
    EXPECT_GE(view.document()->size().height(), 90);

    EXPECT_TRUE(IsOwnTextResource(QUrl(QStringLiteral("qrc:/skin/a.png"))));
    EXPECT_FALSE(IsOwnTextResource(QUrl(QStringLiteral("file:///etc/passwd"))));
    EXPECT_FALSE(IsOwnTextResource(QUrl(QStringLiteral("/etc/passwd"))));
    EXPECT_FALSE(IsOwnTextResource(QUrl(QStringLiteral("https://example.com/a.png"))));
    EXPECT_FALSE(IsOwnTextResource(QUrl(QStringLiteral("data:image/png;base64,AAAA"))));
}

}  // namespace
