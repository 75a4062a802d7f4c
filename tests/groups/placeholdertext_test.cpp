// The grey hint of the group forms' fields: how it comes and goes with the focus, and a field
// deleted while it has the focus (a window closed before its deactivation reached the field).
#include "groups/placeholdertext.h"

#include <QApplication>
#include <QLineEdit>
#include <QTest>
#include <QTextEdit>
#include <QVBoxLayout>
#include <QWidget>

#include <gtest/gtest.h>

#include <functional>

namespace {

struct FieldCase {
    const char* name;
    std::function<QWidget*(QWidget*)> make;
};

const FieldCase kFields[] = {
    {"line", [](QWidget* parent) -> QWidget* { return new QLineEdit(parent); }},
    {"text", [](QWidget* parent) -> QWidget* { return new QTextEdit(parent); }},
};

TEST(PlaceholderText, TheHintLeavesOnEntryAndComesBackOnAnEmptyExit)
{
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QWidget* field = c.make(&window);
        auto* other = new QLineEdit(&window);
        column->addWidget(field);
        column->addWidget(other);
        auto* hint = new TPlaceholderText(field, QStringLiteral("请输入标题"));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        EXPECT_TRUE(hint->Text().isEmpty()) << "the hint is no text";
        field->setFocus();
        EXPECT_TRUE(hint->Text().isEmpty());
        other->setFocus();
        EXPECT_TRUE(hint->Text().isEmpty());
        EXPECT_EQ(field->palette().color(QPalette::Text), QColor(153, 153, 153)) << "grey again";
    }
}

TEST(PlaceholderText, AFieldDeletedWithTheFocusIsLeftAlone)
{
    for (const FieldCase& c : kFields) {
        SCOPED_TRACE(c.name);
        QWidget window;
        auto* column = new QVBoxLayout(&window);
        QWidget* field = c.make(&window);
        column->addWidget(field);
        new TPlaceholderText(field, QStringLiteral("请输入标题"));
        window.show();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        field->setFocus();
        ASSERT_TRUE(field->hasFocus());
        // Its destructor takes the focus away when it is a plain widget and no edit any more.
        delete field;
        EXPECT_EQ(QApplication::focusWidget(), nullptr);
    }
}

}  // namespace
