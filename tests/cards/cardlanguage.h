#pragma once
#include "card/itemkinds.h"
#include "core/text/restext.h"
#include "tests/common/languagescope.h"

namespace testsupport {

// The language scope of the card windows: the program's texts and the card texts of
// `language`, with the kind tables (prompts, labels, names) refilled from them, as the card
// windows do when they are made. Everything goes back to Simplified Chinese afterwards.
class CardLanguageScope {
public:
    explicit CardLanguageScope(const QString& language) : texts_(language), previous_(CardResModule())
    {
        if (language != QStringLiteral("zh_CN")) {
            QString error;
            auto table =
                StringTable::Load(SourcePath(QStringLiteral("resources/strings/card_%1.txt").arg(language)), &error);
            EXPECT_TRUE(table) << language.toStdString() << ": " << error.toStdString();
            SetCardResModule(table ? std::make_shared<const StringTable>(std::move(*table)) : nullptr);
        } else {
            SetCardResModule(nullptr);
        }
        ReloadTables();
    }
    ~CardLanguageScope()
    {
        SetCardResModule(previous_);
        ReloadTables();
    }
    CardLanguageScope(const CardLanguageScope&) = delete;
    CardLanguageScope& operator=(const CardLanguageScope&) = delete;

private:
    static void ReloadTables()
    {
        for (auto table : {g_ItemPrompts, g_ItemLabels, g_ItemKindNames})
            LoadItemDefaultTexts(table, LoadCardResText);
    }
    LanguageScope texts_;
    StringTablePtr previous_;
};

}  // namespace testsupport
