// The create-group dialog against the stand-in: what "creategroup" receives for the entries,
// the refusals before anything is sent, the logo checks and a failed creation.
#include "core/text/restext.h"
#include "groups/groupcreate.h"
#include "groups/groupoptions.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/accessibletree.h"
#include "tests/common/languagescope.h"
#include "tests/common/samefont.h"
#include "tests/common/screenshot.h"
#include "tests/shell/accountfixture.h"

#include <QBuffer>
#include <QCheckBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTest>
#include <QTextEdit>

#include <algorithm>
#include <functional>

namespace {

const QByteArray kDefaultCard = R"({"returnCode":0,"returnValue":{"cardid":"card-7","alias":"demo"}})";

// Encodes a one-colour square in memory; the buffer writes straight into the returned array, so no
// file is needed.
QByteArray Png(int side = 8)
{
    QImage image(side, side, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// A PNG padded after its end to exactly `size` bytes: readers stop at the end chunk.
QByteArray PngOfSize(qsizetype size)
{
    QByteArray bytes = Png();
    // `size` must be at least the length of the small picture, as a shorter size would not cut it.
    // For 614400 this adds 614400 minus that length in zero bytes.
    bytes.append(size - bytes.size(), '\0');
    return bytes;
}

class GroupCreateTest : public AccountWindowFixture {
protected:
    // Clicks the real button, and the checks that follow rely on the click returning only when the
    // requests and the message box are over.
    void Create(TfrmGroupCreate& dialog) { QTest::mouseClick(dialog.OkButton(), Qt::LeftButton); }
    // The focus comes before the text, so that what the dialog does with its placeholder on entry
    // is over when the name is set.
    static void TypeName(TfrmGroupCreate& dialog, const QString& name)
    {
        dialog.NameEdit()->setFocus();
        dialog.NameEdit()->setText(name);
    }
};

TEST_F(GroupCreateTest, EntriesAsTheServiceReceivesThem)
{
    struct Case {
        const char* name;
        std::function<void(TfrmGroupCreate&)> enter;
        QJsonObject expected;
    };
    // The whole body for a dialog where nothing but the name "g" was entered; each case states
    // only how it differs from this.
    const QJsonObject defaults{{"cardid", "card-7"}, {"groupname", "g"}, {"groupremark", ""}, {"memtype", 3},
                               {"addmode", 2},       {"cansearch", 1},   {"grouplogo", ""},   {"grouptype", 0},
                               {"inviteauth", 0},    {"memvisual", 1},   {"autoex", 1}};
    // Works on a copy, so cases do not affect each other. A key that is not among the defaults is
    // added instead of replaced, and the comparison of whole bodies then fails.
    auto with = [&defaults](std::initializer_list<std::pair<const char*, QJsonValue>> changes) {
        QJsonObject o = defaults;
        for (const auto& [key, value] : changes)
            o[QLatin1String(key)] = value;
        return o;
    };
    // The member boxes give "memtype" 3 when both are ticked, 1 for the company alone and 2 for
    // the person alone. With neither ticked it is 2 as well, not 0.
    const Case cases[] = {
        {"defaults", [](TfrmGroupCreate&) {}, defaults},
        {"neither member box",
         [](TfrmGroupCreate& d) {
             d.Options()->CheckBoxallowperson()->setChecked(false);
             d.Options()->CheckBoxalloworg()->setChecked(false);
         },
         with({{"memtype", 2}})},
        {"only the company box", [](TfrmGroupCreate& d) { d.Options()->CheckBoxallowperson()->setChecked(false); },
         with({{"memtype", 1}})},
        {"only the person box", [](TfrmGroupCreate& d) { d.Options()->CheckBoxalloworg()->setChecked(false); },
         with({{"memtype", 2}})},
        {"every box flipped and the star form",
         [](TfrmGroupCreate& d) {
             // Toggling gives the opposite of whatever the dialog starts with: "addmode" goes from
             // 2 to 1, "inviteauth" from 0 to 1, "cansearch" and "autoex" from 1 to 0.
             for (QCheckBox* b : {d.Options()->CheckBoxapply(), d.Options()->CheckBoxinvite(),
                                  d.Options()->CheckBoxcansearch(), d.Options()->CheckBoxautoexchange()})
                 b->toggle();
             // The star form accounts for the remaining change, "memvisual" from 1 to 0.
             d.Options()->StarItem()->setChecked(true);
         },
         with({{"addmode", 1}, {"inviteauth", 1}, {"cansearch", 0}, {"autoex", 0}, {"memvisual", 0}})},
        {"name trimmed of blanks and controls", [](TfrmGroupCreate& d) { TypeName(d, "\t x \x01"); },
         with({{"groupname", "x"}})},
        {"inner blanks kept", [](TfrmGroupCreate& d) { TypeName(d, QStringLiteral(" 名片 群 ")); },
         with({{"groupname", "名片 群"}})},
        {"two description lines travel with CRLF",
         [](TfrmGroupCreate& d) {
             // The introduction holds its placeholder as real text, which entering the field
             // clears. Unlike the name, the text keeps its outer blanks, and only the line break
             // changes.
             d.RemarkEdit()->setFocus();
             d.RemarkEdit()->setPlainText(" first\nsecond ");
         },
         with({{"groupremark", " first\r\nsecond "}})},
        {"largest logo accepted", [](TfrmGroupCreate& d) { EXPECT_TRUE(d.SetLogo(PngOfSize(614400))); },
         with({{"grouplogo", QString::fromLatin1(PngOfSize(614400).toBase64())}})},
    };
    // One reply per case, since each pass opens a new dialog that asks for the card again.
    standin.Script(QStringLiteral("getdefaultcard"), kDefaultCard, int(std::size(cases)));
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        TfrmGroupCreate dialog;
        dialog.show();
        // The two name cases type their own name; the others need one here or they would be
        // refused as empty. The names are compared as QString because comparing the char pointers
        // would compare addresses.
        if (QString::fromLatin1(c.name) != QStringLiteral("name trimmed of blanks and controls")
            && QString::fromLatin1(c.name) != QStringLiteral("inner blanks kept"))
            TypeName(dialog, QStringLiteral("g"));
        c.enter(dialog);
        Create(dialog);
        // Exactly one box with text 146 is the sign of success; the failure test checks that this
        // text does not appear.
        EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
        EXPECT_EQ(dialog.Created(), 1);
        EXPECT_FALSE(dialog.isVisible());
        // Stops here when nothing was sent, because last() must not be called on an empty list.
        ASSERT_FALSE(Bodies("creategroup").isEmpty());
        EXPECT_EQ(Bodies("creategroup").last(), c.expected);
    }
}

// Checks the logo's encoding against an independent encoder, where the largest-logo case above
// uses Qt's own on both sides.
TEST_F(GroupCreateTest, LogoBase64MatchesPython)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("logo.png"));
    const QByteArray logo = Png(40);
    ASSERT_TRUE(testsupport::WriteFile(path, logo));
    // Python writes with sys.stdout.write, as print would add a line end that the sent text does
    // not have.
    const auto python = testsupport::Run(
        testsupport::Python3(),
        {"-c", "import base64,sys;sys.stdout.write(base64.b64encode(open(sys.argv[1],'rb').read()).decode())", path});
    ASSERT_EQ(python.exitCode, 0) << python.err.constData();
    standin.Script(QStringLiteral("getdefaultcard"), kDefaultCard);
    TfrmGroupCreate dialog;
    dialog.show();
    TypeName(dialog, QStringLiteral("g"));
    ASSERT_TRUE(dialog.SetLogo(logo));
    EXPECT_FALSE(dialog.LogoPicture()->pixmap().isNull());
    Create(dialog);
    ASSERT_FALSE(Bodies("creategroup").isEmpty());
    EXPECT_EQ(Bodies("creategroup").last().value("grouplogo").toString().toLatin1(), python.out);
}

TEST_F(GroupCreateTest, EmptyNamesAreRefusedBeforeSending)
{
    struct Case {
        const char* name;
        std::function<void(TfrmGroupCreate&)> enter;
    };
    // The last case types the placeholder's own words between blanks: after trimming they equal
    // the placeholder, so they count as no name.
    const Case cases[] = {
        {"untouched placeholder", [](TfrmGroupCreate&) {}},
        {"entered and left empty",
         [](TfrmGroupCreate& d) {
             d.NameEdit()->setFocus();
             d.RemarkEdit()->setFocus();
         }},
        {"blanks and controls only", [](TfrmGroupCreate& d) { TypeName(d, QStringLiteral(" \t\x01 ")); }},
        {"the placeholder typed", [](TfrmGroupCreate& d) { TypeName(d, QStringLiteral(" 请输入名称 ")); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        TfrmGroupCreate dialog;
        dialog.show();
        // Qt delivers focus events only in the active window, and both the placeholder handling
        // and the focus check below depend on them.
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
        c.enter(dialog);
        Create(dialog);
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("请输入名称")});
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.focusWidget(), dialog.NameEdit());
    }
    // Checked once after all cases: the name is tested before the default card is fetched, so not
    // even that request goes out.
    EXPECT_TRUE(Bodies("getdefaultcard").isEmpty());
    EXPECT_TRUE(Bodies("creategroup").isEmpty());
}

TEST_F(GroupCreateTest, PlaceholdersAreGreyAndClearOnEntry)
{
    TfrmGroupCreate dialog;
    dialog.show();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&dialog));
    EXPECT_EQ(dialog.RemarkEdit()->toPlainText(), QStringLiteral("请输入简介"));
    EXPECT_EQ(dialog.RemarkEdit()->palette().color(QPalette::Text), QColor(153, 153, 153));
    dialog.RemarkEdit()->setFocus();
    EXPECT_TRUE(dialog.RemarkEdit()->toPlainText().isEmpty());
    EXPECT_EQ(dialog.RemarkEdit()->palette().color(QPalette::Text), QColor(Qt::black));
    // Moving the focus away while the introduction is still empty brings the placeholder back.
    dialog.NameEdit()->setFocus();
    EXPECT_EQ(dialog.RemarkEdit()->toPlainText(), QStringLiteral("请输入简介"));
}

// A screen reader names the two fields by their captions, in each language.
TEST_F(GroupCreateTest, EveryControlHasANameInEachLanguage)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        // The language is set before the dialog is built, so that its captions and accessible
        // names are made in it.
        testsupport::LanguageScope scope(language);
        TfrmGroupCreate dialog;
        dialog.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
        EXPECT_EQ(dialog.NameEdit()->accessibleName(), LoadResText(651));
        EXPECT_EQ(dialog.RemarkEdit()->accessibleName(), LoadResText(652));
        // Comparing the joined names with an empty text makes a failure print which controls lack
        // a name.
        EXPECT_EQ(testsupport::UnnamedControls(&dialog).join(u'\n').toStdString(), "") << language.toStdString();
    }
}

TEST_F(GroupCreateTest, RefusedLogosAreDroppedWithAMessage)
{
    // The length is given because the literal contains zero bytes; without it the array would end
    // after "II*".
    QByteArray tiff("II*\0\x08\0\0\0", 8);
    tiff.append(64, '\0');
    const struct {
        const char* name;
        QByteArray bytes;
        QString message;
    } cases[] = {
        {"one byte too many", PngOfSize(614401), QStringLiteral("图片大小不能超过 600 K字节")},
        {"a TIFF", tiff, QStringLiteral("不支持的图片格式")},
        {"no picture at all", QByteArray("hello world"), QStringLiteral("不支持的图片格式")},
    };
    standin.Script(QStringLiteral("getdefaultcard"), kDefaultCard, int(std::size(cases)));
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        prompter.asked.clear();
        TfrmGroupCreate dialog;
        dialog.show();
        TypeName(dialog, QStringLiteral("g"));
        // A good logo is set first, so the empty Logo() below shows that a refusal also drops the
        // earlier picture.
        ASSERT_TRUE(dialog.SetLogo(Png()));
        EXPECT_FALSE(dialog.SetLogo(c.bytes));
        EXPECT_EQ(Boxes(), QStringList{c.message});
        EXPECT_TRUE(dialog.Logo().isEmpty());
        Create(dialog);
        ASSERT_FALSE(Bodies("creategroup").isEmpty());
        EXPECT_EQ(Bodies("creategroup").last().value("grouplogo").toString(), QString());
    }
}

TEST_F(GroupCreateTest, FailureKeepsTheDialogOpen)
{
    const struct {
        const char* name;
        QByteArray defaultCard;
        QByteArray create;
        bool sent;
    } cases[] = {
        {"service refuses", kDefaultCard, R"({"returnCode":-1})", true},
        {"no default card", R"({"returnCode":-1})", {}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Without this the body sent in the first case would still be counted in the second, which
        // expects none.
        standin.Admin(QStringLiteral("clear"));
        prompter.asked.clear();
        standin.Script(QStringLiteral("getdefaultcard"), c.defaultCard);
        if (!c.create.isEmpty())
            standin.Script(QStringLiteral("creategroup"), c.create);
        TfrmGroupCreate dialog;
        dialog.show();
        TypeName(dialog, QStringLiteral("kept"));
        Create(dialog);
        EXPECT_EQ(Bodies("creategroup").size(), c.sent ? 1 : 0);
        EXPECT_EQ(Boxes().size(), 1);
        // value(0) gives an empty text instead of failing when no box came up.
        EXPECT_NE(Boxes().value(0), LoadResText(146));
        EXPECT_EQ(dialog.Created(), 0);
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("kept"));
    }
}

TEST(GroupCreateLook, ThreeLanguages)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        TfrmGroupCreate dialog;
        const QImage shot = testsupport::Screenshot(dialog, QStringLiteral("groupcreate_") + language);
        // On a screen lower than the dialog its OK strip stands below the content that scrolls.
        const auto* ok = dialog.findChild<QWidget*>(QStringLiteral("OkButton"));
        ASSERT_NE(ok, nullptr);
        // When the content scrolls, the OK strip lies outside it and its height is added back: a
        // content height of 560 and a strip of 40 make 600. Otherwise the strip is part of the
        // content and counts as 0.
        const int strip = dialog.ContentScroll() ? ok->parentWidget()->height() : 0;
        EXPECT_EQ(dialog.ContentArea()->size() + QSize(0, strip), QSize(831, 600));
        for (QWidget* w : dialog.findChildren<QWidget*>()) {
            if (auto* b = qobject_cast<QAbstractButton*>(w)) {
                EXPECT_LE(b->sizeHint().width(), b->width())
                    << language.toStdString() << " " << b->text().toStdString();
            }
        }
        // QRect::right() is left + width - 1, so the last column inside the panel is width() - 1.
        EXPECT_LE(dialog.Options()->OrganisationGroup()->geometry().right(), dialog.Options()->width() - 1)
            << language.toStdString() << ": the organisation form fits its panel";
        EXPECT_GT(testsupport::ColourShare(shot, QRect(QPoint(0, 0), shot.size()), Qt::white), 0.5);
        // The name and the introduction read in the size of their captions.
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        const auto caption =
            std::find_if(labels.begin(), labels.end(), [](const QLabel* l) { return l->text() == LoadResText(435); });
        // The iterator is dereferenced below, which is only valid when the caption was found.
        ASSERT_NE(caption, labels.end());
        EXPECT_TRUE(testsupport::SameFont(dialog.NameEdit(), *caption)) << language.toStdString();
        EXPECT_TRUE(testsupport::SameFont(dialog.RemarkEdit(), *caption)) << language.toStdString();
    }
}

}  // namespace
