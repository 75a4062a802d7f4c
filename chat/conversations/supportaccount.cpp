#include "chat/conversations/supportaccount.h"

#include "core/base/inifile.h"
#include "core/base/paths.h"

namespace {

QString Setting(const TIniFile& ini, const char* key, const char* builtIn)
{
    const QString value = ini.ReadString(QStringLiteral("SETTINGS"), QString::fromLatin1(key)).trimmed();
    return value.isEmpty() ? QString::fromUtf8(builtIn) : value;
}

}  // namespace

TSupportAccount TSupportAccount::Configured()
{
    const TIniFile ini(DataFolder() + QStringLiteral("config.ini"));
    return {Setting(ini, "SUPPORTUSERID", kDefaultPeerId), Setting(ini, "SUPPORTCARDID", kDefaultCardId),
            Setting(ini, "SUPPORTCOMPANY", kDefaultCompany)};
}
