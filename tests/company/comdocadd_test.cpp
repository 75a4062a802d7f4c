// The document editor against the stand-in: choosing files, the checks before a save, the
// uploads (their check texts and bytes compared with md5sum and xxd), the new and the changed
// document, and what a refused save leaves behind.
#include "company/documents/comdocadd.h"
#include "company/documents/comdocadddoc.h"
#include "company/documents/comdoccheckuserlist.h"
#include "company/documents/comdocitemautogen.h"
#include "core/data/tdm.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "service/base/replycap.h"
#include "shell/base/imagebutton.h"
#include "shell/base/skinimage.h"
#include "shell/boxes/definfobox.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/prompter/qtprompter.h"
#include "tests/chat/tabordercalls.h"
#include "tests/common/accessibletree.h"
#include "tests/common/joiningrunner.h"
#include "tests/common/languagescope.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"
#include "tests/company/companyfixture.h"
#include "tests/company/rememberedapprover.h"
#include "work/facades/templatedoc.h"

#include <QAccessible>
#include <QApplication>
#include <QComboBox>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>

#include <functional>

#include <gtest/gtest.h>

namespace {

// The largest attachment the editor takes: 10 * 1024 * 1024 bytes. The limit is inclusive, so a
// file of exactly this size is accepted and one byte more is refused.
constexpr qint64 kTenMiB = 10485760;

// Makes the same bytes on every run for a given size and seed. The i / 251 term shifts the
// sequence by one at each step of 251, since i * 31 alone would repeat every 256 bytes and hide a
// block sent from the wrong place. With seed 1 the bytes start 7, 38, and byte 251 is 109.
QByteArray Pattern(int size, int seed)
{
    QByteArray bytes(size, '\0');
    for (int i = 0; i < size; ++i)
        bytes[i] = char((i * 31 + seed * 7 + i / 251) & 0xff);
    return bytes;
}

// Runs an outside program, so that the editor's check texts are compared with an independent
// result. A non-zero exit code is reported with the program's error output, and the test goes on
// with whatever was printed.
QString Tool(const QString& program, const QStringList& args)
{
    const auto r = testsupport::Run(program, args);
    EXPECT_EQ(r.exitCode, 0) << program.toStdString() << ": " << r.err.toStdString();
    return QString::fromLatin1(r.out).trimmed();
}

// The tool prints the sum, blanks and the path; the part before the first blank is the sum, in
// lower case.
QString Md5sum(const QString& path)
{
    return Tool("md5sum", {path}).section(' ', 0, 0);
}

// Ten bytes from the offset as 20 upper-case hex digits without spaces: -s skips, -l limits the
// length, -u gives capitals and -p drops the address and text columns.
QString Xxd(const QString& path, qint64 offset)
{
    return Tool("xxd", {"-s", QString::number(offset), "-l", "10", "-u", "-p", path});
}

// Runs the event loop until the condition holds, for at most ten seconds, so that work the editor
// has posted to itself can be carried out meanwhile.
bool WaitFor(const std::function<bool()>& done)
{
    return QTest::qWaitFor(done, 10000);
}

class ComdocEditor : public CompanyFixture {
protected:
    // The approver picker keeps its history in the data folder.
    void SetUp() override
    {
        CompanyFixture::SetUp();
        oldFolder_ = g_DataFolder;
        // The slash is added because QTemporaryDir gives its path without one. The old value is
        // kept for TearDown, since this global outlives the test.
        g_DataFolder = data_.path() + '/';
    }
    void TearDown() override
    {
        g_DataFolder = oldFolder_;
        CompanyFixture::TearDown();
    }

    QString MakeFile(const QString& name, const QByteArray& bytes)
    {
        const QString path = dir_.filePath(name);
        EXPECT_TRUE(testsupport::WriteFile(path, bytes));
        return path;
    }
    // A file of `size` bytes that takes no room on the disk.
    QString SparseFile(const QString& name, qint64 size)
    {
        const QString path = dir_.filePath(name);
        // Growing an empty file with resize() sets its length without writing data; the content
        // reads as zeros. That makes the 10 MiB cases cheap.
        QFile f(path);
        EXPECT_TRUE(f.open(QIODevice::WriteOnly) && f.resize(size));
        return path;
    }

    // A new-document editor with the company's types loaded.
    std::unique_ptr<TfrmComdocAdddoc> NewEditor()
    {
        auto editor = std::make_unique<TfrmComdocAdddoc>(nullptr, DocumentEdit::New, "演示公司", "CO1");
        editor->show();
        // The list is loaded by a direct call, so it is there when the builder returns and no
        // waiting is needed. The check below also proves that showing the dialog did not ask for
        // it a second time.
        editor->Frame()->LoadDocTypes();
        EXPECT_EQ(Paths(), "enumdoctype");
        ClearRequests();
        return editor;
    }
    // An editor of `doc`, filled as the dialog fills it once it is up.
    std::unique_ptr<TfrmComdocAdddoc> ChangeEditor(const tagEnumcompanydocResults& doc)
    {
        auto editor = std::make_unique<TfrmComdocAdddoc>(nullptr, DocumentEdit::Change, "演示公司", "CO1");
        // The document is handed over before show(), because the dialog fills its form from it
        // once it is up. The types arrive after that, hence the wait below.
        editor->SetDoc(doc);
        editor->show();
        TfmComdocAdd* frame = editor->Frame();
        EXPECT_TRUE(WaitFor([frame] { return !frame->DocTypes().empty(); }));
        EXPECT_EQ(Paths(), "enumdoctype");
        ClearRequests();
        return editor;
    }
    // A document of demo's that can still be changed, with two attachments, as the details
    // page has it.
    std::unique_ptr<tagEnumcompanydocResults> WrittenDocument()
    {
        tagAddcompanydocParam p;
        p.companyid = "CO1";
        p.doctype = 1;
        p.remark = "出差";
        p.data = R"([{"id":"F5","value":3},{"id":"F6","value":"去上海"}])";
        p.attaches = QStringList{"R900", "RPLAN"};
        p.docid = CtrlAddcompanydoc(p);
        EXPECT_FALSE(p.docid.isEmpty());
        auto doc = CtrlViewdocdetail(p);
        EXPECT_TRUE(doc);
        ClearRequests();
        return doc;
    }

    // The required fields of the leave form ("天数" and "事由").
    static void FillLeaveForm(TfmComdocAdd& frame)
    {
        // The fields are found by their position in the form of the first type: 4 is a one-line
        // input and 5 a multi-line one. With another type chosen the casts may give null; the
        // ASSERT then leaves this helper, not the calling test.
        auto* days = qobject_cast<QLineEdit*>(frame.ItemAutoGen()->InputOf(4));
        auto* why = qobject_cast<QPlainTextEdit*>(frame.ItemAutoGen()->InputOf(5));
        ASSERT_TRUE(days && why);
        days->setText("2");
        why->setPlainText("探亲");
    }
    void ChooseApprover(TfmComdocAdd& frame)
    {
        // The picker is modal, so its answer has to be queued before ApproverClick, which returns
        // after the picker has closed. The name set here becomes the caption of the approver
        // button, and the id goes to the dialog's ApproverId.
        RememberAnApprover();
        driver.AnswerWith<TfrmComdocCheckUserlist>([](TfrmComdocCheckUserlist& picker) {
            picker.ChosenId = "CP3";
            picker.ChosenName = "张三";
            picker.done(1);
        });
        frame.ApproverClick();
    }
    // A form that passes every check before the uploads.
    void Ready(TfmComdocAdd& frame)
    {
        // The blanks around the reason are there on purpose: the tests expect the request to carry
        // it without them.
        frame.ReasonEdit()->setPlainText("  出差  ");
        FillLeaveForm(frame);
        ChooseApprover(frame);
    }
    void Choose(TfmComdocAdd& frame, const QStringList& paths)
    {
        // The answer to the file dialog is queued first, because the click on the link asks for
        // the files at once.
        prompter.filesAnswers.push_back(paths);
        QTest::mouseClick(frame.AddAttachmentLink(), Qt::LeftButton);
    }
    // Keeps the info texts and leaves out the other questions the prompter records, such as the
    // file dialog, whose kind is "opens".
    QStringList Messages() const
    {
        QStringList texts;
        for (const auto& q : prompter.asked)
            if (q.kind == "info")
                texts.append(q.text);
        return texts;
    }
    // The service methods and transfer addresses called, in order, joined by commas.
    std::string Paths() const
    {
        QStringList paths;
        for (const QJsonValue& r : standin.Admin("requests").array())
            paths.append(r["path"].toString());
        return paths.join(',').toStdString();
    }
    // Chosen files have a full path and a document's own attachments a bare name; fileName()
    // brings both to the same form.
    static QStringList RowNames(const TfmComdocAdd& frame)
    {
        QStringList names;
        for (const auto& row : frame.Rows())
            names.append(QFileInfo(row->path).fileName());
        return names;
    }

    // Holds the files to attach, apart from the data folder below, so the picker's history and the
    // attachments do not mix. Both folders are removed with the fixture.
    QTemporaryDir dir_;
    QTemporaryDir data_;
    QString oldFolder_;
    testsupport::ModalDriver driver;
};

// Follows the plain way from an empty form to a stored document, then reads the document back from
// the service. The parts filled by Ready are checked in the request as well as in the stored
// record.
TEST_F(ComdocEditor, ANewDocumentWithoutFilesIsSavedWithoutAttaches)
{
    auto editor = NewEditor();
    TfmComdocAdd& frame = *editor->Frame();
    ASSERT_EQ(frame.TypeCombo()->count(), 2);
    EXPECT_EQ(frame.TypeCombo()->currentText(), "请假单");
    EXPECT_TRUE(frame.TypeCombo()->isEnabled());
    EXPECT_EQ(frame.ApproverButton()->Caption(), LoadResText(905));
    // The panel starts at 170, below the fixed fields, plus the height of the type's fields and a
    // gap of 10. With no fields shown that comes to 180.
    EXPECT_EQ(frame.AttachPanel()->y(), 170 + frame.ItemAutoGen()->BuiltHeight() + 10)
        << "the attachments follow the fields of the chosen type";
    Ready(frame);
    EXPECT_EQ(frame.ApproverButton()->Caption(), "张三");

    frame.OkClick();
    EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
    EXPECT_EQ(editor->result(), 1);
    EXPECT_EQ(editor->ApproverId, "CP3");
    const QList<QJsonObject> saved = Bodies("addcompanydoc");
    ASSERT_EQ(saved.size(), 1);
    // The key is left out altogether when there are no files; an empty list would fail here.
    EXPECT_FALSE(saved[0].contains("attaches"));
    EXPECT_EQ(saved[0]["companyid"].toString(), "CO1");
    EXPECT_EQ(saved[0]["doctype"].toInt(), 1);
    EXPECT_EQ(saved[0]["remark"].toString(), "出差") << "the reason is trimmed";
    EXPECT_TRUE(saved[0]["data"].toString().contains("探亲"));
    EXPECT_FALSE(editor->DocId.isEmpty());
    EXPECT_EQ(Paths(), "addcompanydoc");

    // For reading a document only the company and the document id matter, so the other members
    // stay empty.
    tagAddcompanydocParam ask{"CO1", {}, 0, {}, {}, {}, editor->DocId};
    const auto stored = CtrlViewdocdetail(ask);
    ASSERT_TRUE(stored);
    EXPECT_EQ(stored->remark, "出差");
    EXPECT_TRUE(stored->attachfiles.isEmpty());
}

// What a screen reader finds on the new-document form, in each language and for each type:
// every control that takes the focus has a name (a field its caption's), and no frame takes
// the focus.
TEST_F(ComdocEditor, EveryControlOfTheNewDocumentFormHasANameInEachLanguage)
{
    // The editor is built inside the language scope, so that its captions and names are created in
    // that language. A new one is made for each language instead of switching a form that is
    // already up.
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        auto editor = NewEditor();
        QComboBox* types = editor->Frame()->TypeCombo();
        for (int type = 0; type < types->count(); ++type) {
            types->setCurrentIndex(type);
            // Lets work that the type change has posted finish before the controls are looked
            // over.
            QCoreApplication::processEvents();
            EXPECT_EQ(testsupport::UnnamedControls(editor.get()).join(u'\n').toStdString(), "")
                << language.toStdString() << " type " << type;
        }
        // The types' forms asked for their currencies; the next editor starts afresh.
        ClearRequests();
    }
}

// A screen reader on this desktop calls a list box by its value ("请假单", "事假"), and names it
// by the label that it is labelled by: every field of the form, its list boxes first, is
// labelled by its caption, whole, in each language and for each type.
TEST_F(ComdocEditor, EachFieldIsLabelledByItsCaptionForAScreenReader)
{
    // Collects the names of the labels that accessibility reports for a control. The result is a
    // list, so a field with two labels fails the comparison just as one without a label does.
    const auto labels = [](QWidget* control) {
        QStringList names;
        QAccessibleInterface* node = QAccessible::queryAccessibleInterface(control);
        for (const auto& [label, relation] : node->relations(QAccessible::Label))
            names << label->text(QAccessible::Name);
        return names;
    };
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        auto editor = NewEditor();
        TfmComdocAdd& frame = *editor->Frame();
        EXPECT_EQ(labels(frame.TypeCombo()), QStringList{LoadResText(917)});
        EXPECT_EQ(labels(frame.ReasonEdit()), QStringList{LoadResText(916)});
        EXPECT_EQ(labels(frame.ApproverButton()), QStringList{LoadResText(941)});
        // Remembers which list boxes were checked. The expectation after the loop needs one known
        // caption among them, so the test cannot pass by meeting no list box at all.
        QStringList listBoxes;
        for (int type = 0; type < frame.TypeCombo()->count(); ++type) {
            frame.TypeCombo()->setCurrentIndex(type);
            const TfmComdocItemAutoGen& form = *frame.ItemAutoGen();
            for (int field = 0; field < int(form.Model().Fields().size()); ++field) {
                const QString caption = form.Model().Fields()[size_t(field)].prefix;
                QWidget* input = form.InputOf(field);
                // Fields without a caption or without an input have nothing to pair and are passed
                // over.
                if (caption.isEmpty() || !input)
                    continue;
                EXPECT_EQ(labels(input), QStringList{caption}) << caption.toStdString();
                if (qobject_cast<QComboBox*>(input))
                    listBoxes << caption;
            }
        }
        EXPECT_TRUE(listBoxes.contains(QStringLiteral("请假类型"))) << listBoxes.join(u',').toStdString();
        ClearRequests();
    }
}

// The dialog is as large as its form where the screen has room: the type's fields come in
// whole, the form does not scroll, and "确定" is on the bar below it. Rows past what the screen
// can show scroll above the bar, the dialog kept inside the available area.
TEST_F(ComdocEditor, TheDialogTakesItsFormsSizeWithinTheScreen)
{
    auto editor = NewEditor();
    TfmComdocAdd& frame = *editor->Frame();
    // The available area leaves out the space that the desktop keeps for itself, such as a task
    // bar; this is the room the dialog has to stay in.
    const QRect room = editor->screen()->availableGeometry();
    ASSERT_GT(frame.ItemAutoGen()->height(), 0) << "the first type has fields";
    QScrollBar* scroll = frame.ScrollBox()->verticalScrollBar();
    // A scroll bar whose maximum is 0 has nowhere to go, so the whole form is in view.
    EXPECT_EQ(scroll->maximum(), 0);
    EXPECT_GT(editor->height(), TfmComdocAdd::kClientSize.height() + 42) << "grown by the type's fields";
    EXPECT_TRUE(room.contains(editor->frameGeometry()));
    // QRect::bottom() is the last row inside the rectangle, so the strip begins one pixel below
    // it. For the same reason the strip ends at height() - 1.
    EXPECT_EQ(frame.ButtonStrip()->geometry().top(), frame.ScrollBox()->geometry().bottom() + 1);
    EXPECT_EQ(frame.ButtonStrip()->geometry().bottom(), frame.height() - 1);

    QStringList files;
    // Forty rows of 42 pixels take 1680 pixels on their own, before the fields above them and the
    // bar below.
    for (int i = 0; i < 40; ++i)
        files << MakeFile(QStringLiteral("f%1.pdf").arg(i), Pattern(10, i));
    Choose(frame, files);
    ASSERT_EQ(frame.Rows().size(), 40u);
    EXPECT_TRUE(room.contains(editor->frameGeometry())) << "no taller than the screen's room";
    // The dialog stops growing exactly at the height of the available area; from there on the form
    // scrolls.
    EXPECT_EQ(editor->frameGeometry().height(), room.height());
    EXPECT_GT(scroll->maximum(), 0);
    const QRect ok(frame.OkButton()->mapToGlobal(QPoint(0, 0)), frame.OkButton()->size());
    EXPECT_TRUE(room.contains(ok)) << "确定 stays on the screen";
}

// Four files are chosen together: a small one, a missing one, one a byte too large and one exactly
// at the limit. The two bad ones are told in their order and left out, and the good ones still
// become rows.
TEST_F(ComdocEditor, EachChosenFileIsJudgedByItself)
{
    auto editor = NewEditor();
    TfmComdocAdd& frame = *editor->Frame();
    const QString small = MakeFile("a.pdf", Pattern(100, 1));
    const QString over = SparseFile("over.bin", kTenMiB + 1);
    const QString exact = SparseFile("exact.docx", kTenMiB);
    Choose(frame, {small, dir_.filePath("gone.txt"), over, exact});

    // 555 is for the missing file and 607 for the large one, whose placeholder is filled with the
    // limit in MiB.
    EXPECT_EQ(Messages(), (QStringList{LoadResText(555), LoadResText(607).replace("%d", "10")}));
    EXPECT_EQ(RowNames(frame), (QStringList{"a.pdf", "exact.docx"}));
    ASSERT_EQ(prompter.asked.front().kind, "opens");
    EXPECT_EQ(prompter.asked.front().title, LoadResText(705));
    EXPECT_EQ(prompter.asked.front().text, LoadResText(703));

    // The second row, made from the file at the limit. It has no resource id yet, because a file
    // gets one when it is uploaded.
    const tagAttPanelDataParam& row = *frame.Rows()[1];
    EXPECT_EQ(row.existing, 0);
    EXPECT_TRUE(row.resid.isEmpty());
    // Rows are 42 pixels high and stacked without gaps, so row 1 starts at 42 and the box with two
    // rows is 84 high. The panel adds 2 and 32 to that, which makes 118.
    EXPECT_EQ(row.outer->geometry(), QRect(0, 42, 622, 42));
    EXPECT_EQ(row.name->toolTip(), exact);
    EXPECT_EQ(SkinNameOf(row.icon), "IDB_PNG_FILETYPEDOC");
    EXPECT_EQ(row.deleteImage->ShownPicture(), "IDB_PNG_DELETEDEF");
    EXPECT_EQ(frame.RowsBox()->height(), 84);
    EXPECT_EQ(frame.AttachPanel()->height(), 2 + 32 + 84);
    const QScrollBar* scroll = frame.ScrollBox()->verticalScrollBar();
    // Adding files scrolls the form to its end, which brings the newest row into view.
    EXPECT_EQ(scroll->value(), scroll->maximum());
    const QRect lastRow(row.outer->mapTo(frame.ScrollBox()->viewport(), QPoint(0, 0)), row.outer->size());
    EXPECT_TRUE(frame.ScrollBox()->viewport()->rect().contains(lastRow)) << "the form shows the last row";
    EXPECT_EQ(Paths(), "") << "nothing is sent before 确定";
}

TEST_F(ComdocEditor, UploadsCarryTheFileNameAndCheckTextsAndTheWholeFile)
{
    TESV_NEED_TOOL("md5sum");
    TESV_NEED_TOOL("xxd");
    auto editor = NewEditor();
    TfmComdocAdd& frame = *editor->Frame();
    // 30001 is not a multiple of three, so the rounding of the sample offsets counts: they are
    // 10000 and 20000. The name also has characters outside ASCII, which must reach the service
    // unchanged.
    const QString plan = MakeFile(QStringLiteral("行程.bin"), Pattern(30001, 4));
    const QString exact = SparseFile("exact.docx", kTenMiB);
    Choose(frame, {plan, exact});
    Ready(frame);

    frame.OkClick();
    ASSERT_EQ(editor->result(), 1) << Messages().join('|').toStdString();
    // Each file is announced and then sent before the next one starts. The document comes last,
    // because it needs the resource ids of the uploads.
    EXPECT_EQ(Paths(), "uploaddocfile,uploaddocfile.qo,uploaddocfile,uploaddocfile.qo,addcompanydoc");
    const QList<QJsonObject> announced = Bodies("uploaddocfile");
    const QJsonArray posts = Requests("uploaddocfile.qo");
    ASSERT_EQ(announced.size(), 2);
    ASSERT_EQ(posts.size(), 2);
    const QStringList paths{plan, exact};
    QJsonArray resids;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(paths[i].toStdString());
        const qint64 size = QFileInfo(paths[i]).size();
        EXPECT_EQ(announced[i]["filename"].toString(), QFileInfo(paths[i]).fileName()) << "no folder";
        EXPECT_FALSE(announced[i].contains("docid")) << "a new document has no id yet";
        EXPECT_EQ(announced[i]["checkstr"].toString(), Md5sum(paths[i]).toUpper());
        // The two samples are ten bytes from one third and from two thirds of the file, with the
        // offsets rounded down.
        EXPECT_EQ(announced[i]["checkdata1"].toString(), Xxd(paths[i], size / 3));
        EXPECT_EQ(announced[i]["checkdata2"].toString(), Xxd(paths[i], size * 2 / 3));
        EXPECT_EQ(posts[i]["length"].toInteger(), size);
        EXPECT_EQ(posts[i]["md5"].toString(), Md5sum(paths[i])) << "the service holds the whole file";
        resids.append(posts[i]["query"]["resid"].toString());
        // The row keeps the id it was given, so a later save can tell that the file has already
        // been sent.
        EXPECT_EQ(frame.Rows()[size_t(i)]->resid, resids.last().toString());
    }
    EXPECT_EQ(Bodies("addcompanydoc").front()["attaches"].toArray(), resids);
}

// Many attachments at once, chosen together or those of a document opened for a change: the
// form links its Tab chain once for them all, not again for every row, and Tab still walks
// from 添加附件 through each row's delete picture, in the rows' order, to 确定.
TEST_F(ComdocEditor, ManyAttachmentsAtOnceLinkTheTabChainOnceAndTabWalksTheirRows)
{
    constexpr int kFiles = 150;
    // Counts the widgets that Tab can stop at, which is the number of links one pass over the form
    // needs.
    const auto tabStops = [](const QWidget& frame) {
        int stops = 0;
        for (const QWidget* w : frame.findChildren<QWidget*>())
            stops += (w->focusPolicy() & Qt::TabFocus) ? 1 : 0;
        return stops;
    };
    // The two ways in which many rows appear at once. Each opener returns a finished editor, so
    // the count and the walk below are the same for both.
    struct Batch {
        const char* name;
        std::function<std::unique_ptr<TfrmComdocAdddoc>()> open;
    };
    const Batch batches[] = {
        {"chosen at once",
         [&] {
             QStringList paths;
             for (int i = 0; i < kFiles; ++i)
                 paths.append(MakeFile(QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0')), Pattern(20, i)));
             auto editor = NewEditor();
             Choose(*editor->Frame(), paths);
             return editor;
         }},
        {"a document's own",
         [&] {
             auto doc = WrittenDocument();
             doc->attachfiles.clear();
             for (int i = 0; i < kFiles; ++i) {
                 tagChatAttachment a;
                 a.filename = QStringLiteral("f%1.txt").arg(i, 3, 10, QLatin1Char('0'));
                 a.resid = QStringLiteral("R%1").arg(i);
                 doc->attachfiles.append(a);
             }
             return ChangeEditor(*doc);
         }},
    };
    for (const Batch& batch : batches) {
        SCOPED_TRACE(batch.name);
        // The counter is shared by the whole process, so the difference from here is what this
        // editor cost.
        const int before = testsupport::TabOrderCalls();
        const auto editor = batch.open();
        TfmComdocAdd& frame = *editor->Frame();
        // The openers may return before the rows are there, so both counting and walking wait for
        // the full number.
        ASSERT_TRUE(WaitFor([&] { return frame.Rows().size() == size_t(kFiles); }));
        // A form laid out a few times (its types, then its rows) links each stop once a time.
        EXPECT_LE(testsupport::TabOrderCalls() - before, 3 * tabStops(frame));

        // Key events move the focus as a user would see it only in the active window, so the walk
        // waits for the activation.
        editor->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
        frame.AddAttachmentLink()->setFocus(Qt::TabFocusReason);
        for (int i = 0; i < kFiles; ++i) {
            // The focus widget is asked for anew at each step, because the key has to go to the
            // control that has the focus now. The file names do not matter; the order of Rows() is
            // what is compared.
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            ASSERT_EQ(QApplication::focusWidget(), frame.Rows()[size_t(i)]->deleteImage) << "row " << i;
        }
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        EXPECT_EQ(QApplication::focusWidget(), frame.OkButton());
    }
}

// A document opened for a change with thousands of attachments: the form makes the rows in
// view only; Tab walks on through the rows below, each brought into view, and a row far down is
// taken away by the keyboard (the focus goes on to the row in its place) and by the mouse.
TEST_F(ComdocEditor, ThousandsOfAttachmentsMakeTheRowsInViewAndEachCanBeTakenAway)
{
    // Far more rows than fit on a screen. The records stay in Rows() for all of them, while the
    // controls of a row, held by pointers that can turn null, exist just near the visible part.
    constexpr int kFiles = 3000;
    auto doc = WrittenDocument();
    doc->attachfiles.clear();
    for (int i = 0; i < kFiles; ++i) {
        tagChatAttachment a;
        a.filename = QStringLiteral("第%1号附件.txt").arg(i);
        a.resid = QStringLiteral("R%1").arg(i);
        doc->attachfiles.append(a);
    }
    const auto editor = ChangeEditor(*doc);
    TfmComdocAdd& frame = *editor->Frame();
    ASSERT_TRUE(WaitFor([&] { return frame.Rows().size() == size_t(kFiles); }));
    // The bound is on real controls: 40 delete buttons at most against 3000 attachments.
    EXPECT_LE(frame.RowsBox()->findChildren<TImageButton*>().size(), 40)
        << "a control for each of " << kFiles << " attachments";
    // The box still has the full height, 3000 * 42 = 126000 pixels, so the scroll bar covers all
    // the rows, including those without controls.
    EXPECT_EQ(frame.RowsBox()->height(), kFiles * tagAttPanelDataParam::kHeight);

    editor->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(editor.get()));
    const QWidget* view = frame.ScrollBox()->viewport();
    // The whole widget has to lie inside the viewport; a row that is partly cut off does not
    // count.
    const auto inView = [view](const QWidget* w) {
        return view->rect().contains(QRect(w->mapTo(view, QPoint(0, 0)), w->size()));
    };
    frame.AddAttachmentLink()->setFocus(Qt::TabFocusReason);
    constexpr int kWalk = 40;
    // Tab has to reach rows whose controls did not exist when the walk began. The form must make
    // the next row and link it before the focus gets there, or the chain would jump from the last
    // row made to the button.
    for (int i = 0; i < kWalk; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        ASSERT_EQ(QApplication::focusWidget(), frame.Rows()[size_t(i)]->deleteImage) << "row " << i;
        EXPECT_TRUE(inView(frame.Rows()[size_t(i)]->outer)) << "row " << i;
    }
    EXPECT_TRUE(frame.Rows()[0]->outer.isNull()) << "the rows far above are let go";
    // After 40 steps the focus is on row 39, so the space bar presses that row's delete picture
    // and R39 goes.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    EXPECT_EQ(frame.RemovedAttachments(), QStringList{QStringLiteral("R%1").arg(kWalk - 1)});
    ASSERT_EQ(frame.Rows().size(), size_t(kFiles - 1));
    // The rows below move up by one: index 39 now holds R40, and its frame lies at 39 * 42 = 1638.
    EXPECT_EQ(frame.Rows()[size_t(kWalk - 1)]->resid, QStringLiteral("R%1").arg(kWalk));
    EXPECT_EQ(QApplication::focusWidget(), frame.Rows()[size_t(kWalk - 1)]->deleteImage)
        << "the focus goes on to the row in its place";
    EXPECT_EQ(frame.Rows()[size_t(kWalk - 1)]->outer->y(), (kWalk - 1) * tagAttPanelDataParam::kHeight);

    QScrollBar* bar = frame.ScrollBox()->verticalScrollBar();
    bar->setValue(bar->maximum());
    // The rows at the end are made in answer to the scrolling, so pending events run before the
    // last one is looked at.
    QApplication::processEvents();
    // This reference is read before the click and not after it, since the click takes the row it
    // belongs to out of the list.
    const tagAttPanelDataParam& last = *frame.Rows().back();
    ASSERT_FALSE(last.deleteImage.isNull());
    ASSERT_TRUE(inView(last.outer));
    QTest::mouseClick(last.deleteImage, Qt::LeftButton);
    // The removed ids are kept in the order of removal, so R2999 stands last, after R39. The box
    // is then two rows shorter: 2998 * 42 = 125916.
    EXPECT_EQ(frame.RemovedAttachments().last(), QStringLiteral("R%1").arg(kFiles - 1));
    EXPECT_EQ(frame.Rows().size(), size_t(kFiles - 2));
    EXPECT_EQ(frame.RowsBox()->height(), (kFiles - 2) * tagAttPanelDataParam::kHeight);
}

TEST_F(ComdocEditor, AFileTheServiceHoldsIsNotSentAgain)
{
    auto editor = NewEditor();
    TfmComdocAdd& frame = *editor->Frame();
    Choose(frame, {MakeFile("known.pdf", Pattern(500, 2))});
    Ready(frame);
    // Code 203 answers the announcement with the id of a file that is already there. The editor
    // then takes that id for the row and skips the transfer itself.
    standin.Script("uploaddocfile", R"({"returnCode":203,"returnValue":{"resid":"R900","startpos":0,"linkcode":""}})");

    frame.OkClick();
    EXPECT_EQ(editor->result(), 1);
    // There is no uploaddocfile.qo between the two calls, so no bytes were sent.
    EXPECT_EQ(Paths(), "uploaddocfile,addcompanydoc");
    EXPECT_EQ(Bodies("addcompanydoc").front()["attaches"].toArray(), QJsonArray{"R900"});
}

TEST_F(ComdocEditor, ChangingADocumentUpdatesItThenRemovesTheTakenAttachments)
{
    // Starts from a stored document with two attachments, takes one away, adds one and saves. Both
    // the order of the requests and the record the service ends up with are checked.
    const auto doc = WrittenDocument();
    auto editor = ChangeEditor(*doc);
    TfmComdocAdd& frame = *editor->Frame();
    EXPECT_EQ(frame.TypeCombo()->currentText(), "请假单");
    // The type is fixed once a document exists, as its stored field values belong to the form of
    // that type.
    EXPECT_FALSE(frame.TypeCombo()->isEnabled());
    EXPECT_EQ(frame.ReasonEdit()->toPlainText(), "出差");
    EXPECT_EQ(qobject_cast<QLineEdit*>(frame.ItemAutoGen()->InputOf(4))->text(), "3");
    EXPECT_EQ(frame.ApproverButton()->Caption(), LoadResText(905)) << "the approver is chosen anew";
    ASSERT_EQ(RowNames(frame), (QStringList{QStringLiteral("假条.jpg"), "RPLAN"}));
    // A row with existing set to 1 comes from the document, with its id already known; a freshly
    // chosen file has 0 and an empty id.
    EXPECT_EQ(frame.Rows()[0]->existing, 1);
    EXPECT_EQ(frame.Rows()[0]->resid, "R900");

    // A file added and taken away again costs nothing; the existing one is recorded.
    Choose(frame, {MakeFile("draft.txt", Pattern(10, 1))});
    // The higher row is removed first, so that index 0 still means the first attachment. The draft
    // was not uploaded, so it simply disappears; R900 is on the document and goes to the list of
    // attachments to remove.
    QTest::mouseClick(frame.Rows()[2]->deleteImage, Qt::LeftButton);
    QTest::mouseClick(frame.Rows()[0]->deleteImage, Qt::LeftButton);
    EXPECT_EQ(frame.RemovedAttachments(), QStringList{"R900"});
    ASSERT_EQ(RowNames(frame), QStringList{"RPLAN"});
    EXPECT_EQ(frame.Rows()[0]->outer->y(), 0) << "the rows below close up";
    EXPECT_EQ(frame.RowsBox()->height(), 42);
    const QString kept = MakeFile("kept.txt", Pattern(20, 2));
    Choose(frame, {kept});
    Ready(frame);

    frame.OkClick();
    ASSERT_EQ(editor->result(), 1) << Messages().join('|').toStdString();
    EXPECT_EQ(editor->DocId, doc->docid);
    // The removal comes after the update, so a refused update leaves the stored attachments in
    // place.
    EXPECT_EQ(Paths(), "uploaddocfile,uploaddocfile.qo,updatecompanydoc,deldocattach");
    // For an existing document the upload names it, which attaches the file at once. That is why
    // the update below has no attaches.
    EXPECT_EQ(Bodies("uploaddocfile").front()["docid"].toString(), doc->docid);
    const QJsonObject update = Bodies("updatecompanydoc").front();
    EXPECT_EQ(update["docid"].toString(), doc->docid);
    EXPECT_EQ(update["remark"].toString(), "出差");
    EXPECT_FALSE(update.contains("attaches"));
    EXPECT_EQ(Bodies("deldocattach").front(), (QJsonObject{{"attaches", QJsonArray{"R900"}}, {"docid", doc->docid}}));

    tagAddcompanydocParam ask{"CO1", {}, 0, {}, {}, {}, doc->docid};
    const auto stored = CtrlViewdocdetail(ask);
    ASSERT_TRUE(stored);
    QStringList names;
    for (const auto& a : stored->attachfiles)
        names.append(a.filename);
    // R900 is gone, RPLAN was not touched, and the new file follows it.
    EXPECT_EQ(names, (QStringList{"RPLAN", "kept.txt"}));
}

TEST_F(ComdocEditor, ARefusedRemovalIsToldAndTheDialogStays)
{
    const auto doc = WrittenDocument();
    auto editor = ChangeEditor(*doc);
    TfmComdocAdd& frame = *editor->Frame();
    frame.Rows()[1]->deleteImage->click();
    Ready(frame);
    standin.Script("deldocattach", R"({"returnCode":-3011})");

    frame.OkClick();
    EXPECT_EQ(Messages(), QStringList{"该附件不能删除"});
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(editor->result(), 0);
    // The id stays empty although the update itself went through: the dialog gives its result when
    // the whole save is done.
    EXPECT_TRUE(editor->DocId.isEmpty());
    // The id stays on the list, which lets the next OK try the removal again.
    EXPECT_EQ(frame.RemovedAttachments(), QStringList{"RPLAN"});

    frame.OkClick();
    EXPECT_EQ(editor->result(), 1);
    // The second OK runs the save from its start, so the update is repeated before the removal.
    EXPECT_EQ(Paths(), "updatecompanydoc,deldocattach,updatecompanydoc,deldocattach");
}

TEST_F(ComdocEditor, ASecondOkAfterARefusedSaveDoesNotUploadAgain)
{
    auto editor = NewEditor();
    TfmComdocAdd& frame = *editor->Frame();
    Choose(frame, {MakeFile("a.pdf", Pattern(300, 3))});
    Ready(frame);
    // The upload succeeds and the document after it is refused, which leaves a row that has an id
    // while the dialog is still open.
    standin.Script("addcompanydoc", R"({"returnCode":-3015})");

    frame.OkClick();
    EXPECT_EQ(Messages(), QStringList{LoadResText(936)});
    EXPECT_EQ(editor->result(), 0);
    const QString resid = frame.Rows()[0]->resid;
    ASSERT_FALSE(resid.isEmpty());

    frame.OkClick();
    EXPECT_EQ(editor->result(), 1);
    // One upload but two attempts at the document: the second OK finds the id in the row and goes
    // straight to addcompanydoc, with the same id in the list.
    EXPECT_EQ(Paths(), "uploaddocfile,uploaddocfile.qo,addcompanydoc,addcompanydoc");
    EXPECT_EQ(Bodies("addcompanydoc").last()["attaches"].toArray(), QJsonArray{resid});
}

TEST_F(ComdocEditor, AFileUploadedForTheDocumentAndThenTakenAwayIsRemovedFromIt)
{
    const auto doc = WrittenDocument();
    auto editor = ChangeEditor(*doc);
    TfmComdocAdd& frame = *editor->Frame();
    Choose(frame, {MakeFile("late.txt", Pattern(40, 6))});
    Ready(frame);
    // Refusing the update stops the save after the upload has already attached the file to the
    // stored document.
    standin.Script("updatecompanydoc", R"({"returnCode":-3001})");
    frame.OkClick();
    ASSERT_EQ(editor->result(), 0);
    const QString uploaded = frame.Rows()[2]->resid;
    ASSERT_FALSE(uploaded.isEmpty()) << "the upload named the document, which holds the file now";

    // The row is taken away after its upload, unlike a draft that was not sent. Dropping it from
    // the form is not enough here, so its id has to go out with deldocattach at the next save.
    frame.Rows()[2]->deleteImage->click();
    frame.OkClick();
    EXPECT_EQ(editor->result(), 1);
    EXPECT_EQ(Bodies("deldocattach").front()["attaches"].toArray(), QJsonArray{uploaded});
}

TEST_F(ComdocEditor, AFileChangedAfterItWasChosenIsCheckedAgainAtSave)
{
    // Each case changes the file on the disk after it has been accepted into the form, and gives
    // the text that the save should show for it.
    const struct {
        const char* name;
        std::function<void(const QString&)> change;
        std::function<QString(const QString&)> message;
    } cases[] = {
        {"grown past 10 MiB", [](const QString& path) { QFile(path).resize(kTenMiB + 1); },
         [](const QString&) { return LoadResText(607).replace("%d", "10"); }},
        {"gone", [](const QString& path) { QFile::remove(path); },
         [](const QString& path) { return LoadResText(553) + "\n" + QFileInfo(path).fileName(); }},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // NewEditor expects its own request to be the only one in the log, so what an earlier case
        // left is cleared first.
        ClearRequests();
        prompter.asked.clear();
        auto editor = NewEditor();
        TfmComdocAdd& frame = *editor->Frame();
        const QString path = MakeFile(QString("%1.bin").arg(c.name), Pattern(64, 5));
        Choose(frame, {path});
        Ready(frame);
        // The file was good when it was chosen, so the first check has passed. The change here can
        // be noticed only by looking at the file again in OkClick.
        c.change(path);

        frame.OkClick();
        EXPECT_EQ(Messages(), QStringList{c.message(path)});
        EXPECT_EQ(editor->result(), 0);
        // The file is judged before it is announced, so neither the upload nor the document is
        // begun.
        EXPECT_EQ(Paths(), "") << "nothing is sent";
    }
}

TEST_F(ComdocEditor, TheChecksComeInTheirOrderAndSendNothing)
{
    // Each case meets the checks before its own and leaves the later ones unmet. A blank reason,
    // for example, comes with no approver and empty fields, and still 901 alone is shown; this
    // fixes the order as type, reason, approver, fields.
    const struct {
        const char* name;
        bool types;
        QString reason;
        bool approver;
        bool fields;
        int message;
    } cases[] = {
        {"no type", false, "", false, false, 902},
        {"blank reason", true, "   ", false, false, 901},
        {"no approver", true, "出差", false, false, 905},
        {"a required field empty", true, "出差", true, false, 939},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        // An empty but successful list leaves the combo box with nothing to select, without an
        // error text that would add to the expected message.
        if (!c.types)
            standin.Script("enumdoctype", R"({"returnCode":0,"returnValue":{"doctypes":[],"tcount":0}})");
        auto editor = NewEditor();
        TfmComdocAdd& frame = *editor->Frame();
        frame.ReasonEdit()->setPlainText(c.reason);
        if (c.approver)
            ChooseApprover(frame);
        if (c.fields)
            FillLeaveForm(frame);
        ClearRequests();
        // With no approver OkClick opens the picker instead of stopping at once, so its cancel is
        // queued for this case alone.
        if (c.message == 905) {
            // The picker opens by itself and is cancelled.
            RememberAnApprover();
            driver.AnswerWith<TfrmComdocCheckUserlist>([](TfrmComdocCheckUserlist& picker) { picker.done(2); });
        }

        frame.OkClick();
        EXPECT_EQ(Messages(), QStringList{LoadResText(c.message)});
        EXPECT_EQ(driver.Pending(), 0);
        EXPECT_TRUE(frame.ApproverId().isEmpty() || c.approver);
        // OkClick writes the trimmed reason back into the input, so three blanks become an empty
        // text.
        EXPECT_EQ(frame.ReasonEdit()->toPlainText(), c.reason.trimmed());
        EXPECT_EQ(Paths(), "");
        EXPECT_EQ(editor->result(), 0);
    }
}

// A type whose template holds more fields than a form shows: the form says why in place of
// them, and "确定" tells the user and sends nothing; the next type's fields come back.
TEST_F(ComdocEditor, ATypeOfTooManyFieldsSaysWhyAndSavesNothing)
{
    QJsonArray fields;
    // The loop includes its upper bound, so the template has kMaxFields + 1 fields, one more than
    // is allowed.
    for (int i = 0; i <= ComdocFormModel::kMaxFields; ++i)
        fields.append(QJsonObject{{"id", QStringLiteral("F%1").arg(i)}, {"datatype", 10}, {"sort", i}});
    // The template is JSON kept as a string inside the JSON answer, so the field list is turned
    // into text first.
    const QJsonObject tooMany{{"name", "长表单"},
                              {"doctype", 1},
                              {"tempdata", QString(QJsonDocument(fields).toJson(QJsonDocument::Compact))}};
    const QJsonObject leave{{"name", "请假单"}, {"doctype", 1}, {"tempdata", R"([{"id":"F1","prefix":"事由"}])"}};
    const QJsonObject types{{"doctypes", QJsonArray{tooMany, leave}}, {"tcount", 2}};
    standin.Script(
        "enumdoctype",
        QJsonDocument(QJsonObject{{"returnCode", 0}, {"returnValue", types}}).toJson(QJsonDocument::Compact));
    auto editor = NewEditor();
    TfmComdocAdd& frame = *editor->Frame();
    // The same form object is used for all types and is rebuilt in place, so this reference stays
    // good when the type changes below.
    const TfmComdocItemAutoGen& form = *frame.ItemAutoGen();
    ASSERT_EQ(frame.TypeCombo()->currentText(), "长表单");
    EXPECT_EQ(form.InputOf(0), nullptr);
    // The label exists while the form refuses the type and is null again after a type that fits,
    // so the pointer itself tells which state the form is in.
    ASSERT_NE(form.RefusalLabel(), nullptr);
    EXPECT_TRUE(form.RefusalLabel()->isVisible());
    // The line takes the place of the fields and counts in BuiltHeight, so the same sum of 170,
    // height and 10 holds.
    EXPECT_EQ(frame.AttachPanel()->y(), 170 + form.BuiltHeight() + 10) << "the attachments follow the line";
    EXPECT_EQ(form.RefusalLabel()->width(), form.width()) << "it wraps in the fields' width";
    testsupport::Screenshot(*editor, "comdoc_editor_type_refused");
    frame.ReasonEdit()->setPlainText("出差");
    ChooseApprover(frame);
    ClearRequests();

    QTest::mouseClick(frame.OkButton(), Qt::LeftButton);
    // The reason and the approver are already given, so the refused form is the one thing left to
    // stop the save. The text gives the number of fields allowed, not the number found.
    EXPECT_EQ(Messages(), QStringList{LoadResText(5411).replace("%d", QString::number(ComdocFormModel::kMaxFields))});
    EXPECT_EQ(Paths(), "");
    EXPECT_EQ(editor->result(), 0);

    frame.TypeCombo()->setCurrentIndex(1);
    EXPECT_EQ(form.RefusalLabel(), nullptr);
    ASSERT_NE(form.InputOf(0), nullptr);
    EXPECT_TRUE(form.InputOf(0)->isVisible());
}

TEST_F(ComdocEditor, ATypeListThatFailedIsToldBeforeTheMissingType)
{
    standin.Script("enumdoctype", R"({"returnCode":-3001})");
    // NewEditor is not used, so that the failed load can be watched step by step from the test
    // itself.
    TfrmComdocAdddoc editor(nullptr, DocumentEdit::New, "演示公司", "CO1");
    editor.show();
    TfmComdocAdd& frame = *editor.Frame();
    frame.LoadDocTypes();
    EXPECT_EQ(Messages(), QStringList{ErrorCodeText(-3001)});
    EXPECT_EQ(frame.TypeCombo()->count(), 0);

    ChooseApprover(frame);
    frame.ReasonEdit()->setPlainText("出差");
    frame.OkClick();
    // The load failure has been told once, and OK then adds the missing type as a message of its
    // own. The reason and the approver are filled in, so no other check can be the cause.
    EXPECT_EQ(Messages(), (QStringList{ErrorCodeText(-3001), LoadResText(902)}));
}

// A type list whose templates make the answer pass what the list may take is refused unread and
// told as too large, not as a network that failed; one just within it is taken.
TEST_F(ComdocEditor, ATypeListOverItsCapIsToldAsTooLargeAndOneWithinItIsTaken)
{
    const qint64 cap = MethodReplyCap(QStringLiteral("enumdoctype"));
    // Wraps a template of the given length in a complete answer. The filler needs no escaping, so
    // the answer's size is the template's bytes plus a short fixed frame.
    const auto typeList = [](qint64 templateBytes) {
        return R"({"returnCode":0,"returnValue":{"doctypes":[{"doctype":1,"name":"大模板","tempdata":")"
            + QByteArray(templateBytes, 'x') + R"("}]}})";
    };
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        for (const bool over : {true, false}) {
            SCOPED_TRACE(over ? "over" : "within");
            prompter.asked.clear();
            // With cap + 16 the template alone is over the cap. With cap - 1024 the frame around
            // it, well under 1024 bytes, still fits.
            standin.Script("enumdoctype", typeList(over ? cap + 16 : cap - 1024));
            TfrmComdocAdddoc editor(nullptr, DocumentEdit::New, "演示公司", "CO1");
            editor.show();
            TfmComdocAdd& frame = *editor.Frame();
            frame.LoadDocTypes();
            if (over) {
                EXPECT_EQ(Messages(), QStringList{ErrorCodeText(kResultAnswerTooLarge)});
                // The two texts must differ in this language, or the check above could not tell an
                // answer that is too large from a failed request.
                EXPECT_NE(ErrorCodeText(kResultAnswerTooLarge), ErrorCodeText(kResultRequestFailed));
                EXPECT_EQ(frame.TypeCombo()->count(), 0);
            } else {
                EXPECT_EQ(Messages(), QStringList{});
                // The type is listed although its template is just filler: the size decides
                // whether the answer is taken.
                EXPECT_EQ(frame.TypeCombo()->currentText(), "大模板");
            }
        }
    }
}

// The dialog's owner goes while a wait box is up (a forced log-off, the owning window
// closing): the dialog goes with it, and nothing afterwards touches it or tells anything on it.
TEST_F(ComdocEditor, AnOwnerClosedDuringAWaitTakesTheEditorAndNothingIsToldOnIt)
{
    const auto doc = WrittenDocument();
    const QString file = MakeFile("slow.pdf", Pattern(200, 7));
    // The small steps that the cases put together. In a case, prepare brings the editor up to the
    // point of interest without delay, and act is the call during which the owner goes.
    const auto load = [](TfmComdocAdd& f) { f.LoadDocTypes(); };
    const auto fill = [&doc](TfmComdocAdd& f) { f.SetDoc(*doc); };
    const auto save = [](TfmComdocAdd& f) { f.OkClick(); };
    const auto none = [](TfmComdocAdd&) {};
    const struct {
        const char* name;
        DocumentEdit edit;
        std::function<void(TfmComdocAdd&)> prepare;  // run before the answers are delayed
        const char* delayed;
        std::function<void(TfmComdocAdd&)> act;
    } cases[] = {
        {"the types loading", DocumentEdit::New, none, "enumdoctype", load},
        {"the document filling", DocumentEdit::Change, none, "enumdoctype", fill},
        {"a file uploading", DocumentEdit::New,
         [&](TfmComdocAdd& f) {
             load(f);
             Choose(f, {file});
             Ready(f);
         },
         "uploaddocfile", save},
        {"a new document saving", DocumentEdit::New,
         [&](TfmComdocAdd& f) {
             load(f);
             Ready(f);
         },
         "addcompanydoc", save},
        {"a change saving", DocumentEdit::Change,
         [&](TfmComdocAdd& f) {
             fill(f);
             Ready(f);
         },
         "updatecompanydoc", save},
        {"attachments being removed", DocumentEdit::Change,
         [&](TfmComdocAdd& f) {
             fill(f);
             // Without an existing attachment taken away the save would not send deldocattach, and
             // there would be nothing to wait for.
             f.Rows()[0]->deleteImage->click();
             Ready(f);
         },
         "deldocattach", save},
    };
    testsupport::JoiningOperationRunner threads;
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Preparation runs synchronously again after the threaded runner of the case before.
        SetOperationRunner(&sync);
        QPointer<QWidget> owner = new QWidget;
        owner->show();
        // The editor belongs to the owner and the frame to the editor, so deleting the owner takes
        // all three. The QPointers show this afterwards without touching freed objects.
        QPointer<TfrmComdocAdddoc> editor = new TfrmComdocAdddoc(owner, c.edit, "演示公司", "CO1");
        editor->show();
        QPointer<TfmComdocAdd> frame = editor->Frame();
        c.prepare(*frame);
        // The preparation may have asked for files, and the check below is about what is told from
        // the wait onwards.
        prompter.asked.clear();
        relogins = 0;

        SetOperationRunner(&threads);
        // Only the named request is slowed. Steps before it in the same save, such as
        // updatecompanydoc before deldocattach, are answered without the delay.
        standin.Admin("script", QJsonDocument(QJsonObject{{"path", c.delayed}, {"delay", 0.6}}));
        // At 150 ms the answer, due after 0.6 s, is still on its way, so the owner is deleted from
        // within the wait's own event loop.
        QTimer::singleShot(150, [owner] { delete owner.data(); });
        // The reference goes stale during this call. When it returns, the frame has been
        // destroyed, and the checks use just the QPointers.
        c.act(*frame);
        EXPECT_TRUE(owner.isNull() && editor.isNull() && frame.isNull()) << "the wait was cut short by the owner";
        EXPECT_TRUE(Messages().isEmpty()) << Messages().join('|').toStdString();
        EXPECT_EQ(relogins, 0);
        // The abandoned operation ends on its own; wait for it so that it cannot touch the next case.
        threads.WaitAll();
        // A null pointer when the timer has done its work; otherwise this removes the owner and
        // the editor with it.
        delete owner.data();
    }
}

TEST_F(ComdocEditor, ADocumentOfAVanishedTypeHasNoTypeSelected)
{
    auto doc = WrittenDocument();
    // 77 is not in the list of types the service gives, as when a type was removed after the
    // document was written.
    doc->doctype = 77;
    auto editor = ChangeEditor(*doc);
    TfmComdocAdd& frame = *editor->Frame();
    EXPECT_EQ(frame.TypeCombo()->currentIndex(), -1);
    EXPECT_FALSE(frame.ItemAutoGen()->isVisible()) << "no fields of another type";
    // No fields are shown, so the panel sits at 170 + 0 + 10.
    EXPECT_EQ(frame.AttachPanel()->y(), 180);
    ChooseApprover(frame);
    prompter.asked.clear();
    frame.OkClick();
    // The reason came with the document and the approver is chosen, so the missing type alone
    // stops the save.
    EXPECT_EQ(Messages(), QStringList{LoadResText(902)});
}

// Escape or the title strip's close drops what the user wrote only after asking; a form left as
// it came closes at once.
TEST_F(ComdocEditor, ClosingAsksBeforeDroppingWhatTheUserWrote)
{
    const QString file = MakeFile("plan.txt", "plan");
    // The flag asks says whether the step counts as something the user wrote. Choosing another
    // type does not, since it can be had again with one click; a reason, a field's text, a file or
    // an approver does.
    const struct {
        const char* name;
        std::function<void(TfmComdocAdd&)> write;
        bool asks;
    } cases[] = {
        {"nothing written", [](TfmComdocAdd&) {}, false},
        {"another type chosen", [](TfmComdocAdd& f) { f.TypeCombo()->setCurrentIndex(1); }, false},
        {"a reason", [](TfmComdocAdd& f) { QTest::keyClicks(f.ReasonEdit(), QStringLiteral("trip")); }, true},
        {"a field's text", [](TfmComdocAdd& f) { QTest::keyClicks(f.ItemAutoGen()->InputOf(4), QStringLiteral("2")); },
         true},
        {"an attachment", [&](TfmComdocAdd& f) { Choose(f, {file}); }, true},
        {"an approver", [&](TfmComdocAdd& f) { ChooseApprover(f); }, true},
    };
    for (const auto& c : cases) {
        for (const bool byEscape : {true, false}) {
            for (const int answer : {2, 1}) {
                // Where no question comes up the answer has no effect, so one of the two runs is
                // enough.
                if (!c.asks && answer == 2)
                    continue;
                SCOPED_TRACE(testing::Message()
                             << c.name << (byEscape ? ", Escape" : ", close button") << ", answer " << answer);
                auto editor = NewEditor();
                TfmComdocAdd& frame = *editor->Frame();
                c.write(frame);
                ClearRequests();
                // Read after the step and before the close, to be compared when the user chooses
                // to stay.
                const QString reason = frame.ReasonEdit()->toPlainText();
                prompter.asked.clear();
                // The list is replaced, not added to, so an answer left over from a case without a
                // question does not reach the next one.
                prompter.infoAnswers = {answer};
                if (byEscape)
                    QTest::keyClick(frame.ReasonEdit(), Qt::Key_Escape);
                else
                    QTest::mouseClick(editor->CloseImage(), Qt::LeftButton);
                EXPECT_EQ(Messages(), c.asks ? QStringList{LoadResText(5409)} : QStringList{});
                const bool stays = c.asks && answer == 2;
                EXPECT_EQ(editor->isVisible(), stays);
                if (stays) {
                    EXPECT_EQ(frame.ReasonEdit()->toPlainText(), reason) << "what was written is kept";
                } else {
                    // Leaving gives the same result whether or not the question came up, so the
                    // caller sees a plain cancel.
                    EXPECT_EQ(editor->result(), QDialog::Rejected);
                }
                EXPECT_EQ(Paths(), "") << "closing sends nothing";
            }
        }
    }
}

// A document opened for a change closes at once while it holds what it came with.
TEST_F(ComdocEditor, ClosingAChangedDocumentAsksOnlyAfterAChange)
{
    auto doc = WrittenDocument();
    auto editor = ChangeEditor(*doc);
    TfmComdocAdd& frame = *editor->Frame();
    // The rows of the document's attachments must be there before Escape. They are part of what
    // the form came with and must not count as a change.
    ASSERT_TRUE(WaitFor([&frame] { return frame.Rows().size() == 2; }));
    QTest::keyClick(frame.ReasonEdit(), Qt::Key_Escape);
    EXPECT_TRUE(Messages().isEmpty());
    EXPECT_FALSE(editor->isVisible());

    // The assignment destroys the first editor, and the frame reference above goes with it; the
    // rest of the test uses the new reference.
    editor = ChangeEditor(*doc);
    TfmComdocAdd& changed = *editor->Frame();
    ASSERT_TRUE(WaitFor([&changed] { return changed.Rows().size() == 2; }));
    QTest::keyClicks(changed.ReasonEdit(), QStringLiteral(" again"));
    prompter.infoAnswers = {2};
    QTest::keyClick(changed.ReasonEdit(), Qt::Key_Escape);
    EXPECT_EQ(Messages(), QStringList{LoadResText(5409)});
    EXPECT_TRUE(editor->isVisible());

    // In the program's own box Escape then Enter keeps what was typed.
    const QString typed = changed.ReasonEdit()->toPlainText();
    ASSERT_TRUE(typed.contains(QStringLiteral(" again")));
    // The recording prompter is replaced by the real one, so that the question is a real window
    // with a focus of its own.
    TQtPrompter boxes;
    SetPrompter(&boxes);
    driver.AnswerWith<TfrmDefInfoBox>([](TfrmDefInfoBox& box) {
        // Enter goes to whichever control had the focus when the box opened. The test thus checks
        // that the choice offered first is the one that keeps the text.
        QWidget* opened = box.focusWidget();
        ASSERT_NE(opened, nullptr);
        QTest::keyClick(opened, Qt::Key_Return);
    });
    QTest::keyClick(changed.ReasonEdit(), Qt::Key_Escape);
    // The recorder is put back as soon as the box has closed, since boxes is a local object and
    // must not stay in use after this test.
    SetPrompter(&prompter);
    EXPECT_EQ(driver.Pending(), 0);
    EXPECT_TRUE(editor->isVisible());
    EXPECT_EQ(changed.ReasonEdit()->toPlainText(), typed);
}

TEST_F(ComdocEditor, TheEntryCopiesTheDocumentAndGivesNothingWhenClosed)
{
    auto doc = WrittenDocument();
    bool filled = false;
    driver.AnswerWith<TfrmComdocAdddoc>([&](TfrmComdocAdddoc& editor) {
        EXPECT_EQ(editor.windowTitle(), LoadResText(909));
        TfmComdocAdd* frame = editor.Frame();
        // The wait runs inside the dialog's handler and processes events, so the timer below can
        // free the caller's record before the rows are filled.
        filled = WaitFor([frame] { return frame->Rows().size() == 2; });
        editor.done(2);
    });
    // The entry takes a plain pointer, so it does not keep the record alive. It has to copy the
    // document before the dialog's loop begins, because the record is released from within that
    // loop.
    const tagEnumcompanydocResults* shown = doc.get();
    QTimer::singleShot(0, [&doc] { doc.reset(); });  // the caller's record goes while the dialog is up
    const TComdocEditResult r = EditCompanyDocument(nullptr, DocumentEdit::Change, "演示公司", "CO1", shown);
    EXPECT_TRUE(filled);
    // A dialog closed with 2 gives an empty result: not saved, and neither id set.
    EXPECT_FALSE(r.saved);
    EXPECT_TRUE(r.DocId.isEmpty());
    EXPECT_TRUE(r.ApproverId.isEmpty());
}

}  // namespace

// Tab reads the new-document form from top to bottom, through the fields of its type, to OK,
// and every field it stops at is scrolled into view, also when it comes in from the title bar.
TEST_F(ComdocEditor, TabReadsTheFormTopToBottomAndBringsEachFieldIntoView)
{
    auto editor = NewEditor();
    TfmComdocAdd* frame = editor->Frame();
    // Positions are compared in the coordinates of this inner widget, which do not change when the
    // form scrolls.
    QWidget* form = frame->ScrollBox()->widget();
    QComboBox* types = frame->TypeCombo();
    ASSERT_GE(types->count(), 2);
    for (int type = 0; type < types->count(); ++type) {
        SCOPED_TRACE(types->itemText(type).toStdString());
        types->setCurrentIndex(type);
        // Starts at the far end of the scroll range, so the first fields have to be brought back
        // into view when Tab comes in from the top.
        frame->ScrollBox()->verticalScrollBar()->setValue(frame->ScrollBox()->verticalScrollBar()->maximum());
        frame->OkButton()->setFocus(Qt::TabFocusReason);
        QPoint last(-1, -1);
        QWidget* lastStop = nullptr;
        QStringList walked;
        bool reachedType = false;
        // Round from OK through the title bar and the whole form back to OK.
        for (int step = 0; step < 60; ++step) {
            QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
            if (QApplication::focusWidget() == frame->OkButton())
                break;
            QWidget* now = QApplication::focusWidget();
            ASSERT_TRUE(now);
            // A date editor's Tab goes through its own sections first.
            if (!form->isAncestorOf(now) || now == lastStop)
                continue;
            lastStop = now;
            walked.append(now->accessibleName());
            // The order is checked from the type box onwards, and the test also demands that the
            // walk gets there at all.
            reachedType = reachedType || now == types;
            const QRect inViewport(now->mapTo(frame->ScrollBox()->viewport(), QPoint(0, 0)), now->size());
            EXPECT_TRUE(frame->ScrollBox()->viewport()->rect().intersects(inViewport))
                << now->accessibleName().toStdString() << " is out of view";
            const QPoint at = now->mapTo(form, QPoint(0, 0));
            if (reachedType) {
                // Reading order means further down, or on the same line further to the right. From
                // (100, 50) a step to (300, 50) or (20, 90) passes, and one to (20, 50) fails.
                EXPECT_TRUE(at.y() > last.y() || (at.y() == last.y() && at.x() > last.x()))
                    << walked.join(u" > ").toStdString();
            }
            last = at;
        }
        EXPECT_TRUE(reachedType) << walked.join(u" > ").toStdString();
        EXPECT_EQ(QApplication::focusWidget(), frame->OkButton()) << walked.join(u" > ").toStdString();
    }
}
