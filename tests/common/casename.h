#pragma once
#include <string>
#include <string_view>

namespace testsupport {

// A parameterised case's name for GoogleTest from a readable text: letters and digits kept,
// bytes above ASCII as "xHH", every other run of characters one '_'. A name of digits alone
// gets a leading "Case": CTest takes such a name for GoogleTest's index and shows the printed
// parameter instead.
std::string CaseName(std::string_view text);

// Adds a failing test "ParameterisedCases.HaveNames" to the binary when a parameterised suite
// has no name generator, so its cases would be known only by their index.
void RegisterCaseNameCheck();

}  // namespace testsupport
