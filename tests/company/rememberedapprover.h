#pragma once
#include "company/documents/checkhistory.h"

#include <QString>

#include <gtest/gtest.h>

// The approver dialog shows its list to a user who chose an approver before; with none it
// opens the company's people at once. Tests that answer the list give the logged-in user one.
inline void RememberAnApprover()
{
    EXPECT_TRUE(WriteCheckHistory(CheckHistoryPath(), {{QStringLiteral("张三"), QStringLiteral("P3"), 0}}));
}
