#pragma once
#include <QString>

// The web page addresses of the configuration fetched at login; empty before one was
// fetched or when it names none.
QString ConfiguredProductUrl();
QString ConfiguredMeetingsUrl();
