#pragma once
#include "tests/work/standinfixture.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

// The stand-in's card store for the pickers: the demo user's collection of `count` cards
// ("C001" named "Card 001" ...), listed by the service in that order; the first
// `inFirstFolder` in folder F1 "客户", the rest in F2 "同事" (F2 only when there are more).
// The demo user's own cards are "M1" ... named "我的名片1" ..., one per entry of `own`: its card
// XML and card type.
struct OwnCard {
    QString xml;
    int cardtype = 0;
};
inline void SeedCards(const testsupport::Standin& standin, int count, int inFirstFolder, const QList<OwnCard>& own = {})
{
    QJsonObject cards;
    QJsonArray coll;
    auto card = [](const QString& id, const QString& owner, const QString& name, const QString& xml, int type) {
        return QJsonObject{{"cardid", id}, {"owner", owner}, {"alias", name},  {"carddata", xml}, {"cardtype", type},
                           {"source", 0},  {"status", 1},    {"signcount", 0}, {"inputtime", 0},  {"lasttime", 0},
                           {"public", 0},  {"101", name},    {"101py", ""},    {"102", ""},       {"logo", ""}};
    };
    for (int i = 1; i <= count; ++i) {
        const QString id = QStringLiteral("C%1").arg(i, 3, 10, QChar('0'));
        cards[id] = card(id, QString(), QStringLiteral("Card %1").arg(i, 3, 10, QChar('0')), QString(), 0);
        coll.append(QJsonObject{{"cardid", id},
                                {"exid", ""},
                                {"foldid", i <= inFirstFolder ? "F1" : "F2"},
                                {"type", 0},
                                {"receivetime", 1'000'000 - i},
                                {"lastinteracttime", 0},
                                {"replytime", 0},
                                {"vpi", 0},
                                {"mails", QJsonArray()}});
    }
    for (int i = 1; i <= own.size(); ++i) {
        const QString id = QStringLiteral("M%1").arg(i);
        cards[id] =
            card(id, QStringLiteral("10001"), QStringLiteral("我的名片%1").arg(i), own[i - 1].xml, own[i - 1].cardtype);
    }
    QJsonArray folds{QJsonObject{{"foldid", "F1"}, {"foldname", QStringLiteral("客户")}, {"type", 0}}};
    if (count > inFirstFolder)
        folds.append(QJsonObject{{"foldid", "F2"}, {"foldname", QStringLiteral("同事")}, {"type", 0}});
    const QJsonObject store{{"cards", cards},
                            {"default", QJsonObject()},
                            {"folds", QJsonObject{{"10001", folds}}},
                            {"coll", QJsonObject{{"10001", coll}}},
                            {"waiting", QJsonObject()},
                            {"deleted", QJsonObject()},
                            {"temps", QJsonArray()}};
    standin.Admin(QStringLiteral("setdata"), QJsonDocument(QJsonObject{{"key", "cardstore"}, {"value", store}}));
}
