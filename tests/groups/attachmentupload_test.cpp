// Uploading a resource's attachments to the stand-in's file store: the check texts against
// md5sum and xxd, files the service already holds, a resumed upload, and the failures that
// stop a publication.
#include "core/base/globals.h"
#include "core/text/relogin.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "groups/resources/addgroupres.h"
#include "groups/resources/attachmentupload.h"
#include "groups/resources/resourcekinds.h"
#include "shell/base/baseform.h"
#include "shell/waitbox/runoperation.h"
#include "shell/waitbox/showinfo.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/testsupport.h"
#include "tests/work/standinfixture.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLabel>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QTextEdit>

#include <gtest/gtest.h>

namespace {

// Bytes that differ from one position to the next, so a wrong offset shows.
QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7 + i / 251) & 0xff);
    return bytes;
}

QString Tool(const QString& program, const QStringList& args)
{
    const auto r = testsupport::Run(program, args);
    EXPECT_EQ(r.exitCode, 0) << program.toStdString() << ": " << r.err.toStdString();
    return QString::fromLatin1(r.out).trimmed();
}

QString Md5sum(const QString& path)
{
    return Tool("md5sum", {path}).section(' ', 0, 0);
}

// What xxd reads at one third and two thirds of a file whose size 3 does not divide.
QString Xxd(const QString& path, qint64 offset)
{
    return Tool("xxd", {"-s", QString::number(offset), "-l", "10", "-p", path}).toUpper();
}

// Records the text of each wait box as it shows.
class ShownBoxes : public QObject {
public:
    QStringList texts;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::Show)
            if (auto* box = qobject_cast<TfrmShowInfo*>(watched); box && !texts.contains(box->TextLabel()->text()))
                texts.append(box->TextLabel()->text());
        return false;
    }
};

class AttachmentUpload : public StandinFixture {
protected:
    QString MakeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    QStringList Messages() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            texts.append(q.text);
        return texts;
    }
    // The texts of the wait boxes shown while `run` ran, read as each box shows: a box that
    // shows late, under load, and closes at once is seen all the same.
    QStringList WaitTexts(const std::function<void()>& run)
    {
        ShownBoxes shown;
        qApp->installEventFilter(&shown);
        run();
        qApp->removeEventFilter(&shown);
        return shown.texts;
    }

    testsupport::ScriptedPrompter prompter;
    QTemporaryDir dir_;
    TBaseForm form_;
};

TEST_F(AttachmentUpload, SendsEachFileOnceWithItsCheckTexts)
{
    TESV_NEED_TOOL("md5sum");
    TESV_NEED_TOOL("xxd");
    const QString known = MakeFile("known.pdf", Pattern(7001, 1));
    const QString first = MakeFile(QStringLiteral("报告.docx"), Pattern(50000, 2));
    const QString second = MakeFile("b.bin", Pattern(300002, 3));
    // The service holds `known` already.
    const QString knownSum = Md5sum(known).toUpper();
    standin.Admin(
        "setdata",
        QJsonDocument(QJsonObject{
            {"key", "files"},
            {"value",
             QJsonObject{
                 {knownSum, QJsonObject{{"resid", "RKNOWN"}, {"filename", "known.pdf"}, {"owner", "10001"}}}}}}));

    const auto ids = UploadAttachments(form_, {first, known, second}, UploadCaption::FileName);
    ASSERT_TRUE(ids);
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    ASSERT_EQ(ids->size(), 3);
    EXPECT_EQ(ids->at(1), "RKNOWN");

    const QList<QJsonObject> announced = Bodies("uploadfile");
    ASSERT_EQ(announced.size(), 3);
    const QStringList paths = {first, known, second};
    for (int i = 0; i < 3; ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        const qint64 size = QFileInfo(paths[i]).size();
        ASSERT_NE(size % 3, 0);
        EXPECT_EQ(announced[i]["filename"].toString(), QFileInfo(paths[i]).fileName());
        EXPECT_EQ(announced[i]["checkstr"].toString(), Md5sum(paths[i]).toUpper());
        EXPECT_EQ(announced[i]["checkdata1"].toString(), Xxd(paths[i], size / 3));
        EXPECT_EQ(announced[i]["checkdata2"].toString(), Xxd(paths[i], size * 2 / 3));
    }
    // Only the two new files were sent, and the service holds each whole.
    const QJsonArray posts = Requests("uploadfile.qo");
    ASSERT_EQ(posts.size(), 2);
    EXPECT_EQ(posts[0]["query"]["resid"].toString(), ids->at(0));
    EXPECT_EQ(posts[0]["md5"].toString(), Md5sum(first));
    EXPECT_EQ(posts[1]["query"]["resid"].toString(), ids->at(2));
    EXPECT_EQ(posts[1]["md5"].toString(), Md5sum(second));
}

TEST_F(AttachmentUpload, ResumesFromTheServicesStartPosition)
{
    TESV_NEED_TOOL("md5sum");
    TESV_NEED_TOOL("curl");
    const QByteArray bytes = Pattern(20000, 4);
    const QString path = MakeFile("resume.bin", bytes);
    // The service holds the first 4096 bytes, sent by curl.
    const QString head = MakeFile("head.part", bytes.left(4096));
    const QString url = standin.BaseUrl() + "uploadfile.qo?resid=RRES&startpos=0";
    Tool("curl", {"-sS", "-f", "--data-binary", "@" + head, url});
    standin.Script("uploadfile", R"({"returnCode":0,"returnValue":{"resid":"RRES","startpos":4096}})");
    // The box shows only for a transfer slower than its delay; this one is, by enough for the
    // probe to read the box.
    standin.Admin("script",
                  QJsonDocument(QJsonObject{{"path", "uploadfile.qo"}, {"delay", (kWaitBoxDelayMs + 300) / 1000.0}}));
    ClearRequests();

    std::optional<QStringList> ids;
    const QStringList texts = WaitTexts([&] { ids = UploadAttachments(form_, {path}, UploadCaption::FullPath); });
    ASSERT_TRUE(ids);
    EXPECT_EQ(*ids, QStringList{"RRES"});
    const QJsonArray posts = Requests("uploadfile.qo");
    ASSERT_EQ(posts.size(), 1);
    EXPECT_EQ(posts[0]["query"]["startpos"].toString(), "4096");
    EXPECT_EQ(posts[0]["length"].toInt(), 20000 - 4096) << "only the rest travels";
    EXPECT_EQ(posts[0]["md5"].toString(), Md5sum(path));
    EXPECT_TRUE(texts.contains(LoadResText(904) + "\n" + path)) << texts.join('|').toStdString();
}

TEST_F(AttachmentUpload, FailuresStopThePublication)
{
    const QString good = MakeFile("good.txt", Pattern(3000, 5));
    const QString gone = dir_.filePath("gone.txt");
    struct Row {
        const char* name;
        std::function<void()> arrange;
        QStringList paths;
        QString message;
        int announcements;
    };
    const std::vector<Row> rows = {
        {"a missing file", [] {}, {gone, good}, LoadResText(610), 0},
        {"a refused announcement, with its cause",
         [this] { standin.Script("uploadfile", R"({"returnCode":-1})"); },
         {good},
         LoadResText(147) + "\n" + ErrorCodeText(-1),
         1},
        {"HTTP 500 on the bytes",
         [this] {
             standin.Admin("script", QJsonDocument(QJsonObject{{"path", "uploadfile.qo"}, {"status", 500}}));
         },
         {good},
         LoadResText(147),
         1},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(row.name);
        standin.Admin("setdata", QJsonDocument(QJsonObject{{"key", "files"}, {"value", QJsonObject()}}));
        ClearRequests();
        prompter.asked.clear();
        row.arrange();
        EXPECT_FALSE(UploadAttachments(form_, row.paths, UploadCaption::FileName));
        EXPECT_EQ(Messages(), QStringList{row.message});
        EXPECT_EQ(Bodies("uploadfile").size(), row.announcements);
    }

    // Through the compose window: nothing is published after a failed upload.
    tagEnumGroupParam group;
    group.groupid = "G1";
    TfmAddGroupRes window(nullptr, group, resourcekind::kShare, resourcekind::kOwnerGroup);
    window.show();
    window.TitleEdit()->setFocus();
    window.TitleEdit()->setText(QStringLiteral("标题"));
    window.BodyEdit()->setFocus();
    window.BodyEdit()->setPlainText(QStringLiteral("正文"));
    ASSERT_TRUE(window.AddAttachment(MakeFile("new.txt", Pattern(900, 7))));
    standin.Admin("script", QJsonDocument(QJsonObject{{"path", "uploadfile.qo"}, {"status", 500}}));
    prompter.asked.clear();
    window.PublishClick();
    EXPECT_EQ(Messages(), QStringList{LoadResText(147)});
    EXPECT_TRUE(Bodies("addresource").isEmpty());
    EXPECT_EQ(window.result(), 0);
}

TEST_F(AttachmentUpload, OnlyAnExpiredSessionAtTheAnnouncementBringsTheLoginPrompt)
{
    const QString file = MakeFile("f.txt", Pattern(1000, 8));
    int prompts = 0;
    SetReloginPrompt([&prompts](const ReloginRequest&) { ++prompts; });

    // An earlier call's -903 is not this upload's.
    LastMethodResult = -903;
    EXPECT_TRUE(UploadAttachments(form_, {file}, UploadCaption::FileName));
    EXPECT_EQ(prompts, 0);

    standin.Admin("expire");
    EXPECT_FALSE(UploadAttachments(form_, {MakeFile("g.txt", Pattern(1000, 9))}, UploadCaption::FileName));
    SetReloginPrompt({});
    EXPECT_EQ(prompts, 1);
    EXPECT_EQ(Messages(), QStringList{LoadResText(147) + "\n" + ErrorCodeText(-903)});
}

}  // namespace
