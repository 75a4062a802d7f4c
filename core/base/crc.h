#pragma once
#include <QString>
#include <cstdint>

// Update steps of the common CRC routines, one byte at a time. Each takes the running value
// and returns the new one; the caller supplies the initial value and any final inversion
// (CRC-32: start 0xFFFFFFFF, invert at the end; MODBUS and CCITT-FALSE start 0xFFFF; DNP
// inverts at the end; ARC, KERMIT, XMODEM and SICK start 0).

// CRC-32 (ISO-HDLC, Ethernet, zlib): reflected 0xEDB88320.
std::uint32_t UpdateCrc32(std::uint32_t crc, std::uint8_t byte);
// The CRC-16 and CRC-CCITT kinds below complete the family; no caller needs them yet.
// CRC-16 of the ARC and MODBUS kind: reflected 0xA001.
std::uint16_t UpdateCrc16(std::uint16_t crc, std::uint8_t byte);
// CRC-16/KERMIT: reflected 0x8408.
std::uint16_t UpdateCrcKermit(std::uint16_t crc, std::uint8_t byte);
// CRC-16/DNP: reflected 0xA6BC.
std::uint16_t UpdateCrcDnp(std::uint16_t crc, std::uint8_t byte);
// CRC-CCITT of the XMODEM and CCITT-FALSE kind: 0x1021, not reflected.
std::uint16_t UpdateCrcCcitt(std::uint16_t crc, std::uint8_t byte);
// CRC-16/SICK: 0x8005 with the previous byte mixed in (0 before the first byte).
std::uint16_t UpdateCrcSick(std::uint16_t crc, std::uint8_t byte, std::uint8_t previous);

// The standard CRC-32 of the text's UTF-8 bytes up to the first zero byte.
std::uint32_t Crc32OfText(const QString& text);
