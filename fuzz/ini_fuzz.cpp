// config.ini as a user, an older version or a damaged disk may leave it. Whatever the file
// holds, writing a key must make exactly that value readable again and leave the other keys
// of the file as they read before.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <memory>

#include "core/base/inifile.h"

namespace {

struct Key {
    const char* section;
    const char* key;
};

const Key kKeys[] = {{"SERVER", "URL"}, {"SETTINGS", "LANGUAGEID"}, {"settings", "printlog"}, {"NEW", "K"}};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray text(reinterpret_cast<const char*>(data), qsizetype(size));
    QString before[std::size(kKeys)];
    bool had[std::size(kKeys)];
    for (size_t i = 0; i < std::size(kKeys); ++i)
        had[i] = TIniFile::Find(text, kKeys[i].section, kKeys[i].key, &before[i]);

    for (size_t w = 0; w < std::size(kKeys); ++w) {
        const QString value = QStringLiteral("https://x.example/qo/%1").arg(w);
        const QByteArray out = TIniFile::Replace(text, kKeys[w].section, kKeys[w].key, value);
        QString read;
        if (!TIniFile::Find(out, kKeys[w].section, kKeys[w].key, &read) || read != value)
            abort();
        for (size_t i = 0; i < std::size(kKeys); ++i) {
            if (QString(kKeys[i].section).compare(kKeys[w].section, Qt::CaseInsensitive) == 0
                && QString(kKeys[i].key).compare(kKeys[w].key, Qt::CaseInsensitive) == 0)
                continue;
            QString after;
            if (TIniFile::Find(out, kKeys[i].section, kKeys[i].key, &after) != had[i] || after != before[i])
                abort();
        }
    }
    return 0;
}
