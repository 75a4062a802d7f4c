// A form's draft: what was typed and chosen in a form that closed without the user's say comes
// back once, to the same account only, through the controls a user sets; a choice that brings
// controls of its own (a kind with its fields) comes back with them.
#include "core/data/userinfo.h"
#include "shell/base/baseform.h"
#include "shell/base/formdraft.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QRadioButton>
#include <QSpinBox>
#include <QTest>
#include <gtest/gtest.h>

#include <memory>

namespace form_draft {

constexpr const char* kHint = "Name the group";

// A form of every kind of control; a kind chosen in the combo box brings a field of its own. It
// asks before it drops typed text, as the forms that hold text do.
class SampleForm final : public TBaseForm {
public:
    SampleForm()
    {
        resize(400, 360);
        name = new QLineEdit(QString::fromLatin1(kHint), this);
        name->setProperty(TFormDraft::kHintProperty, QString::fromLatin1(kHint));
        name->setGeometry(10, 10, 200, 24);
        note = new QPlainTextEdit(this);
        note->setGeometry(10, 40, 200, 60);
        searchable = new QCheckBox(QStringLiteral("searchable"), this);
        searchable->setChecked(true);
        searchable->setGeometry(10, 110, 200, 24);
        mesh = new QRadioButton(QStringLiteral("mesh"), this);
        mesh->setChecked(true);
        mesh->setGeometry(10, 140, 100, 24);
        star = new QRadioButton(QStringLiteral("star"), this);
        star->setGeometry(120, 140, 100, 24);
        kind = new QComboBox(this);
        kind->addItems({QStringLiteral("leave"), QStringLiteral("travel")});
        kind->setGeometry(10, 170, 200, 24);
        count = new QSpinBox(this);
        count->setGeometry(10, 200, 100, 24);
        password = new QLineEdit(this);
        password->setEchoMode(QLineEdit::Password);
        password->setGeometry(10, 230, 200, 24);
        fields = new QWidget(this);
        fields->setGeometry(10, 260, 300, 30);
        connect(kind, &QComboBox::currentIndexChanged, this, &SampleForm::BuildFields);
        BuildFields();
        draft = new TFormDraft(this, QStringLiteral("sample"));
        draft->AddValue(
            QStringLiteral("member"), [this] { return QVariant(member); },
            [this](const QVariant& kept) { member = kept.toString(); });
    }

    void reject() override
    {
        ++asked;
        TBaseForm::reject();
    }

    // The kind's own field, made anew for each kind.
    void BuildFields()
    {
        delete kindField;
        kindField = new QLineEdit(fields);
        kindField->setGeometry(0, 0, 200, 24);
        kindField->setObjectName(kind->currentText());
        kindField->show();
    }

    QLineEdit* name;
    QPlainTextEdit* note;
    QCheckBox* searchable;
    QRadioButton* mesh;
    QRadioButton* star;
    QComboBox* kind;
    QSpinBox* count;
    QLineEdit* password;
    QWidget* fields;
    QLineEdit* kindField = nullptr;
    QString member;
    TFormDraft* draft;
    int asked = 0;
};

void LogInAs(const char* userId)
{
    tagLoginParam user;
    user.userid = QString::fromLatin1(userId);
    g_UserInfo.Set(user);
}

std::unique_ptr<SampleForm> Open()
{
    auto form = std::make_unique<SampleForm>();
    form->show();
    return form;
}

// What a user does in the form: types and chooses with keys and clicks.
void Fill(SampleForm& form)
{
    QTest::mouseClick(form.name, Qt::LeftButton);
    form.name->selectAll();
    QTest::keyClicks(form.name, QStringLiteral("Spring fair"));
    QTest::keyClicks(form.note, QStringLiteral("Hall 3"));
    // On the box itself: a click past the caption is no click of it.
    QTest::mouseClick(form.searchable, Qt::LeftButton, {}, QPoint(8, form.searchable->height() / 2));
    QTest::mouseClick(form.star, Qt::LeftButton, {}, QPoint(8, form.star->height() / 2));
    ASSERT_TRUE(form.star->isChecked());
    QTest::keyClick(form.kind, Qt::Key_Down);
    QTest::keyClicks(form.kindField, QStringLiteral("Berlin"));
    QTest::keyClick(form.count, Qt::Key_Up);
    QTest::keyClicks(form.password, QStringLiteral("secret"));
    form.member = QStringLiteral("CP3");
}

void ExpectUntouched(const SampleForm& form)
{
    EXPECT_EQ(form.name->text(), QString::fromLatin1(kHint));
    EXPECT_TRUE(form.note->toPlainText().isEmpty());
    EXPECT_TRUE(form.searchable->isChecked());
    EXPECT_TRUE(form.mesh->isChecked());
    EXPECT_EQ(form.kind->currentText(), QStringLiteral("leave"));
    EXPECT_TRUE(form.kindField->text().isEmpty());
    EXPECT_EQ(form.count->value(), 0);
    EXPECT_TRUE(form.member.isEmpty());
}

class FormDraftTest : public ::testing::Test {
protected:
    void SetUp() override { LogInAs("10001"); }
    void TearDown() override
    {
        // What a test left kept goes with its account.
        LogInAs("10001");
        Open();
        LogInAs("10002");
        Open();
        g_UserInfo.Clear();
    }
};

TEST_F(FormDraftTest, WhatWasTypedAndChosenComesBackOnceToTheSameAccount)
{
    {
        const auto form = Open();
        Fill(*form);
        ASSERT_EQ(form->kindField->objectName(), QStringLiteral("travel"));
        EXPECT_TRUE(form->draft->Keep());
    }

    LogInAs("10002");
    {
        SCOPED_TRACE("another account");
        const auto form = Open();
        ExpectUntouched(*form);
    }

    LogInAs("10001");
    {
        const auto form = Open();
        EXPECT_EQ(form->name->text(), QStringLiteral("Spring fair"));
        EXPECT_EQ(form->note->toPlainText(), QStringLiteral("Hall 3"));
        EXPECT_FALSE(form->searchable->isChecked());
        EXPECT_TRUE(form->star->isChecked());
        EXPECT_FALSE(form->mesh->isChecked());
        EXPECT_EQ(form->kind->currentText(), QStringLiteral("travel"));
        EXPECT_EQ(form->kindField->objectName(), QStringLiteral("travel")) << "the kind's own field";
        EXPECT_EQ(form->kindField->text(), QStringLiteral("Berlin"));
        EXPECT_EQ(form->count->value(), 1);
        EXPECT_EQ(form->member, QStringLiteral("CP3"));
        EXPECT_TRUE(form->password->text().isEmpty()) << "a password is never kept";
    }
    {
        SCOPED_TRACE("once");
        const auto form = Open();
        ExpectUntouched(*form);
    }
}

TEST_F(FormDraftTest, AFormLeftAsItOpenedKeepsNothing)
{
    {
        const auto form = Open();
        // Entered and left: the hint is back, which counts as empty.
        form->name->setFocus();
        form->name->setText(QString());
        form->name->setText(QString::fromLatin1(kHint));
        QTest::keyClicks(form->password, QStringLiteral("secret"));
        EXPECT_FALSE(form->draft->Keep());
    }
    {
        const auto form = Open();
        form->searchable->setChecked(false);
        form->draft->Keep();
    }
    const auto unshown = std::make_unique<SampleForm>();
    EXPECT_FALSE(unshown->draft->Keep()) << "a form never shown holds nothing of the user's";
    const auto form = Open();
    EXPECT_FALSE(form->searchable->isChecked()) << "the draft kept before is still there";
}

// A forced log-off: the form closes at once, without its question, and keeps its draft.
TEST_F(FormDraftTest, TheEndOfTheSessionClosesTheFormWithoutAskingAndKeepsItsDraft)
{
    const QPointer<SampleForm> form = new SampleForm;
    form->setAttribute(Qt::WA_DeleteOnClose);
    form->show();
    QTest::keyClicks(form->note, QStringLiteral("Hall 3"));
    EXPECT_TRUE(form->EndWithSession());
    EXPECT_TRUE(form.isNull() || !form->isVisible());
    EXPECT_TRUE(form.isNull() || form->asked == 0) << "nothing asked";
    const auto again = Open();
    EXPECT_EQ(again->note->toPlainText(), QStringLiteral("Hall 3"));
}

}  // namespace form_draft
