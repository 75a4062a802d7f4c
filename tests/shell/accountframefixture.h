#pragma once
#include "core/base/globals.h"
#include "core/net/serviceaddress.h"
#include "core/net/sessioncookie.h"
#include "service/account/loginmethod.h"
#include "shell/controls/linklabel.h"
#include "tests/common/recordingopener.h"
#include "tests/common/scriptedprompter.h"
#include "tests/common/standin.h"
#include "work/operationrunner.h"

#include <QApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTcpServer>
#include <QTest>
#include <QTextCursor>
#include <QTextDocument>
#include <QWidget>

#include <gtest/gtest.h>

namespace testsupport {

// What a user does to a tab: the mouse, or the focus on it and Return, the keypad's Enter (which
// comes with the keypad modifier) or Space.
struct TabPress {
    const char* name;
    Qt::Key key;  // Qt::Key_unknown: the mouse
    Qt::KeyboardModifiers modifiers = Qt::NoModifier;
};
inline const TabPress kTabPresses[] = {{"click", Qt::Key_unknown},
                                       {"Return", Qt::Key_Return},
                                       {"keypad Enter", Qt::Key_Enter, Qt::KeypadModifier},
                                       {"Space", Qt::Key_Space}};

inline void PressTab(TLinkLabel* tab, const TabPress& press)
{
    if (press.key == Qt::Key_unknown) {
        QTest::mouseClick(tab, Qt::LeftButton);
        return;
    }
    tab->setFocus(Qt::TabFocusReason);
    QTest::keyClick(tab, press.key, press.modifiers);
}

}  // namespace testsupport

// A start window stand-in hosting one account frame, a stand-in service of the test's own, the
// server calls run at once on the test's thread, boxes and opened links recorded.
class AccountFrameTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(standin.Started());
        SetServerUrl(standin.BaseUrl());
        SetServiceWebUrl({});
        ClearSessionCookie();
        SetOperationRunner(&sync);
        host.resize(600, 440);
        LastMethodResult = 0;
    }
    void TearDown() override
    {
        SetOperationRunner(nullptr);
        ClearSessionCookie();
        LastMethodResult = 0;
    }

    // Shows the host as the active window, so focus moves as a user would see it.
    void ShowActive()
    {
        host.show();
        host.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&host));
    }

    // Points the service address at a port nobody listens on: every request fails as a dropped
    // connection does (a dropped kept-alive connection is retried by the transport itself).
    static void Unreachable()
    {
        QTcpServer probe;
        probe.listen(QHostAddress::LocalHost);
        const quint16 port = probe.serverPort();
        probe.close();
        SetServerUrl(QStringLiteral("http://127.0.0.1:%1/qo/").arg(port));
    }
    void Reachable() const { SetServerUrl(standin.BaseUrl()); }

    QList<QJsonObject> Bodies(const QString& path) const
    {
        QList<QJsonObject> out;
        for (const QByteArray& b : standin.Bodies(path))
            out << QJsonDocument::fromJson(b).object();
        return out;
    }
    QJsonArray SmsCodes() const
    {
        return standin.Admin(QStringLiteral("data"), QJsonDocument(QJsonObject{{"key", "smscodes"}})).array();
    }
    // The user's phone sends `code` to the gateway.
    void SmsArrives(const QString& from, const QString& code) const
    {
        const QJsonObject sms{{"from", from}, {"text", code}};
        standin.Admin(QStringLiteral("setdata"),
                      QJsonDocument(QJsonObject{{"key", "sms_in"}, {"value", QJsonArray{sms}}}));
    }
    // Whether the service now takes this account and password, asked as the login does.
    static int LoginCode(const QString& aid, const QString& password)
    {
        tagLoginParam p;
        p.aid = aid;
        p.password = password;
        p.version = ClientVersionText();
        TLoginMethod login;
        login.Params = &p;
        return login.Execute() ? login.GetReturnCode() : kResultRequestFailed;
    }
    QStringList BoxTexts() const
    {
        QStringList out;
        for (const auto& q : prompter.asked)
            out << q.text;
        return out;
    }

    testsupport::Standin standin;
    SyncOperationRunner sync;
    testsupport::ScriptedPrompter prompter;
    testsupport::RecordingOpener opener;
    QWidget host;
};

// One styled piece of a rich text: its text, colour and weight.
struct TextRun {
    QString text;
    QColor colour;
    bool bold = false;
};

// Checks that the document, from `start`, holds the runs in order, character by character
// (line breaks of the runs stand for paragraph breaks). Returns the position after them.
inline int ExpectRuns(const QTextDocument& doc, int start, const std::vector<TextRun>& runs)
{
    int pos = start;
    for (const TextRun& run : runs) {
        for (QChar c : run.text) {
            const QChar at = doc.characterAt(pos);
            if (c == u'\n') {
                EXPECT_EQ(at, QChar::ParagraphSeparator) << "break in \"" << run.text.toStdString() << "\"";
                ++pos;
                continue;
            }
            EXPECT_EQ(at, c) << "at " << pos << " of \"" << run.text.toStdString() << "\"";
            QTextCursor cur(const_cast<QTextDocument*>(&doc));
            cur.setPosition(pos + 1);
            const QTextCharFormat f = cur.charFormat();
            EXPECT_EQ(f.foreground().color(), run.colour) << "colour of \"" << run.text.toStdString() << "\"";
            EXPECT_EQ(f.fontWeight() >= QFont::Bold, run.bold) << "weight of \"" << run.text.toStdString() << "\"";
            ++pos;
        }
    }
    return pos;
}
