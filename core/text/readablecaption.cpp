/*
 * Puts a stock text from the string table in place of a caption that is empty or only white space.
 */
#include "core/text/readablecaption.h"

#include "core/text/restext.h"

namespace {
constexpr int kNoNameText = 5408;
}  // namespace

QString ReadableCaption(const QString& caption)
{
    return caption.trimmed().isEmpty() ? LoadResText(kNoNameText) : caption;
}
