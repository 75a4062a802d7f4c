// Writing a long chat history into a chat view: 1,000 messages (a header, a text with one or
// two emoji, a picture every 20th, a voice clip every 50th, a file line every 100th, a
// waiting icon every 10th), laid out and one viewport frame painted.
// Floor: the same texts and pictures put into a bare QTextDocument with QTextCursor's
// insertText and insertImage, laid out and painted the same way. Goal: within 2.5x the floor.
// Frame budgets on the 1,000-message view: one more message appended and painted, one page
// scrolled, one animation tick of the visible pictures (16 ms each); ten older messages
// written at the top (100 ms).
#include "bench/common/benchmain.h"
#include "chat/emoji/emojidict.h"
#include "chat/emoji/emojiresources.h"
#include "chat/richtext/chatfilelines.h"
#include "chat/richtext/chatrichtext.h"
#include "chat/richtext/chatstyles.h"
#include "chat/richtext/richviewstate.h"
#include "core/base/paths.h"
#include "shell/richtext/richediturl.h"

#include <QAbstractTextDocumentLayout>
#include <QFile>
#include <QMovie>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTextDocument>
#include <QUrl>

#include <benchmark/benchmark.h>

#include <chrono>

namespace {

constexpr int kMessages = 1000;
const QSize kView(520, 640);

// The text must end in a zero, as U"" literals do, because no length is passed. A code point above
// U+FFFF becomes two QChars: U+1F600 is stored as D83D DE00.
QString Emoji(const char32_t* text)
{
    return QString::fromUcs4(text);
}

struct Message {
    QString header;
    QString text;  // with one or two emoji
    bool received = false;
    bool picture = false;
    bool voice = false;
    bool file = false;
    bool waiting = false;
};

// Each message follows from its index alone, so every run writes the same history. Message 25 is a
// received one with a waiting icon and a voice clip; message 50 is a sent one with file lines but
// no picture, since 50 % 20 is 10. Indexes 0 to 999 give 50 pictures, 20 clips, 10 files and 100
// icons.
QList<Message> History(int count, int first)
{
    const QString words[] = {QStringLiteral("明天上午十点在三楼会议室开会，请带上季度报告"),
                             QStringLiteral("好的，收到 see you there"),
                             QStringLiteral("名片已经发给你了，记得查收一下"),
                             QStringLiteral("The new price list is attached, please check the totals")};
    const QString faces[] = {Emoji(U"\U0001F600"), Emoji(U"\U0001F431"), Emoji(U"\U0001F44D"), Emoji(U"\U0001F389")};
    QList<Message> out;
    for (int n = first; n < first + count; ++n) {
        Message m;
        m.received = n % 2 == 1;
        m.header = (m.received ? QStringLiteral("张三 ") : QStringLiteral("我 "))
            + QStringLiteral("09:%1:%2").arg(n / 60 % 60, 2, 10, QChar('0')).arg(n % 60, 2, 10, QChar('0'));
        m.text = words[n % 4] + faces[n % 4];
        // The leading emoji is one place further along than the trailing one, so the two differ:
        // message 3 starts with faces[0] and ends with faces[3].
        if (n % 3 == 0)
            m.text = faces[(n + 1) % 4] + m.text;
        m.picture = n % 20 == 0;
        m.voice = n % 50 == 25;
        m.file = n % 100 == 50;
        m.waiting = n % 10 == 5;
        out.append(m);
    }
    return out;
}

// The folder is removed with this object, so it has to outlive the views and floor documents that
// use it. Only photo_1.gif is put there: AppendChatPicture is handed the path of photo.jpg, while
// the floor opens photo_1.gif itself.
struct Files {
    QTemporaryDir dir;
    QString picture;
    QString waiting = ProgramDataFolder() + QStringLiteral("icon_progress_waiting.gif");
    Files()
    {
        picture = dir.filePath(QStringLiteral("photo.jpg"));
        QFile::copy(ProgramDataFolder() + QStringLiteral("emotions/emoji_1f431.gif"),
                    dir.filePath(QStringLiteral("photo_1.gif")));
    }
};

void WriteMessage(QTextEdit* view, const Message& m, const Files& files, FileActionList& links, bool toEnd)
{
    // Held until the function returns, so all parts of a message fall into one batch. The
    // older-messages step puts another batch around ten of these.
    TRichBatch batch(view, toEnd);
    AppendChatText(view, m.header, m.received ? 1 : 0, toEnd);
    if (m.waiting)
        InsertOleImage(view, files.waiting);
    AppendChatText(view, QStringLiteral("\r\n"), m.received ? 1 : 0, toEnd);
    AppendChatMessageText(view, m.text, m.received, toEnd);
    if (m.picture)
        AppendChatPicture(view, files.picture, toEnd);
    if (m.voice)
        AppendVoiceClip(view, QStringLiteral("/voice/clip.amr"), 12, toEnd);
    if (m.file)
        AppendFileReceivedLines(view, QStringLiteral("报告.pdf"), QStringLiteral("/home/u/报告.pdf"), 0, links, toEnd);
}

void Paint(QWidget* viewport, QImage& frame)
{
    viewport->render(&frame);
    benchmark::DoNotOptimize(frame.constBits());
}

double Ms(std::chrono::steady_clock::time_point since)
{
    return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - since).count();
}

// The same texts and pictures through QTextCursor alone.
double FloorMs(const QList<Message>& history, const Files& files)
{
    const auto start = std::chrono::steady_clock::now();
    QTextDocument doc;
    doc.setUndoRedoEnabled(false);
    QTextCursor c(&doc);
    // A path is read into the document's resources once and later inserts only name it, so the 50
    // pictures share one image.
    auto image = [&](const QString& path) {
        const QUrl url = QUrl::fromLocalFile(path);
        if (!doc.resource(QTextDocument::ImageResource, url).isValid())
            doc.addResource(QTextDocument::ImageResource, url, QImage(path));
        QTextImageFormat f;
        f.setName(url.toString());
        c.insertImage(f);
    };
    const QTextCharFormat text = *ChatCharFormat(6);
    for (const Message& m : history) {
        c.insertText(m.header + QStringLiteral("\n"), *ChatCharFormat(1));
        // In a run of Kind 1, Text is the part of the gif's name after "emoji_"; in the others it
        // is the text to insert.
        for (const tagEmojiParseParam& run : SplitEmojiText(m.text)) {
            if (run.Kind == 1)
                image(ProgramDataFolder() + QStringLiteral("emotions/emoji_") + run.Text + QStringLiteral(".gif"));
            else
                c.insertText(run.Text, text);
        }
        c.insertText(QStringLiteral("\n"), text);
        if (m.picture) {
            image(files.dir.filePath(QStringLiteral("photo_1.gif")));
            c.insertText(QStringLiteral("\n"), text);
        }
        if (m.voice) {
            image(ProgramDataFolder() + QStringLiteral("icon_chat_voice_down.gif"));
            c.insertText(QStringLiteral("12″\n"), text);
        }
        if (m.file)
            c.insertText(
                QStringLiteral("文件： 报告.pdf, 下载完成\n保存目录： \"/home/u/报告.pdf\"\n打开文件 打开所在文件夹\n"),
                text);
    }
    // The width makes long lines wrap as they do in a window. Asking for the document's size then
    // forces the whole layout, which Qt otherwise puts off until it is needed.
    doc.setTextWidth(kView.width());
    benchmark::DoNotOptimize(doc.documentLayout()->documentSize());
    QImage frame(kView, QImage::Format_ARGB32_Premultiplied);
    QPainter p(&frame);
    p.fillRect(frame.rect(), Qt::white);
    // Brings the last screenful into the frame: for a document 40,000 high the painter moves up by
    // 39,360, and only the strip from 39,360 to 40,000 is drawn.
    p.translate(0, -(doc.size().height() - kView.height()));
    doc.drawContents(&p, QRectF(0, doc.size().height() - kView.height(), kView.width(), kView.height()));
    p.end();
    benchmark::DoNotOptimize(frame.constBits());
    return Ms(start);
}

struct View {
    TRichEditURL edit;
    FileActionList links;
    QImage frame;
    View()
    {
        edit.resize(kView);
        edit.show();
        // Taken after show(), when the viewport has its place inside the edit; before that its
        // size need not be the final one.
        frame = QImage(edit.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    }
};

void BM_AppendHistory(benchmark::State& state)
{
    Files files;
    const QList<Message> history = History(kMessages, 0);
    // Each call fills a new view, so no round writes into an earlier history. Its time includes
    // making, showing and destroying the widget.
    const auto writeAll = [&history, &files] {
        View v;
        for (const Message& m : history)
            WriteMessage(&v.edit, m, files, v.links, true);
        QCoreApplication::processEvents();  // the pending scroll to the bottom
        benchmark::DoNotOptimize(v.edit.document()->documentLayout()->documentSize());
        Paint(v.edit.viewport(), v.frame);
    };
    // One round before the clock runs: the process's one-time costs (image plug-ins, fonts,
    // glyph caches) would otherwise fall on the view alone, as the floor runs after it.
    writeAll();
    double viewMs = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        writeAll();
        viewMs += Ms(start);
    }
    viewMs /= double(state.iterations());
    double floorMs = 0;
    constexpr int kFloorRounds = 3;
    // Each round adds a third of its time, which leaves the mean: 60, 50 and 70 ms give 60, and a
    // view time of 120 ms is then a ratio of 2.0.
    for (int i = 0; i < kFloorRounds; ++i)
        floorMs += FloorMs(history, files) / kFloorRounds;
    state.counters["view_ms"] = viewMs;
    state.counters["floor_ms"] = floorMs;
    state.counters["ratio_to_floor"] = viewMs / floorMs;
    state.counters["goal_ratio"] = 2.5;
}

void BM_Frames(benchmark::State& state)
{
    Files files;
    View v;
    for (const Message& m : History(kMessages, 0))
        WriteMessage(&v.edit, m, files, v.links, true);
    QCoreApplication::processEvents();
    Paint(v.edit.viewport(), v.frame);
    QScrollBar* bar = v.edit.verticalScrollBar();
    // The indexes go on from 1000. The loop picks by rounds % size, so more than 200 iterations
    // would reuse messages instead of running past the end.
    const QList<Message> more = History(200, kMessages);
    double appendMs = 0, scrollMs = 0, tickMs = 0, olderMs = 0, worstAppend = 0, worstScroll = 0, worstTick = 0,
           worstOlder = 0;
    int rounds = 0;
    // This may be null; the tick step then times a plain repaint, and the "animated" counter says
    // 0.
    QMovie* movie = TRichViewState::Of(&v.edit).Movie(files.waiting);
    for (auto _ : state) {
        const Message& m = more[rounds % more.size()];
        auto start = std::chrono::steady_clock::now();
        WriteMessage(&v.edit, m, files, v.links, true);
        QCoreApplication::processEvents();
        Paint(v.edit.viewport(), v.frame);
        double ms = Ms(start);
        appendMs += ms;
        worstAppend = std::max(worstAppend, ms);

        start = std::chrono::steady_clock::now();
        bar->setValue(bar->value() - bar->pageStep());
        Paint(v.edit.viewport(), v.frame);
        ms = Ms(start);
        scrollMs += ms;
        worstScroll = std::max(worstScroll, ms);

        start = std::chrono::steady_clock::now();
        if (movie)
            movie->jumpToNextFrame();
        Paint(v.edit.viewport(), v.frame);
        ms = Ms(start);
        tickMs += ms;
        worstTick = std::max(worstTick, ms);

        start = std::chrono::steady_clock::now();
        {
            // A new cursor on a document stands at position 0. The view takes it over before
            // anything is written with toEnd false, so the older messages start at the top.
            QTextCursor top(v.edit.document());
            v.edit.setTextCursor(top);
            // This batch spans all ten messages. The inner block ends it before the bar is moved
            // and the frame painted.
            TRichBatch batch(&v.edit, false);
            for (const Message& old : History(10, rounds * 10))
                WriteMessage(&v.edit, old, files, v.links, false);
        }
        bar->setValue(0);
        Paint(v.edit.viewport(), v.frame);
        ms = Ms(start);
        olderMs += ms;
        worstOlder = std::max(worstOlder, ms);
        // Done after the clock was read: the next round's scroll step goes one page up and needs
        // to start from the bottom.
        bar->setValue(bar->maximum());
        ++rounds;
    }
    // The mean hides a single slow frame, so the worst is given too: 19 frames of 5 ms and one of
    // 40 average only 6.75.
    state.counters["append_ms"] = appendMs / rounds;
    state.counters["append_worst_ms"] = worstAppend;
    state.counters["scroll_ms"] = scrollMs / rounds;
    state.counters["scroll_worst_ms"] = worstScroll;
    state.counters["tick_ms"] = tickMs / rounds;
    state.counters["tick_worst_ms"] = worstTick;
    state.counters["older_page_ms"] = olderMs / rounds;
    state.counters["older_page_worst_ms"] = worstOlder;
    state.counters["frame_goal_ms"] = 16;
    state.counters["older_goal_ms"] = 100;
    state.counters["animated"] = movie ? 1 : 0;
}

void Prepare()
{
    InitEmojiResources();
    LoadEmojiTables();
    benchmark::RegisterBenchmark("AppendHistory1000", BM_AppendHistory)->Unit(benchmark::kMillisecond)->Iterations(3);
    // Each iteration leaves 11 more messages in the view, one at the end and ten at the top, so
    // the last of the 20 starts with 1,209. A higher count would measure a longer history than the
    // name says.
    benchmark::RegisterBenchmark("FramesOn1000", BM_Frames)->Unit(benchmark::kMillisecond)->Iterations(20);
}

// Made during static initialization, so main() finds Prepare when it starts. The app field keeps
// its default, Widgets, which the text edit needs.
const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
