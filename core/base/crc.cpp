/*
 * Advances CRC values byte by byte through 256-entry tables, each entry holding the effect of
 * eight single-bit steps. The reflected kinds share one table builder and one step that shift
 * right; CCITT shifts left with its own table, and SICK works without one. Crc32OfText is the
 * complete calculation, with start value and final inversion included.
 */
#include "core/base/crc.h"

#include <QByteArray>
#include <array>

namespace {

// The tables are constants made by the compiler, so they exist before any code runs and
// no thread can see one half-built.
template <typename T>
constexpr std::array<T, 256> ReflectedTable(T polynomial)
{
    std::array<T, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        T v = static_cast<T>(i);
        // Entry 0x80 shows the rule: seven shifts bring its bit down to bit 0, and the eighth
        // drops it and leaves the bare polynomial.
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 1) ? static_cast<T>((v >> 1) ^ polynomial) : static_cast<T>(v >> 1);
        table[i] = v;
    }
    return table;
}

constexpr std::array<std::uint16_t, 256> CcittTable()
{
    std::array<std::uint16_t, 256> table{};
    for (unsigned i = 0; i < 256; ++i) {
        std::uint16_t v = static_cast<std::uint16_t>(i << 8);
        // The mirror image of the reflected loop: entry 1 starts as 0x0100, reaches 0x8000 after
        // seven shifts, and the eighth leaves 0x1021. The cast drops the bit shifted out, since
        // the arithmetic is done in int.
        for (int bit = 0; bit < 8; ++bit)
            v = (v & 0x8000) ? static_cast<std::uint16_t>((v << 1) ^ 0x1021) : static_cast<std::uint16_t>(v << 1);
        table[i] = v;
    }
    return table;
}

constexpr auto kCrc32Table = ReflectedTable<std::uint32_t>(0xEDB88320u);
constexpr auto kCrc16Table = ReflectedTable<std::uint16_t>(0xA001);
constexpr auto kKermitTable = ReflectedTable<std::uint16_t>(0x8408);
constexpr auto kDnpTable = ReflectedTable<std::uint16_t>(0xA6BC);
constexpr auto kCcittTable = CcittTable();

template <typename T>
T ReflectedStep(const std::array<T, 256>& table, T crc, std::uint8_t byte)
{
    return static_cast<T>((crc >> 8) ^ table[(crc ^ byte) & 0xFF]);
}

}  // namespace

std::uint32_t UpdateCrc32(std::uint32_t crc, std::uint8_t byte)
{
    return ReflectedStep(kCrc32Table, crc, byte);
}

std::uint16_t UpdateCrc16(std::uint16_t crc, std::uint8_t byte)
{
    return ReflectedStep(kCrc16Table, crc, byte);
}

std::uint16_t UpdateCrcKermit(std::uint16_t crc, std::uint8_t byte)
{
    return ReflectedStep(kKermitTable, crc, byte);
}

std::uint16_t UpdateCrcDnp(std::uint16_t crc, std::uint8_t byte)
{
    return ReflectedStep(kDnpTable, crc, byte);
}

std::uint16_t UpdateCrcCcitt(std::uint16_t crc, std::uint8_t byte)
{
    return static_cast<std::uint16_t>((crc << 8) ^ kCcittTable[((crc >> 8) ^ byte) & 0xFF]);
}

std::uint16_t UpdateCrcSick(std::uint16_t crc, std::uint8_t byte, std::uint8_t previous)
{
    // From 0, byte 0x31 with previous 0 gives 0x0031; then 0x32 with previous 0x31 doubles that to
    // 0x0062 and mixes in 0x3132, giving 0x3150.
    crc = (crc & 0x8000) ? static_cast<std::uint16_t>((crc << 1) ^ 0x8005) : static_cast<std::uint16_t>(crc << 1);
    return static_cast<std::uint16_t>(crc ^ (byte | (previous << 8)));
}

std::uint32_t Crc32OfText(const QString& text)
{
    std::uint32_t crc = 0xFFFFFFFFu;
    for (const char c : text.toUtf8()) {
        if (c == '\0')
            break;
        crc = UpdateCrc32(crc, static_cast<std::uint8_t>(c));
    }
    // For an empty text the loop does nothing and the two inversions cancel to 0.
    return crc ^ 0xFFFFFFFFu;
}
