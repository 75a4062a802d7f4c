// The group settings dialog: the record shown in the controls, what "modifygroup" receives, and
// the caller's record after a success and after a refusal.
#include "core/text/restext.h"
#include "groups/groupoptions.h"
#include "groups/groupsetting.h"
#include "shell/controls/buttonlabel.h"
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

namespace {

// Opens the group settings dialog on a record the dialog can write back to, changes controls,
// clicks OK and compares the request, the message boxes and the record. Each test starts from
// AdminRecord(), whose logo is a small PNG made in memory by PngBase64(), and alters just the
// fields it is about. Where a request is expected, its reply is scripted before the click. The
// record must outlive the dialog, since the tests read it after saving. The table test and the
// look test save nothing and do without the account fixture.
QString PngBase64()
{
    QImage image(12, 12, QImage::Format_RGB32);
    image.fill(Qt::darkBlue);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// A record the dialog lets the user edit, because memlevel is above zero. The remark has CRLF so
// that the tests can see it turn to LF in the editor and return to CRLF in the request.
tagEnumGroupParam AdminRecord()
{
    tagEnumGroupParam r;
    r.groupid = QStringLiteral("g-1001");
    r.groupno = QStringLiteral("80001");
    r.groupname = QStringLiteral("名片群");
    r.groupremark = QStringLiteral("line one\r\nline two");
    r.grouptype = 0;
    r.memlevel = 10;
    r.memtype = 3;
    r.addmode = 2;
    r.cansearch = 1;
    r.memvisual = 1;
    r.inviteauth = 0;
    r.autoex = 1;
    r.grouplogo = PngBase64();
    return r;
}

class GroupSettingTest : public AccountWindowFixture {
protected:
    // The click goes through the button's own event handling, so the member case covers the
    // button's state as well as the code behind it.
    static void Save(TfrmGroupSetting& d) { QTest::mouseClick(d.OkButton(), Qt::LeftButton); }
};

TEST(GroupSettingFill, RecordToControls)
{
    // The four numbers are put into the record and the flags are the expected controls. For an
    // editable record memtype works as two bits, 1 for companies and 2 for persons, so 3 ticks
    // both boxes.
    struct Case {
        const char* name;
        int memlevel, memtype, memvisual, addmode;
        bool person, org, mesh, apply, editable;
    };
    // With a positive level, memvisual 1 selects the mesh item and other values, such as 0 or 5,
    // select the star. addmode 2 ticks the apply box, while 1 and 3 both leave it unticked, so the
    // controls can't tell those two apart.
    const Case cases[] = {
        {"both member kinds", 10, 3, 1, 2, true, true, true, true, true},
        {"companies only", 10, 1, 1, 2, false, true, true, true, true},
        {"persons only", 10, 2, 1, 2, true, false, true, true, true},
        {"star form", 10, 3, 0, 2, true, true, false, true, true},
        {"unknown form shows the star", 10, 3, 5, 2, true, true, false, true, true},
        {"invitation only shows unticked", 10, 3, 1, 3, true, true, true, false, true},
        {"join freely", 10, 3, 1, 1, true, true, true, false, true},
        // A member sees the initial states, not the record's options, and can change nothing.
        {"member", 0, 1, 0, 1, true, true, true, true, false},
        // Editable, but options are loaded only for a positive level.
        {"negative level", -1, 1, 0, 1, true, true, true, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        tagEnumGroupParam r = AdminRecord();
        r.memlevel = c.memlevel;
        r.memtype = c.memtype;
        r.memvisual = c.memvisual;
        r.addmode = c.addmode;
        TfrmGroupSetting dialog(nullptr, r);
        TGroupOptionsPanel* o = dialog.Options();
        EXPECT_EQ(o->CheckBoxallowperson()->isChecked(), c.person);
        EXPECT_EQ(o->CheckBoxalloworg()->isChecked(), c.org);
        EXPECT_EQ(o->MeshItem()->isChecked(), c.mesh);
        // The star is expected to be the exact opposite of the mesh, so a dialog with both or
        // neither selected fails.
        EXPECT_EQ(o->StarItem()->isChecked(), !c.mesh);
        EXPECT_EQ(o->CheckBoxapply()->isChecked(), c.apply);
        EXPECT_EQ(dialog.NameEdit()->isReadOnly(), !c.editable);
        EXPECT_EQ(dialog.RemarkEdit()->isReadOnly(), !c.editable);
        EXPECT_EQ(o->CheckBoxapply()->isEnabled(), c.editable);
        EXPECT_EQ(o->OrganisationGroup()->isEnabled(), c.editable);
        EXPECT_EQ(dialog.OkButton()->TLEnabled(), c.editable);
        EXPECT_EQ(dialog.LogoButton()->TLEnabled(), c.editable);
        EXPECT_EQ(dialog.NameEdit()->text(), QStringLiteral("名片群"));
        EXPECT_EQ(dialog.RemarkEdit()->toPlainText(), QStringLiteral("line one\nline two")) << "shown with LF";
        EXPECT_EQ(dialog.GroupNumberLabel()->text(), QStringLiteral("群号：80001"));
        // A pixmap that isn't null shows that the base64 text in the record was decoded into a
        // picture.
        EXPECT_FALSE(dialog.LogoPicture()->pixmap().isNull());
    }
}

TEST_F(GroupSettingTest, SaveSendsEveryKeyAndUpdatesTheRecord)
{
    standin.Script(QStringLiteral("modifygroup"), R"({"returnCode":0})");
    tagEnumGroupParam record = AdminRecord();
    // Mode 3 leaves the apply box unticked, and an unticked box is saved as 1. The record
    // therefore goes from 3 to 1 though the test never touches that box.
    record.addmode = 3;
    const QString logo = record.grouplogo;
    TfrmGroupSetting dialog(nullptr, record);
    dialog.show();
    // The blanks around the name are deliberate: they must reach both the request and the record
    // untrimmed.
    dialog.NameEdit()->setText(QStringLiteral(" 新名称 "));
    dialog.Options()->CheckBoxinvite()->setChecked(true);
    dialog.Options()->StarItem()->setChecked(true);
    Save(dialog);

    EXPECT_EQ(Boxes(), QStringList{LoadResText(146)});
    EXPECT_FALSE(dialog.isVisible());
    // A fatal check, because first() below must not be called on an empty list.
    ASSERT_EQ(Bodies("modifygroup").size(), 1);
    // The whole object is compared, so a missing key fails and so does an extra one. groupno and
    // memlevel are not part of the request, while grouptype and autoex have to pass through
    // unchanged.
    const QJsonObject expected{{"groupid", "g-1001"},
                               {"groupname", " 新名称 "},
                               {"groupremark", "line one\r\nline two"},
                               {"grouplogo", logo},
                               {"memtype", 3},
                               {"addmode", 1},
                               {"cansearch", 1},
                               {"memvisual", 0},
                               {"inviteauth", 1},
                               {"grouptype", 0},
                               {"autoex", 1}};
    EXPECT_EQ(Bodies("modifygroup").first(), expected) << "invitation-only is saved as join freely";
    EXPECT_EQ(record.groupname, QStringLiteral(" 新名称 "));
    EXPECT_EQ(record.addmode, 1);
    EXPECT_EQ(record.memvisual, 0);
    EXPECT_EQ(record.inviteauth, 1);
    EXPECT_EQ(record.grouplogo, logo);
}

TEST_F(GroupSettingTest, RefusalKeepsTheRecordAndTheDialog)
{
    standin.Script(QStringLiteral("modifygroup"), R"({"returnCode":-1})");
    tagEnumGroupParam record = AdminRecord();
    TfrmGroupSetting dialog(nullptr, record);
    dialog.show();
    dialog.NameEdit()->setText(QStringLiteral("other"));
    // A text and a tick box are both changed, so writing either into the record before the reply
    // is known would show up below.
    dialog.Options()->CheckBoxcansearch()->setChecked(false);
    Save(dialog);
    // One request went out, so the refusal came from the reply and not from a check inside the
    // dialog.
    EXPECT_EQ(Bodies("modifygroup").size(), 1);
    ASSERT_EQ(Boxes().size(), 1);
    EXPECT_NE(Boxes().first(), LoadResText(146));
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_EQ(record.groupname, QStringLiteral("名片群"));
    EXPECT_EQ(record.cansearch, 1);
}

TEST_F(GroupSettingTest, EmptyNameOrMemberSendsNothing)
{
    tagEnumGroupParam record = AdminRecord();
    {
        TfrmGroupSetting dialog(nullptr, record);
        dialog.show();
        dialog.NameEdit()->clear();
        Save(dialog);
        EXPECT_EQ(Boxes(), QStringList{QStringLiteral("请输入名称")});
        EXPECT_TRUE(dialog.isVisible());
    }
    // Forgets the box about the empty name, so the later check on Boxes() speaks for the member's
    // dialog alone. The requests are not cleared, so the check on "modifygroup" covers both
    // dialogs.
    prompter.asked.clear();
    record.memlevel = 0;
    TfrmGroupSetting member(nullptr, record);
    member.show();
    Save(member);
    EXPECT_TRUE(Boxes().isEmpty());
    EXPECT_TRUE(Bodies("modifygroup").isEmpty());
}

TEST_F(GroupSettingTest, NewLogoIsSentAndARefusedOneKeepsTheOld)
{
    standin.Script(QStringLiteral("modifygroup"), R"({"returnCode":0})");
    tagEnumGroupParam record = AdminRecord();
    const QString old = record.grouplogo;
    TfrmGroupSetting dialog(nullptr, record);
    dialog.show();
    // The length is given because the data contains zero bytes; without it QByteArray would stop
    // at the first one and keep 3 bytes instead of 8.
    EXPECT_FALSE(dialog.SetLogo(QByteArray("II*\0\x08\0\0\0", 8)));
    EXPECT_EQ(Boxes(), QStringList{QStringLiteral("不支持的图片格式")});
    EXPECT_FALSE(dialog.LogoPicture()->pixmap().isNull()) << "the old logo is shown again";
    QImage image(20, 20, QImage::Format_RGB32);
    image.fill(Qt::red);
    QByteArray jpeg;
    QBuffer buffer(&jpeg);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPG");
    ASSERT_TRUE(dialog.SetLogo(jpeg));
    Save(dialog);
    ASSERT_EQ(Bodies("modifygroup").size(), 1);
    // The expected text is the base64 of the very bytes passed to SetLogo(), so converting the
    // JPEG to another format on the way would fail here.
    EXPECT_EQ(Bodies("modifygroup").first().value("grouplogo").toString(), QString::fromLatin1(jpeg.toBase64()));
    EXPECT_NE(record.grouplogo, old);
}

TEST(GroupSettingLook, ThreeLanguages)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        testsupport::LanguageScope scope(language);
        tagEnumGroupParam record = AdminRecord();
        TfrmGroupSetting dialog(nullptr, record);
        const QImage shot = testsupport::Screenshot(dialog, QStringLiteral("groupsetting_") + language);
        EXPECT_EQ(dialog.ContentArea()->size(), QSize(784, 577));
        // Check boxes and radio buttons derive from QAbstractButton too, so this loop checks their
        // captions along with the push buttons.
        for (QAbstractButton* b : dialog.findChildren<QAbstractButton*>()) {
            EXPECT_LE(b->sizeHint().width(), b->width()) << language.toStdString() << " " << b->text().toStdString();
        }
        // right() is the last pixel inside the rectangle, hence the minus one: in a panel 300 wide
        // the group may reach pixel 299.
        EXPECT_LE(dialog.Options()->OrganisationGroup()->geometry().right(), dialog.Options()->width() - 1)
            << language.toStdString() << ": the organisation form fits its panel";
        EXPECT_GT(testsupport::ColourShare(shot, QRect(QPoint(0, 0), shot.size()), Qt::white), 0.5);
        // The name and the introduction read in the size of their captions.
        const QList<QLabel*> labels = dialog.findChildren<QLabel*>();
        // The caption is looked up by its text in the scope's language, and the check that follows
        // keeps the end iterator from being dereferenced when no label matches.
        const auto caption =
            std::find_if(labels.begin(), labels.end(), [](const QLabel* l) { return l->text() == LoadResText(435); });
        ASSERT_NE(caption, labels.end());
        EXPECT_TRUE(testsupport::SameFont(dialog.NameEdit(), *caption)) << language.toStdString();
        EXPECT_TRUE(testsupport::SameFont(dialog.RemarkEdit(), *caption)) << language.toStdString();
    }
}

}  // namespace
