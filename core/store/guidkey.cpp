#include "core/store/guidkey.h"

#include <QUuid>

QString NewGuidKey()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper();
}
