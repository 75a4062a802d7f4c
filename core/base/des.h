#pragma once
#include <cstdint>

// The DES block cipher (FIPS 46-3), one 8-byte block at a time. Blocks are read as two
// big-endian 32-bit words, so bit 1 of the standard is the top bit of byte 0. Callers that
// encrypt a buffer run each 8-byte block through on its own (electronic codebook).

// Both key schedules made from one key, so one context serves both directions.
struct DesContext {
    std::uint32_t encrypt[32];
    std::uint32_t decrypt[32];
};

constexpr int kDesBadKeyLength = 3;
constexpr int kDesBadMode = 4;

// `mode` must be 0 or 16 (it is only checked) and `keyLength` 8: otherwise kDesBadMode or
// kDesBadKeyLength, checked in that order, and the context is left as it was. The low bit of
// every key byte (the parity bit) takes no part.
int DesSetKey(const std::uint8_t* key, int keyLength, int mode, DesContext& context);

// `in` and `out` may be the same 8 bytes.
void DesEncryptBlock(const std::uint8_t* in, std::uint8_t* out, const DesContext& context);
void DesDecryptBlock(const std::uint8_t* in, std::uint8_t* out, const DesContext& context);
