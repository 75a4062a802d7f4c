// Files the user downloads into a folder he chose are his documents, as files saved from chat
// are: a group resource saved from its pane or from its details dialog and a company
// document's attachment all get the modes his umask gives, not the program's private 0600.
#include "core/text/restext.h"
#include "groups/resources/resourcedetail.h"
#include "groups/resources/resourcetile.h"
#include "groups/resources/showgroupsainfo.h"
#include "shell/controls/linklabel.h"
#include "tests/common/filemodes.h"
#include "tests/common/testsupport.h"
#include "tests/company/comdocdetailsfixture.h"
#include "work/facades/transfer.h"

#include <QBuffer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

using testsupport::ModeOf;
using testsupport::ScopedUmask;

// Puts one group resource and one company document on the service and offers three ways to save
// them to a path. Each way returns only when its file can be read, so the test can check it at
// once.
class UserDocumentModes : public ComdocDetailsFixture {
protected:
    void SetUp() override
    {
        ComdocDetailsFixture::SetUp();
        QBuffer resource;
        // A `QBuffer` takes new data only while it is closed, so the bytes are set before it is
        // opened.
        resource.setData("group resource bytes");
        resource.open(QIODevice::ReadOnly);
        // The ids RES and DOCFILE given to the uploads are the ones the attachments below name; a
        // change here has to be made there as well.
        ASSERT_EQ(CtrlUploadResPiece("RES", "0", &resource, 2, nullptr), 200);
        QBuffer document;
        document.setData("company document bytes");
        document.open(QIODevice::ReadOnly);
        ASSERT_EQ(CtrlUploadDocFilePiece("DOCFILE", "0", &document, nullptr), 200);
    }

    void SaveFromResourcePane(const QString& target)
    {
        auto detail = std::make_unique<tagGroupGetResourceInfoParam>();
        detail->title = QStringLiteral("季度报告");
        detail->attachfiles = QList<tagGroupFileInfoParam>{{"RES", QStringLiteral("资料.bin")}};
        TfrmShowGroupSAInfo pane;
        pane.SetDetail(std::move(detail));
        pane.show();
        // The answer is queued before the double click, because the question for the file name
        // comes up while the click is handled.
        prompter.fileAnswers.push_back(target);
        QTest::mouseDClick(pane.TileAt(0)->NameLabel(), Qt::LeftButton);
        // The download goes on after the click, so the pane has to stay alive until it reports the
        // file as done; the wait gives up after 30 seconds.
        EXPECT_TRUE(QTest::qWaitFor([&] { return pane.StateOf(0) == TfrmShowGroupSAInfo::DownState::kDone; }, 30000));
    }

    void SaveFromResourceDetails(const QString& target)
    {
        tagGroupGetResourceInfoParam detail;
        detail.title = QStringLiteral("年终总结");
        detail.attachfiles = QList<tagGroupFileInfoParam>{{"RES", QStringLiteral("资料.bin")}};
        TfrmResourceDetail dialog(nullptr, detail);
        dialog.show();
        QTreeWidgetItem* row = dialog.AttachmentList()->topLevelItem(0);
        // The row is made both current and selected, since the download works on the selected
        // attachment.
        dialog.AttachmentList()->setCurrentItem(row);
        row->setSelected(true);
        prompter.fileAnswers.push_back(target);
        // No wait follows: this way relies on the file being complete when the call returns.
        dialog.DownloadSelectedAttachment();
    }

    void SaveCompanyDocument(const QString& target)
    {
        auto frame = Frame();
        auto doc = Doc("DOC1", 0, 1);
        tagChatAttachment attachment;
        attachment.filename = QStringLiteral("合同.pdf");
        attachment.resid = QStringLiteral("DOCFILE");
        doc->attachfiles = {attachment};
        frame->ShowDoc(doc);
        prompter.fileAnswers.push_back(target);
        // The prompter's list grows over the whole test, so the notice is recognised by the count
        // rising above its value before the click.
        const auto asked = prompter.asked.size();
        QTest::mouseClick(frame->AttachmentLinks()[0], Qt::LeftButton);
        // The click's save runs after it and ends with its notice.
        EXPECT_TRUE(QTest::qWaitFor([&] { return prompter.asked.size() > asked; }, 10000));
    }
};

TEST_F(UserDocumentModes, EveryWayToSaveFollowsTheUmask)
{
    const struct {
        const char* way;
        std::function<void(const QString&)> save;
        QByteArray bytes;
    } ways[] = {
        {"resource pane", [this](const QString& t) { SaveFromResourcePane(t); }, "group resource bytes"},
        {"resource details", [this](const QString& t) { SaveFromResourceDetails(t); }, "group resource bytes"},
        {"company document", [this](const QString& t) { SaveCompanyDocument(t); }, "company document bytes"},
    };
    // A new document starts from 0666 less the umask: 022 gives 0644 and 077 gives 0600. Only the
    // first pair tells a document from a private file, as the second gives 0600 either way.
    const struct {
        mode_t mask;
        unsigned mode;
    } masks[] = {{022, 0644}, {077, 0600}};
    QTemporaryDir dir;
    for (const auto& m : masks) {
        // Set before the saves of this round, because a umask acts only at the moment a file is
        // created.
        const ScopedUmask mask(m.mask);
        for (const auto& w : ways) {
            SCOPED_TRACE(testing::Message() << w.way << ", umask " << std::oct << m.mask);
            // Each way and mask gets its own file, such as "resource pane-22" with the mask in
            // octal. A name used twice would be written over and could keep the mode of the
            // earlier round.
            const QString target = dir.filePath(QStringLiteral("%1-%2").arg(w.way).arg(m.mask, 0, 8));
            w.save(target);
            // The content is checked as well, so a mode read from an empty or partial file does
            // not pass.
            EXPECT_EQ(testsupport::ReadFile(target), w.bytes);
            EXPECT_EQ(ModeOf(target), m.mode);
        }
    }
}

}  // namespace
