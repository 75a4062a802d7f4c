/*
 * Checks the CRC step functions against catalogue values and Python's results, and Crc32OfText on
 * texts with a zero in them. A step takes the running value and one byte and returns the next
 * value. The start value and the final exclusive-or are left to the caller, so one step serves
 * several variants: UpdateCrc16 gives ARC from 0x0000 and MODBUS from 0xFFFF.
 */
#include "core/base/crc.h"
#include "tests/common/testsupport.h"

#include <QRandomGenerator>
#include <gtest/gtest.h>

namespace {

const QByteArray kCheck = "123456789";

// Fits the steps that need only the running value and a byte; the cast keeps bytes from 0x80 up
// from being sign-extended where char is signed.
template <typename Step>
std::uint32_t Run16(std::uint16_t init, Step step, const QByteArray& data)
{
    std::uint16_t crc = init;
    for (char c : data)
        crc = step(crc, static_cast<std::uint8_t>(c));
    return crc;
}

TEST(CrcFamily, CheckValuesOfEveryVariant)
{
    std::uint32_t crc32 = 0xFFFFFFFFu;
    for (char c : kCheck)
        crc32 = UpdateCrc32(crc32, static_cast<std::uint8_t>(c));
    EXPECT_EQ(crc32 ^ 0xFFFFFFFFu, 0xCBF43926u);

    // Check values of the published CRC catalogue, with each variant's start and end.
    EXPECT_EQ(Run16(0x0000, UpdateCrc16, kCheck), 0xBB3Du);             // ARC
    EXPECT_EQ(Run16(0xFFFF, UpdateCrc16, kCheck), 0x4B37u);             // MODBUS
    EXPECT_EQ(Run16(0x0000, UpdateCrcKermit, kCheck), 0x2189u);         // KERMIT
    // Run16 returns 32 bits, so the final inversion is limited to the low 16.
    EXPECT_EQ(Run16(0x0000, UpdateCrcDnp, kCheck) ^ 0xFFFFu, 0xEA82u);  // DNP
    EXPECT_EQ(Run16(0x0000, UpdateCrcCcitt, kCheck), 0x31C3u);          // XMODEM
    EXPECT_EQ(Run16(0xFFFF, UpdateCrcCcitt, kCheck), 0x29B1u);          // CCITT-FALSE

    // This step also needs the byte before the current one, 0 for the first, so previous may
    // change only after the step.
    std::uint16_t sick = 0;
    std::uint8_t previous = 0;
    for (char c : kCheck) {
        sick = UpdateCrcSick(sick, static_cast<std::uint8_t>(c), previous);
        previous = static_cast<std::uint8_t>(c);
    }
    // The SICK check value is given with its two bytes exchanged.
    EXPECT_EQ(static_cast<std::uint16_t>((sick >> 8) | (sick << 8)), 0x56A6u);
}

TEST(CrcFamily, Crc32AndCcittAgreeWithPythonOnRandomData)
{
    TESV_NEED_TOOL("python3");
    QByteArray data(4099, Qt::Uninitialized);
    // The fixed seed gives the same bytes on every run, so a failure can be repeated.
    QRandomGenerator gen(99);
    for (char& c : data)
        c = static_cast<char>(gen.bounded(256));
    const auto r = testsupport::Run("python3",
                                    {"-c",
                                     "import sys,zlib,binascii; d=sys.stdin.buffer.read(); "
                                     "print(zlib.crc32(d), binascii.crc_hqx(d, 0), binascii.crc_hqx(d, 0xFFFF))"},
                                    data);
    ASSERT_EQ(r.exitCode, 0) << r.err.toStdString();
    const QList<QByteArray> values = r.out.trimmed().split(' ');
    ASSERT_EQ(values.size(), 3);

    std::uint32_t crc32 = 0xFFFFFFFFu;
    for (char c : data)
        crc32 = UpdateCrc32(crc32, static_cast<std::uint8_t>(c));
    // Python's crc32 already includes the final inversion, which the step leaves out; crc_hqx has
    // none, so the next two compare directly.
    EXPECT_EQ(crc32 ^ 0xFFFFFFFFu, values[0].toULong());
    EXPECT_EQ(Run16(0x0000, UpdateCrcCcitt, data), values[1].toULong());
    EXPECT_EQ(Run16(0xFFFF, UpdateCrcCcitt, data), values[2].toULong());
}

TEST(CrcFamily, Crc32OfTextStopsAtTheFirstZero)
{
    EXPECT_EQ(Crc32OfText(""), 0u);
    EXPECT_EQ(Crc32OfText("123456789"), 0xCBF43926u);
    // The explicit length, 9 digits, the zero and 3 letters, carries the zero into the text;
    // without it the conversion would stop there and the test would prove nothing.
    EXPECT_EQ(Crc32OfText(QString::fromLatin1("123456789\0abc", 13)), 0xCBF43926u);
    EXPECT_EQ(Crc32OfText(QString::fromLatin1("\0abc", 4)), 0u);
    // The hand shake's six digits, as zlib's crc32 computes them.
    EXPECT_EQ(Crc32OfText("000000"), 0x394605E6u);
}

}  // namespace
