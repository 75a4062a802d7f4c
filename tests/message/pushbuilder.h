#pragma once
// Builds push frames for the receive tests byte by byte, independently of the client's
// frame writers.
#include <QByteArray>
#include <cstdint>
#include <cstring>

class PushBuilder {
public:
    explicit PushBuilder(std::int32_t command, const QByteArray& chatId = "chat-1", std::int32_t seq = 1)
    {
        le32(0);
        bytes_.append('\x28');
        le32(command);
        fixed(chatId, 40);
        le32(seq);
    }
    PushBuilder& u8(std::uint8_t v)
    {
        bytes_.append(char(v));
        return *this;
    }
    PushBuilder& le32(std::int32_t v) { return raw(&v, 4); }
    PushBuilder& le64(std::int64_t v) { return raw(&v, 8); }
    PushBuilder& fixed(const QByteArray& text, int width)
    {
        bytes_.append(text.left(width));
        bytes_.append(QByteArray(width - std::min<int>(width, text.size()), '\0'));
        return *this;
    }
    PushBuilder& counted(const QByteArray& text)
    {
        le32(text.size());
        bytes_.append(text);
        return *this;
    }
    PushBuilder& append(const QByteArray& b)
    {
        bytes_.append(b);
        return *this;
    }
    // The frame with its length field set to its size.
    QByteArray frame() const
    {
        QByteArray f = bytes_;
        const std::int32_t n = f.size();
        std::memcpy(f.data(), &n, 4);
        return f;
    }

private:
    PushBuilder& raw(const void* p, int n)
    {  // the test machines are little-endian
        bytes_.append(static_cast<const char*>(p), n);
        return *this;
    }
    QByteArray bytes_;
};
