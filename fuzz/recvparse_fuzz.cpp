// The input is one whole frame as the receive loop hands it over. Any read outside it is an
// ASan report; a record from a frame shorter than the parser's least size is a logic fault.
#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "message/recvparse.h"

namespace {

QByteArrayView View(const uint8_t* data, size_t size)
{
    return QByteArrayView(reinterpret_cast<const char*>(data), qsizetype(size));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArrayView frame = View(data, size);
#if defined(TESV_FUZZ_PERSON)
    auto rec = TTcpRecvParsePerson().Parse(frame);
    if (rec && size < 107)
        abort();
#elif defined(TESV_FUZZ_COMPANY)
    auto rec = TTcpRecvParseCompany().Parse(frame);
    if (rec && size < 147)
        abort();
#elif defined(TESV_FUZZ_FIXGROUP)
    auto rec = TTcpRecvParseFixGroup().Parse(frame);
    if (rec && size < 106)
        abort();
#elif defined(TESV_FUZZ_GROUP)
    auto rec = TTcpRecvParseGroup().Parse(frame);
    if (rec && size < 106)
        abort();
#elif defined(TESV_FUZZ_SYSTEMTOPER)
    auto rec = TTcpRecvParseSystemtoper().Parse(frame);
    if (rec && size < 105)
        abort();
#elif defined(TESV_FUZZ_SYSTOGROUP)
    auto rec = TTcpRecvParseSystoGroup().Parse(frame);
    if (rec && (size < 105 || rec->id1.isEmpty()))
        abort();
#else
#error "pick a parser"
#endif
    return 0;
}
