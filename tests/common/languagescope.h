#pragma once
#include "core/text/restext.h"
#include "tests/common/testsupport.h"

#include <QStringList>

#include <gtest/gtest.h>

namespace testsupport {

// The three languages every window is rendered in.
inline QStringList WindowLanguages()
{
    return {QStringLiteral("zh_CN"), QStringLiteral("zh_TW"), QStringLiteral("en")};
}

// Puts the string table of `language` in force for the life of the object, as the program
// does at start-up: zh_CN is the program's own table, the others come from
// resources/strings/. Header-only, for the tests of any layer above core.
class LanguageScope {
public:
    explicit LanguageScope(const QString& language) : previous_(ResModule())
    {
        if (language == QStringLiteral("zh_CN")) {
            SetResModule(nullptr);
            return;
        }
        QString error;
        auto table = StringTable::Load(SourcePath(QStringLiteral("resources/strings/%1.txt").arg(language)), &error);
        EXPECT_TRUE(table) << language.toStdString() << ": " << error.toStdString();
        SetResModule(table ? std::make_shared<const StringTable>(std::move(*table)) : nullptr);
    }
    ~LanguageScope() { SetResModule(previous_); }
    LanguageScope(const LanguageScope&) = delete;
    LanguageScope& operator=(const LanguageScope&) = delete;

private:
    StringTablePtr previous_;
};

}  // namespace testsupport
