#pragma once
#include "tests/common/standin.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The stand-in's card store for the exchange pages. The demo user (10001) owns `own`, with
// `defaultId` as the default card ("" none); `waiting` are cards of the peer user (10002)
// waiting for demo's answer, in that order; `folds` are demo's folders.
struct ExOwnCard {
    QString id;
    QString alias;
    QString xml;
    int cardtype = 0;
    int source = 0;
};
struct ExWaitingCard {
    QString id;
    QString name;
    QString xml;
    int cardtype = 0;
};
inline void SeedExchange(const testsupport::Standin& standin, const QList<ExOwnCard>& own, const QString& defaultId,
                         const QList<ExWaitingCard>& waiting = {}, const QJsonArray& folds = {})
{
    auto card = [](const QString& id, const QString& owner, const QString& alias, const QString& name,
                   const QString& xml, int type, int source) {
        return QJsonObject{{"cardid", id},     {"owner", owner},   {"alias", alias}, {"carddata", xml},
                           {"cardtype", type}, {"source", source}, {"status", 1},    {"signcount", 0},
                           {"inputtime", 0},   {"lasttime", 0},    {"public", 0},    {"101", name},
                           {"101py", ""},      {"102", ""},        {"logo", ""}};
    };
    QJsonObject cards;
    // Ids are the keys, so when an id is repeated, within `own` or between `own` and `waiting`,
    // the card written last replaces the earlier one.
    for (const ExOwnCard& c : own)
        cards[c.id] = card(c.id, "10001", c.alias, c.alias, c.xml, c.cardtype, c.source);
    QJsonArray queue;
    for (int i = 0; i < waiting.size(); ++i) {
        const ExWaitingCard& w = waiting[i];
        cards[w.id] = card(w.id, "10002", w.name, w.name, w.xml, w.cardtype, 0);
        // The send time is 1000 plus the index, so the first card has 1000 and the third 1002:
        // distinct, and rising in list order.
        queue.append(
            QJsonObject{{"cardid", w.id}, {"from", "10002"}, {"remark", ""}, {"sendtime", 1000 + i}, {"source", 2}});
    }
    QJsonObject defaults;
    // Without a default the object stays empty, rather than holding an empty id for the user.
    if (!defaultId.isEmpty())
        defaults["10001"] = defaultId;
    const QJsonObject store{{"cards", cards},
                            {"default", defaults},
                            {"folds", QJsonObject{{"10001", folds}}},
                            {"coll", QJsonObject{{"10001", QJsonArray()}}},
                            {"waiting", QJsonObject{{"10001", queue}}},
                            {"deleted", QJsonObject()},
                            {"temps", QJsonArray()}};
    standin.Admin(QStringLiteral("setdata"), QJsonDocument(QJsonObject{{"key", "cardstore"}, {"value", store}}));
}
