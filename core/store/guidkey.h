#pragma once
#include <QString>

// A new GUID as 36 upper-case characters with four dashes and no braces: the key of new
// store rows, also used to name local picture and voice files.
QString NewGuidKey();
