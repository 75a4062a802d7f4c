// A card exchange end to end, in-process against a stand-in with its message server: the
// program's real windows and the areas they register, the client logged in as demo. Another user sends demo a
// card; the push marks the collection page and the exchange page; demo agrees on the
// requests page, and the card sync that follows puts the card into demo's collection.
#include "app/start/programwindows.h"

#include "card/cardfonts.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/mydefcard.h"
#include "cards/exchange/exrequestlistmodel.h"
#include "cards/exchange/fmexchange.h"
#include "cards/exchange/fmexrequest.h"
#include "cards/view/viewcarddetail.h"
#include "core/base/globals.h"
#include "core/data/tdm.h"
#include "core/data/tdmother_store.h"
#include "core/data/userinfo.h"
#include "core/keyring/memorykeyring.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "core/skin/skinresources.h"
#include "core/text/restext.h"
#include "service/account/serverconfig.h"
#include "service/base/sessionlogin.h"
#include "shell/account/accounttab.h"
#include "shell/areas/arearegistry.h"
#include "shell/login/fmlogin.h"
#include "shell/login/frmlogin.h"
#include "shell/mainwindow/mainwindow.h"
#include "tests/app/loggedinprogram.h"
#include "tests/common/modaldriver.h"
#include "tests/common/screenshot.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/standin.h"
#include "tests/common/testsupport.h"
#include "work/operationrunner.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QListView>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTest>

namespace {

// Another user of the service, with a session of its own.
class Peer {
public:
    explicit Peer(QString baseUrl) : base_(std::move(baseUrl)) {}
    QJsonObject Call(const QString& path, const QJsonObject& body)
    {
        QNetworkRequest request(QUrl(base_ + path));
        request.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
        QNetworkReply* reply = net_.post(request, QJsonDocument(body).toJson(QJsonDocument::Compact));
        QEventLoop loop;
        QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        loop.exec();
        const QJsonObject answer = QJsonDocument::fromJson(reply->readAll()).object();
        reply->deleteLater();
        return answer;
    }

private:
    QString base_;
    QNetworkAccessManager net_;
};

using ExchangeEndToEnd = LoggedInProgram;

TEST_F(ExchangeEndToEnd, ACardSentByAPeerIsAgreedAndLandsInTheCollection)
{
    LogIn();
    QTest::mouseClick(program_->StartWindow().AreaImage(area::kCards), Qt::LeftButton);
    ASSERT_TRUE(QTest::qWaitFor([this] { return Main().isVisible(); }, 5000));
    auto* cards = dynamic_cast<TfmQuorel*>(Main().AreaFrame(area::kCards));
    ASSERT_NE(cards, nullptr);
    ASSERT_TRUE(QTest::qWaitFor([cards] { return cards->Model()->Count() > 0 && !cards->WaitBox(); }, 20000));

    // The exchange page opens on the own cards; its back button returns to the collection.
    Main().ShowArea(area::kExchange, 0);
    auto* exchange = dynamic_cast<TfmExChange*>(Main().AreaFrame(area::kExchange));
    ASSERT_NE(exchange, nullptr);
    ASSERT_NE(exchange->MyCards(), nullptr);
    exchange->BackClick();
    EXPECT_EQ(Main().CurrentArea(), area::kCards);
    EXPECT_FALSE(cards->Strip()->Dot()->isVisible());
    EXPECT_TRUE(exchange->RequestDot()->isHidden());

    // The peer makes a card and offers it to demo.
    Peer peer(standin_.BaseUrl());
    ASSERT_EQ(peer.Call("login", {{"aid", "peer"}, {"password", "peer123"}})["returnCode"].toInt(-1), 0);
    const QJsonObject made =
        peer.Call("uploadcard_s", {{"carddata", "<card/>"}, {"alias", QStringLiteral("李四的新名片")}, {"type", 0}});
    const QString cardId = made["returnValue"].toObject()["cardid"].toString();
    ASSERT_FALSE(cardId.isEmpty());
    const QJsonObject sent =
        peer.Call("sendcard", {{"cardid", cardId}, {"paids", QJsonArray{"demo"}}, {"autosend", 2}});
    ASSERT_EQ(sent["returns"].toArray()[0].toObject()["demo"].toObject()["returnCode"].toInt(-1), 0);

    ASSERT_TRUE(QTest::qWaitFor([&] { return cards->Strip()->Dot()->isVisible(); }, 20000)) << "the strip's mark";
    EXPECT_FALSE(exchange->RequestDot()->isHidden());
    const QImage collection = testsupport::Screenshot(Main(), QStringLiteral("endtoend_exchange_collection"));
    const QRect dot(cards->Strip()->Dot()->mapTo(&Main(), QPoint()), cards->Strip()->Dot()->size());
    EXPECT_LT(testsupport::ColourShare(collection, dot, collection.pixelColor(dot.topLeft()), 8), 1.0)
        << "the mark is drawn";

    // Demo clicks the marked strip, which opens the requests, and agrees to the new one.
    QTest::mouseClick(cards->Strip()->MiddleRow(), Qt::LeftButton);
    EXPECT_EQ(Main().CurrentArea(), area::kExchange);
    TfmExRequest* requests = exchange->Requests();
    ASSERT_NE(requests, nullptr);
    EXPECT_TRUE(requests->isVisible()) << "the requests page, not the own cards";
    EXPECT_EQ(exchange->CurrentTab(), 1);
    EXPECT_TRUE(exchange->RequestDot()->isHidden());
    const int row = requests->Model()->FindByCardId(cardId);
    ASSERT_GE(row, 0);
    requests->RowList()->setCurrentIndex(requests->Model()->index(row));
    EXPECT_EQ(requests->CardView()->CardId, cardId);
    testsupport::Screenshot(Main(), QStringLiteral("endtoend_exchange_requests"));
    prompter_.infoAnswers = {1};
    QTest::mouseClick(requests->AgreeButton(), Qt::LeftButton);
    EXPECT_EQ(requests->Model()->FindByCardId(cardId), -1);
    ASSERT_FALSE(prompter_.asked.empty());
    EXPECT_EQ(prompter_.asked.back().text, LoadResText(146));

    // The stand-in's notice starts the card sync, which files the card into the collection.
    ASSERT_TRUE(QTest::qWaitFor([&] { return cards->Model()->FindByCardId(cardId) >= 0; }, 20000))
        << "the card reached the collection";
    EXPECT_TRUE(driver_.Unexpected().isEmpty()) << driver_.Unexpected().join(',').toStdString();
}

}  // namespace
