#include "work/operations/mycardsjson.h"

#include "core/json/wirejson.h"
#include "work/facades/cards.h"

#include <json/value.h>

#include <algorithm>
#include <initializer_list>
#include <string>
#include <utility>

namespace {

// Sources of the cards a user made; other values mark cards that are not the user's own make.
constexpr int kFirstOwnSource = 0;
constexpr int kEndOwnSource = 100;

// One JSON token as the wire writer spells it (escapes, raw UTF-8), without its line feed.
std::string Token(const Json::Value& value)
{
    std::string text = WriteWireJson(value);
    text.pop_back();
    return text;
}

std::string Utf8(const QString& text)
{
    return text.toStdString();
}

// jsoncpp and the wire writer both order members by key; the pages read these members in a
// fixed order, so the object is laid out here and every key and value goes through the writer.
std::string OrderedObject(std::initializer_list<std::pair<const char*, QString>> members)
{
    std::string out = "{";
    for (const auto& [key, value] : members) {
        if (out.size() > 1)
            out += ',';
        out += Token(Json::Value(key));
        out += ':';
        out += Token(Json::Value(Utf8(value)));
    }
    out += '}';
    return out;
}

}  // namespace

QString MyCardsJson(std::vector<std::unique_ptr<tagEnumcard_sParam>> cards, const QString& defaultId)
{
    std::erase_if(cards, [](const auto& c) { return !c || c->source < kFirstOwnSource || c->source >= kEndOwnSource; });
    if (cards.empty())
        return QString();
    const auto def = std::find_if(cards.begin(), cards.end(), [&](const auto& c) { return c->cardid == defaultId; });
    if (def != cards.end())
        std::rotate(cards.begin(), def, def + 1);
    std::string out = "[";
    for (const auto& c : cards) {
        if (out.size() > 1)
            out += ',';
        out += OrderedObject({{"id", c->cardid}, {"name", c->alias}, {"alias", c->alias}});
    }
    out += ']';
    return QString::fromStdString(out);
}

QString BuildMyCardsJson()
{
    int total = 0;
    auto cards = CtrlEnumcard_s(&total, 0, 0);
    if (!cards || cards->empty())
        return QString();
    QString defaultId;
    if (auto def = CtrlGetDefaultCard())
        defaultId = def->cardid;
    return MyCardsJson(std::move(*cards), defaultId);
}
