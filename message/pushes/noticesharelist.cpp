/*
 * Keeps a queue without duplicates under one mutex, emptied in one go.
 */
#include "message/pushes/noticesharelist.h"

bool TNoticeShareList::Append(tagNoticeShareParam marker)
{
    std::lock_guard lock(m_);
    if (items_.contains(marker))
        return false;
    items_.append(std::move(marker));
    return true;
}

QList<tagNoticeShareParam> TNoticeShareList::TakeAll()
{
    QList<tagNoticeShareParam> out;
    std::lock_guard lock(m_);
    // The swap leaves items_ empty, so a marker already taken can be appended again.
    out.swap(items_);
    return out;
}

bool TNoticeShareList::IsEmpty() const
{
    std::lock_guard lock(m_);
    return items_.isEmpty();
}
