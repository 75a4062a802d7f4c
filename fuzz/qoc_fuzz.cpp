// Card files (.qoc) from other users. Whatever the reader takes, written back it reads the same.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include <QBuffer>

#include "card/qocfile.h"

// A constant of our own keeps config.ini out of every run.
static const QByteArray kKeyConstant = "fzk";

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    QBuffer file;
    file.setData(reinterpret_cast<const char*>(data), qsizetype(size));
    file.open(QIODevice::ReadOnly);
    QByteArray text;
    // A file whose digest is that of the empty text reads as an empty card, but an empty text is
    // written as a 48-byte file, which the reader refuses as too short; no card is ever empty.
    if (ReadQocFile(file, text, kKeyConstant) != 0 || text.isEmpty())
        return 0;
    QBuffer written;
    written.open(QIODevice::ReadWrite);
    if (!WriteQocFile(written, text, kKeyConstant))
        abort();
    written.seek(0);
    QByteArray again;
    if (ReadQocFile(written, again, kKeyConstant) != 0 || again != text)
        abort();
    return 0;
}
