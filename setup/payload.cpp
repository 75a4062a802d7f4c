#include "setup/launcher.h"

#include "core/data/tdm.h"

// The installer's bytes are linked into the program as they are; the digest in the
// compile definitions makes a new payload a new object file for every compiler cache.
asm(R"(
    .section .rodata
    .balign 16
    .globl tesv_setup_payload_begin
tesv_setup_payload_begin:
    .incbin ")" TESV_SETUP_PAYLOAD_PATH R"("
    .globl tesv_setup_payload_end
tesv_setup_payload_end:
    .previous
)");

extern "C" const char tesv_setup_payload_begin[];
extern "C" const char tesv_setup_payload_end[];

SetupPayload EmbeddedPayload()
{
    return {QByteArray::fromRawData(tesv_setup_payload_begin, tesv_setup_payload_end - tesv_setup_payload_begin),
            QStringLiteral(TESV_SETUP_PAYLOAD_NAME)};
}

QString EmbeddedServiceUrl()
{
    return DefaultServiceUrl();
}

QByteArray EmbeddedPayloadSha256()
{
    return QByteArrayLiteral(TESV_SETUP_PAYLOAD_SHA256);
}
