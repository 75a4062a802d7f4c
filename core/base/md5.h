#pragma once
#include <QByteArray>
#include <QByteArrayView>
#include <cstddef>
#include <cstdint>

// The MD5 message digest (RFC 1321).
struct Md5Context {
    std::uint32_t state[4];
    std::uint64_t bitCount;
    std::uint8_t buffer[64];
};

void Md5Init(Md5Context& context);
// Adds `count` bytes; any number of calls, any count including 0.
void Md5Update(Md5Context& context, const void* data, std::size_t count);
// Writes the 16-byte digest and clears the whole context; Md5Init it again before reuse.
void Md5Final(std::uint8_t* digest, Md5Context& context);

// The 16-byte digest of `bytes` in one call.
QByteArray Md5Of(QByteArrayView bytes);
