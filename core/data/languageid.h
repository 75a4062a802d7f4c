#pragma once

// Language ids are Windows language identifiers, as config.ini's LANGUAGEID and the
// language table file names carry them (2052 Simplified Chinese, 1028 Traditional
// Chinese, 1033 English, ...).

class QLocale;

// The desktop's user-interface language as such an id; 1033 when it has none.
int SystemUiLanguageId();
// The id of a locale; 1033 for a language without one.
int LanguageIdOfLocale(const QLocale& locale);

// The language code the message connection sends at login: 1033 gives 1, 1028 gives 2,
// 1042 gives 3, 1041 gives 4, 1034 gives 5, anything else 0.
int LanguageToTcpCode(int languageId);
