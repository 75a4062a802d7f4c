/*
 * Names a resource kind for captions; anything but kNotice reads as a share.
 */
#include "groups/resources/resourcekinds.h"

#include "core/text/restext.h"

namespace resourcekind {

QString KindName(int restype)
{
    return LoadResText(restype == kNotice ? 427 : 428);
}

}  // namespace resourcekind
