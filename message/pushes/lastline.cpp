/*
 * Chooses a conversation row's preview text, judging an attachment by its file name suffix alone
 * and loading the matching label from the resource texts.
 */
#include "message/pushes/lastline.h"

#include "core/picture/picture.h"
#include "core/text/restext.h"

#include <QFileInfo>

namespace {

constexpr int kVoiceText = 725;
constexpr int kPictureText = 732;
constexpr int kFileText = 5242;

int KindTextOf(const tagChatAttachment& file)
{
    const QString suffix = QFileInfo(file.filename).suffix();
    const QString extension = suffix.isEmpty() ? QString() : QStringLiteral(".") + suffix;
    if (IsImageFileName(extension))
        return kPictureText;
    if (extension.compare(QStringLiteral(".amr"), Qt::CaseInsensitive) == 0)
        return kVoiceText;
    return kFileText;
}

}  // namespace

QString ConversationLastLine(const QString& text, const QList<tagChatAttachment>& attachments)
{
    // Text of blanks alone counts as empty here, yet comes back unchanged without an attachment;
    // past this check first() has an element.
    if (!text.trimmed().isEmpty() || attachments.isEmpty())
        return text;
    return u'[' + LoadResText(KindTextOf(attachments.first())) + u']';
}
