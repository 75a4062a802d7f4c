#pragma once
#include <json/value.h>
#include <string>

// The one writer of JSON bytes that go on the wire: service method requests and the chat
// recipients and content texts. The service and the message server compare these bytes
// exactly, so the form is fixed:
//   - compact: no white space anywhere;
//   - object members in ascending byte order of their UTF-8 keys;
//   - strings as raw UTF-8 (well-formed sequences unchanged, each ill-formed one as U+FFFD),
//     with the escapes \" \\ \b \f \n \r \t and \u00XX (upper-case hex) for every
//     other byte below 0x20;
//   - integers in full decimal, 64-bit values included; doubles in their shortest
//     round-trip form with a ".0" when they hold a whole number, non-finite doubles as null;
//   - one line feed after the value, counted in any length prefix the caller writes.
// jsoncpp's FastWriter must not be used for these bytes: it escapes every non-ASCII
// character as \uXXXX.

// The value in wire form, line feed included. A null value gives "null\n", an empty
// object "{}\n", an empty array "[]\n" (the chat recipients send "[]\n").
std::string WriteWireJson(const Json::Value& value);

// The body of a service method request: "" when the request has no members (null, or an
// object or array without elements), otherwise WriteWireJson of it.
std::string WireRequestBody(const Json::Value& value);
