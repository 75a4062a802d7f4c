#pragma once
// The program logged in (LoggedInProgram) with its windows in the language a case is given:
// the cases that judge a window in each of the three languages.
#include "tests/app/loggedinprogram.h"
#include "tests/common/casename.h"
#include "tests/common/languagescope.h"

#include <optional>

class ProgramInLanguage : public LoggedInProgram, public ::testing::WithParamInterface<QString> {
public:
    // The name gtest gives a case of `language`.
    static std::string CaseOf(const ::testing::TestParamInfo<QString>& info)
    {
        return testsupport::CaseName(info.param.toStdString());
    }

protected:
    using LoggedInProgram::LoggedInProgram;

    void SetUp() override
    {
        language_.emplace(GetParam());
        LoggedInProgram::SetUp();
    }
    void TearDown() override
    {
        LoggedInProgram::TearDown();
        language_.reset();
    }

private:
    std::optional<testsupport::LanguageScope> language_;
};
