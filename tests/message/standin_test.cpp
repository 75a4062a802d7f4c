// The stand-in's message server driven by our frames over loopback: both sides were written
// from the protocol independently, so agreement here checks the wire format end to end.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSslCertificate>
#include <QSslConfiguration>
#include <QSslSocket>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QtEndian>

#include "message/chatjson.h"
#include "message/connactions.h"
#include "message/recvparse.h"
#include "message/sendchatactions.h"
#include "tests/common/childprocess.h"
#include "tests/common/testsupport.h"

namespace {

// The limit of one blocking wait, not of a whole test: each socket wait in the helpers below
// starts it afresh, so a reply that trickles in can take longer in total.
constexpr int kWaitMs = 10000;
// The server's start, as testsupport::Standin waits for it: python starts slowly on a loaded machine.
constexpr int kStartMs = 60000;
constexpr std::uint32_t kCrcOf123456 = 0x0972D361;  // zlib.crc32(b"123456")

// Each test drives two connections: frames go over the message port, while the control connection
// scripts the server and asks what it has received. gtest builds a new fixture for each test, so
// every test has its own server process, and refusals or results set up in one do not reach the
// next.
class ConnActionStandIn : public ::testing::Test {
protected:
    // A fatal failure in here, also one raised inside StartServer, makes gtest leave out the test
    // body.
    void SetUp() override { StartServer({}); }

    // Both ports are passed as 0, so the numbers in use are known only from the server's ready
    // line. That line goes to a file, which is polled until it is complete.
    void StartServer(const QStringList& extraArgs)
    {
        TESV_NEED_TOOL("python3");
        const QString out = serverDir_.filePath("msgserver.out");
        ASSERT_TRUE(server_.Start(testsupport::Python3(),
                                  QStringList{testsupport::SourcePath("tests/standin/msgserver.py"), "--port", "0",
                                              "--control-port", "0", "--auth-code", "AUTH-1", "--parent-pid",
                                              QString::number(QCoreApplication::applicationPid())}
                                      + extraArgs,
                                  {}, out, serverDir_.filePath("msgserver.err")));
        QByteArray ready;  // msgserver ready port=N control=M
        const QDeadlineTimer deadline(kStartMs);
        // Waiting for the newline matters because a read can catch half a line, say port=51 of
        // port=51234. A server that ends early or a passed deadline also leaves the loop; port_
        // then stays 0 unless the line held it, and the check below prints what was read.
        while (!ready.endsWith('\n') && server_.Running() && !deadline.hasExpired()) {
            QThread::msleep(10);
            ready = testsupport::ReadFile(out);
        }
        // For "msgserver ready port=5001 control=5002" the prefixes of 5 and 8 characters are cut
        // off, which leaves 5001 and 5002. toUShort gives 0 for anything that is not a number.
        for (const QByteArray& part : ready.trimmed().split(' ')) {
            if (part.startsWith("port="))
                port_ = part.mid(5).toUShort();
            if (part.startsWith("control="))
                controlPort_ = part.mid(8).toUShort();
        }
        ASSERT_NE(port_, 0) << ready.toStdString();
        control_.connectToHost("127.0.0.1", controlPort_);
        ASSERT_TRUE(control_.waitForConnected(kWaitMs));
    }

    // Sends one command and blocks for its one reply line, which keeps replies paired with
    // commands. After a timeout or a lost connection the result is an empty object, whose lookups
    // give false, 0 or an empty string to the caller's checks.
    QJsonObject Control(const QJsonObject& cmd)
    {
        // The newline ends the command, so the JSON must be compact: the indented form has line
        // breaks of its own.
        control_.write(QJsonDocument(cmd).toJson(QJsonDocument::Compact) + "\n");
        control_.waitForBytesWritten(kWaitMs);
        while (!control_.canReadLine())
            if (!control_.waitForReadyRead(kWaitMs))
                return {};
        return QJsonDocument::fromJson(control_.readLine()).object();
    }

    // No event loop runs in these tests, so the socket's buffer is emptied by waiting here. One
    // wait may write only a part, hence the loop. A failure is not reported; it shows when the
    // answer is read. QSslSocket derives from QTcpSocket, so the TLS test uses the same helpers.
    static void Write(QTcpSocket& s, const QByteArray& bytes)
    {
        s.write(bytes);
        while (s.bytesToWrite() > 0)
            if (!s.waitForBytesWritten(kWaitMs))
                return;
    }

    // Appends exactly n bytes to out, or nothing: after a timeout or a close, what did arrive
    // stays in the socket's buffer.
    static bool ReadExact(QTcpSocket& s, qint64 n, QByteArray* out)
    {
        while (s.bytesAvailable() < n)
            if (!s.waitForReadyRead(kWaitMs))
                return false;
        *out += s.read(n);
        return true;
    }

    // One frame as the client's reader takes it: the length, then the rest when it is sane.
    static QByteArray ReadFrame(QTcpSocket& s, FrameLength* judged = nullptr)
    {
        QByteArray f;
        if (!ReadExact(s, 4, &f))
            return {};
        // The length is a signed little-endian 32-bit value that counts its own four bytes. A
        // frame of 53 therefore has 49 more bytes to read, which is the subtraction below.
        const FrameLength j = JudgeFrameLength(qFromLittleEndian<qint32>(f.constData()));
        if (judged)
            *judged = j;
        // With any other verdict the body is left unread and only the four length bytes are
        // returned, so the connection is no longer at the start of a frame.
        if (j == FrameLength::More)
            ReadExact(s, qFromLittleEndian<qint32>(f.constData()) - 4, &f);
        return f;
    }

    // Leaves the connection ready for a login. It returns nothing because gtest's ASSERT macros
    // need a void function.
    void Connect(QTcpSocket& s)
    {
        s.connectToHost("127.0.0.1", port_);
        ASSERT_TRUE(s.waitForConnected(kWaitMs));
        TTcpHandShakeAction hs;
        hs.SetParams("123456", kCrcOf123456);
        Write(s, hs.FrameToBytes());
        ASSERT_TRUE(HandShakeAccepted(ReadFrame(s)));
    }

    // Returns the session id, or an empty array when the login is refused or no answer comes. The
    // caller must have finished the handshake on this connection.
    QByteArray FirstLogin(QTcpSocket& s, const QByteArray& user, const QByteArray& code)
    {
        TTcpLoginAction login;
        login.userId = user;
        login.buildNumber = 100;
        login.versionText = "4.5.0.8.11";
        login.authCode = code;
        // The largest unsigned 32-bit value: read as signed anywhere on the way it would turn into
        // -1.
        login.instanceNumber = 4294967295u;
        Write(s, login.FrameToBytes());
        QByteArray sid;
        // The condition is evaluated first, so sid is already filled in when it is returned.
        return JudgeLoginAnswer(ReadFrame(s), &sid) == LoginAnswer::Accepted ? sid : QByteArray();
    }

    // Declared before server_ and thus destroyed after it: the directory holding the server's
    // output files outlives the process object.
    QTemporaryDir serverDir_;
    testsupport::ChildProcess server_;
    QTcpSocket control_;
    // 0 stands for not reported yet.
    quint16 port_ = 0, controlPort_ = 0;
};

// One long session, in which the order counts: each ReadFrame takes the next frame on its
// connection, so a frame left unread would be taken for the answer to a later step.
TEST_F(ConnActionStandIn, SessionChatPushAndHistory)
{
    QTcpSocket main;
    Connect(main);
    // The refusal leaves the connection open; the next login goes over the same socket.
    EXPECT_TRUE(FirstLogin(main, "u1", "WRONG").isEmpty());
    const QByteArray sid = FirstLogin(main, "u1", "AUTH-1");
    ASSERT_EQ(sid.size(), 36);
    // The match asks for the accepted login, since the same user was refused just before.
    auto login = Control({{"op", "wait"}, {"type", "login1"}, {"match", QJsonObject{{"ok", true}}}});
    EXPECT_EQ(login["event"].toObject()["instance"].toString(), "4294967295");
    EXPECT_EQ(login["event"].toObject()["version"].toString(), "4.5.0.8.11");
    EXPECT_EQ(login["event"].toObject()["build"].toInt(), 100);

    // A person message to two recipients, one of which the server refuses.
    Control({{"op", "fail_recipient"}, {"id", "nobody"}});
    TcpSendChatFields f;
    // Too large for 32 bits, so its echo at offset 13 shows that the whole 64-bit key makes the
    // trip.
    f.msgKey = 1400000000000;
    f.recversJson = BuildStringArrayJson({"u2", "nobody"});
    f.contentJson = BuildChatContentJson(QStringLiteral(u"你好 \"x\""), {}, 0);
    Write(main, BuildSendChatFrame(0, f));
    const QByteArray answer = ReadFrame(main);
    FrameReader r(answer);
    ASSERT_EQ(FrameCommand(answer), 61001);
    // The result is 0 although one recipient was refused: a partial refusal shows only in the list
    // further on.
    EXPECT_EQ(r.Int32(9), 0);
    EXPECT_EQ(r.Int64(13), 1400000000000);
    auto chat = Control({{"op", "wait"}, {"type", "chat"}})["event"].toObject();
    // The content is JSON carried as text, here with quotes and non-Latin characters, and must
    // arrive unchanged.
    EXPECT_EQ(chat["content"].toString(), QString::fromUtf8(f.contentJson));
    // First list text after the chat id and date: the refused recipient.
    const qint64 n1 = r.Int32(69).value_or(-1);
    ASSERT_GT(n1, 0);
    EXPECT_EQ(r.Bytes(73, n1)->toByteArray(), "[\"nobody\"]");

    // A push on demand, parsed by the receive parser, then acknowledged by a heartbeat.
    auto pushed = Control({{"op", "push"},
                           {"user", "u1"},
                           {"command", 21001},
                           {"msg",
                            QJsonObject{{"sender", "u9"},
                                        {"text", QStringLiteral(u"嗨")},
                                        {"cardid", "c9"},
                                        {"name", "Nine"},
                                        {"chattype", 2}}}});
    const int seq = pushed["sequence"].toInt();
    ASSERT_GT(seq, 0);
    // The control reply and the pushed frame travel on different sockets, so it does not matter
    // which arrives first.
    const QByteArray push = ReadFrame(main);
    ASSERT_EQ(FrameCommand(push), 21001);
    EXPECT_EQ(FrameReader(push).Int32(49), seq);
    auto person = TTcpRecvParsePerson().Parse(push);
    ASSERT_TRUE(person);
    EXPECT_EQ(person->senderId, "u9");
    EXPECT_EQ(person->chatType, 2);
    EXPECT_EQ(GetChatContentText(person->content), QStringLiteral(u"嗨"));
    EXPECT_EQ(person->cardId, "c9");
    EXPECT_EQ(person->senderName, "Nine");
    TTcpHeartBeatAction beat;
    beat.SetParams(seq);
    Write(main, beat.FrameToBytes());
    // No answer frame is read for the heartbeat; its arrival is confirmed over the control
    // connection, by the sequence value it carries back.
    EXPECT_TRUE(
        Control({{"op", "wait"}, {"type", "heartbeat"}, {"match", QJsonObject{{"sequence", seq}}}})["ok"].toBool());

    // The history of a group on a connection of its own, resumed by the session id.
    Control({{"op", "history"},
             {"kind", 2},
             {"conv", "g1"},
             {"msg", QJsonObject{{"sender", "u7"}, {"date", 5000}, {"text", "old"}}}});
    QTcpSocket history;
    Connect(history);
    TTcpSecondLoginAction second;
    second.SetParams(sid, 1);
    Write(history, second.FrameToBytes());
    QByteArray again;
    ASSERT_EQ(JudgeLoginAnswer(ReadFrame(history), &again), LoginAnswer::Accepted);
    // Resuming keeps the session id instead of handing out a new one.
    EXPECT_EQ(again, sid);
    TTcpSelectChatAction query;
    query.chatId = "g1";
    // Later than the stored date of 5000, so the upper time limit does not exclude the message.
    query.toTime = 86400000;
    query.SetPage(1, 20);
    Write(history, query.FrameToBytes());
    const QByteArray row = ReadFrame(history);
    ASSERT_EQ(FrameCommand(row), 21002);
    // History rows come as the frames of a group message, so the receive parser reads them too.
    auto group = TTcpRecvParseGroup().Parse(row);
    ASSERT_TRUE(group);
    EXPECT_EQ(group->groupId, "g1");
    EXPECT_EQ(group->senderId, "u7");
    EXPECT_EQ(group->chatDate, 5000);
    // One stored message does not fill the page of 20; 29999 follows the row directly and ends the
    // answer.
    EXPECT_EQ(FrameCommand(ReadFrame(history)), 29999);

    // System pushes of both kinds.
    Control({{"op", "push"},
             {"user", "u1"},
             {"command", 21004},
             {"msg", QJsonObject{{"msgtype", 4}, {"companycount", 3}}}});
    auto sys = TTcpRecvParseSystemtoper().Parse(ReadFrame(main));
    ASSERT_TRUE(sys);
    EXPECT_EQ(sys->msgType, 4);
    EXPECT_EQ(sys->companyCount, 3);
    Control({{"op", "push"},
             {"user", "u1"},
             {"command", 21005},
             {"msg", QJsonObject{{"id1", "admin"}, {"msgtype", 9}, {"content", "hi"}, {"group", "g2"}}}});
    auto sysGroup = TTcpRecvParseSystoGroup().Parse(ReadFrame(main));
    ASSERT_TRUE(sysGroup);
    EXPECT_EQ(sysGroup->groupId, "g2");

    // Forced off-line, then the head of a frame longer than the client takes.
    Control({{"op", "kick"}, {"user", "u1"}});
    // The connection still stands after this frame, as the next one is read from it.
    EXPECT_EQ(FrameCommand(ReadFrame(main)), 22001);
    Control({{"op", "oversized"}, {"user", "u1"}});
    // Starts as the verdict for a normal frame, so the check also fails when ReadFrame gets no
    // length and leaves the variable alone.
    FrameLength judged = FrameLength::More;
    ReadFrame(main, &judged);
    EXPECT_EQ(judged, FrameLength::Oversized);
}

// Each refusal is followed by a further step on the same socket, which shows that only the drop at
// the end closes the connection.
TEST_F(ConnActionStandIn, RefusalsAndDrops)
{
    QTcpSocket s;
    s.connectToHost("127.0.0.1", port_);
    ASSERT_TRUE(s.waitForConnected(kWaitMs));
    TTcpHandShakeAction bad;
    // Flips the lowest bit, so 0x0972D360 is sent in place of 0x0972D361.
    bad.SetParams("123456", kCrcOf123456 ^ 1);
    Write(s, bad.FrameToBytes());
    EXPECT_FALSE(HandShakeAccepted(ReadFrame(s)));

    TTcpHandShakeAction hs;
    hs.SetParams("123456", kCrcOf123456);
    Write(s, hs.FrameToBytes());
    ASSERT_TRUE(HandShakeAccepted(ReadFrame(s)));
    TTcpSecondLoginAction unknown;
    unknown.SetParams("no-such-session", 0);
    Write(s, unknown.FrameToBytes());
    QByteArray sid;
    EXPECT_EQ(JudgeLoginAnswer(ReadFrame(s), &sid), LoginAnswer::Refused);

    ASSERT_FALSE(FirstLogin(s, "u5", "AUTH-1").isEmpty());
    // Sets the result for the coming chat message. It returns at offset 9, where an accepted
    // message has 0; being negative, it also shows that the field is signed.
    Control({{"op", "results"}, {"codes", QJsonArray{-701}}});
    TcpSendChatFields f;
    f.msgKey = 42;
    f.recversJson = BuildStringArrayJson({"u2"});
    f.contentJson = BuildChatContentJson("x", {}, 0);
    f.companyId = "co-1";
    // The first argument selects the command: 4 goes out as 31005 and is answered by 61005, where
    // 0 was answered by 61001 in the test above.
    Write(s, BuildSendChatFrame(4, f));
    const QByteArray answer = ReadFrame(s);
    EXPECT_EQ(FrameCommand(answer), 61005);
    EXPECT_EQ(FrameReader(answer).Int32(9), -701);
    // The server records the message even though it answered with an error, so the sent fields can
    // still be checked.
    auto chat = Control({{"op", "wait"}, {"type", "chat"}})["event"].toObject();
    EXPECT_EQ(chat["company"].toString(), "co-1");
    EXPECT_EQ(chat["command"].toInt(), 31005);

    Control({{"op", "drop"}, {"user", "u5"}});
    // The close may be noticed before this line, during the wait or at the read, so each of these
    // is accepted; a byte of data is not.
    EXPECT_TRUE(s.state() == QAbstractSocket::UnconnectedState || !s.waitForReadyRead(kWaitMs) || s.read(1).isEmpty());
}

// A push control with a chat id repeats that message as a new delivery (a new sequence
// value), as after a broken connection; without one every push gets an id of its own.
TEST_F(ConnActionStandIn, APushCanRepeatAChatId)
{
    QTcpSocket s;
    Connect(s);
    ASSERT_FALSE(FirstLogin(s, "u1", "AUTH-1").isEmpty());
    // The id field has 40 bytes from offset 9. Building the result from constData() stops at the
    // first zero, so a short id compares equal without its padding.
    const auto chatIdOf = [](const QByteArray& f) { return QByteArray(f.mid(9, 40).constData()); };
    const QJsonObject msg{{"sender", "u9"}, {"text", "once"}, {"date", 5000}};
    QList<QByteArray> frames;
    QList<int> sequences;
    // The null value stands for the round that sends no chat_id at all.
    for (const QJsonValue& id : {QJsonValue("dup-1"), QJsonValue("dup-1"), QJsonValue()}) {
        QJsonObject cmd{{"op", "push"}, {"user", "u1"}, {"command", 21001}, {"msg", msg}};
        if (!id.isNull())
            cmd["chat_id"] = id;
        sequences.append(Control(cmd)["sequence"].toInt());
        // Read in every round, so that each frame is compared with the sequence value of its own
        // push.
        frames.append(ReadFrame(s));
        ASSERT_EQ(FrameCommand(frames.last()), 21001);
        EXPECT_EQ(FrameReader(frames.last()).Int32(49), sequences.last());
    }
    EXPECT_EQ(chatIdOf(frames[0]), "dup-1");
    EXPECT_EQ(chatIdOf(frames[1]), "dup-1");
    EXPECT_NE(chatIdOf(frames[2]), "dup-1");
    EXPECT_FALSE(chatIdOf(frames[2]).isEmpty());
    EXPECT_LT(sequences[0], sequences[1]);
    // The sequence value takes bytes 49 to 52 and differs between deliveries, so the comparison
    // starts behind it. The fixed date in msg keeps the rest equal.
    EXPECT_EQ(frames[0].mid(53), frames[1].mid(53)) << "the same message both times";
    // An id that is a number instead of text is refused.
    EXPECT_FALSE(Control({{"op", "push"}, {"user", "u1"}, {"command", 21001}, {"chat_id", 5}})["ok"].toBool());
}

// The TLS listener with a certificate from a CA made here; the client verifies the chain
// and the host name as the program does.
class ConnActionStandInTls : public ConnActionStandIn {
protected:
    // Does not call the base SetUp: the server can start only once its certificate and key exist.
    void SetUp() override
    {
        TESV_NEED_TOOL("openssl");
        if (!QSslSocket::supportsSsl())
            GTEST_SKIP() << "no TLS in QtNetwork";
        const QString d = dir_.path();
        const QString ec = "ec", curve = "ec_paramgen_curve:prime256v1";
        // The self-signed CA, marked as an issuer by its two extensions. With -nodes the key is
        // stored without a passphrase, which openssl would otherwise ask for.
        ASSERT_EQ(Tool({"req", "-x509", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout", d + "/ca.key", "-out",
                        d + "/ca.pem", "-days", "2", "-subj", "/CN=tesv test CA", "-addext",
                        "basicConstraints=critical,CA:TRUE", "-addext", "keyUsage=critical,keyCertSign"}),
                  0);
        ASSERT_EQ(Tool({"req", "-newkey", ec, "-pkeyopt", curve, "-nodes", "-keyout", d + "/srv.key", "-out",
                        d + "/srv.csr", "-subj", "/CN=localhost"}),
                  0);
        // The host name check needs these names. They are handed over at signing, because openssl
        // x509 does not copy extensions from a request by default.
        testsupport::WriteFile(d + "/ext.cnf", "subjectAltName=DNS:localhost,IP:127.0.0.1\n");
        ASSERT_EQ(Tool({"x509", "-req", "-in", d + "/srv.csr", "-CA", d + "/ca.pem", "-CAkey", d + "/ca.key",
                        "-CAcreateserial", "-out", d + "/srv.pem", "-days", "2", "-extfile", d + "/ext.cnf"}),
                  0);
        StartServer({"--tls", d + "/srv.pem", d + "/srv.key"});
    }

    // The failure recorded here only adds openssl's own message to the log; the caller's ASSERT on
    // the exit code is what stops the setup.
    int Tool(const QStringList& args)
    {
        auto r = testsupport::Run("openssl", args);
        if (r.exitCode != 0)
            ADD_FAILURE() << r.err.toStdString();
        return r.exitCode;
    }

    // The host serves both for connecting and for the name check against the certificate. With
    // trustCa the test CA replaces the default list; without it the default list stays, which does
    // not hold a CA made moments ago.
    bool ConnectTls(QSslSocket& s, const QString& host, bool trustCa)
    {
        QSslConfiguration conf = QSslConfiguration::defaultConfiguration();
        conf.setProtocol(QSsl::TlsV1_2OrLater);
        conf.setPeerVerifyMode(QSslSocket::VerifyPeer);
        if (trustCa)
            conf.setCaCertificates(QSslCertificate::fromPath(dir_.path() + "/ca.pem"));
        // Must come before connecting, since the TLS handshake takes its settings from here.
        s.setSslConfiguration(conf);
        s.connectToHostEncrypted(host, port_);
        return s.waitForEncrypted(kWaitMs);
    }

    QTemporaryDir dir_;
};

TEST_F(ConnActionStandInTls, HandShakeAndLoginOverTls)
{
    QSslSocket s;
    ASSERT_TRUE(ConnectTls(s, "localhost", true)) << s.errorString().toStdString();
    TTcpHandShakeAction hs;
    hs.SetParams("123456", kCrcOf123456);
    Write(s, hs.FrameToBytes());
    ASSERT_TRUE(HandShakeAccepted(ReadFrame(s)));
    EXPECT_EQ(FirstLogin(s, "u1", "AUTH-1").size(), 36);
    Control({{"op", "push"}, {"user", "u1"}, {"command", 21006}});
    const QByteArray push = ReadFrame(s);
    EXPECT_EQ(FrameCommand(push), 21006);
    // A push without msg ends right after the sequence value: 49 + 4 = 53.
    EXPECT_EQ(push.size(), 53);

    // Host and certificate are the same as above, so only the missing trust in the CA can make the
    // difference.
    QSslSocket untrusted;
    EXPECT_FALSE(ConnectTls(untrusted, "localhost", false));
}

}  // namespace
