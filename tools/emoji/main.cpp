// emojiart: draws the chat's emoji artwork from a colour emoji font and the emoji dictionary.
//   emojiart --font FONT --dict emoji.xml --share DIR --skin DIR
// Writes into --share: emotions/emoji_<key>.gif (24 x 24) for every key, the chat view's icons
// and emoji.db (the sealed dictionary); into --skin: the panel's five sheets, its ten tab
// pictures and emojiart.qrc listing them under the skin prefix.
// Outside data: fonts-noto-color-emoji
#include "core/base/sealedtext.h"
#include "core/text/emojidictreader.h"
#include "core/text/emojitext.h"
#include "tools/emoji/chaticons.h"
#include "tools/emoji/emojipainter.h"
#include "tools/emoji/emojisheets.h"
#include "tools/emoji/gifwriter.h"

#include <QCommandLineParser>
#include <QDir>
#include <QFile>
#include <QGuiApplication>

#include <cstdio>

namespace {

// Sides in pixels of the chat GIFs and of the tab pictures; FitSquare brings the painter's larger
// drawings to these sizes.
constexpr int kGifSide = 24;
constexpr int kTabSide = 24;

// The tabs of the panel: picture name and the emoji drawn on it.
struct TabPicture {
    const char* name;
    const char* key;
};
// The length of this table is also the number of categories that main accepts from the dictionary,
// so a tab added here needs a sixth category there.
constexpr TabPicture kTabs[] = {
    {"EMOJI_INDEX_PEOPLE", "1f600"}, {"EMOJI_INDEX_OBJECTS", "1f514"}, {"EMOJI_INDEX_NATURE", "1f338"},
    {"EMOJI_INDEX_PLACES", "1f697"}, {"EMOJI_INDEX_SYMBOLS", "1f523"},
};

int Fail(const QString& message)
{
    std::fprintf(stderr, "emojiart: %s\n", qPrintable(message));
    return 1;
}

// Replaces the whole file; a write that takes fewer bytes than given counts as a failure, like a
// file that cannot be opened.
bool WriteBytes(const QString& path, const QByteArray& bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == bytes.size();
}

}  // namespace

int main(int argc, char** argv)
{
    // The platform plugin is chosen while QGuiApplication is constructed, so the variable has to
    // be set before that. The offscreen plugin needs no display; a value already in the
    // environment wins.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    QCommandLineParser args;
    for (const char* name : {"font", "dict", "share", "skin"})
        args.addOption(QCommandLineOption(name, name, "path"));
    // On an unknown option, process prints a message and ends the program itself.
    args.process(app);
    const QString share = args.value("share") + '/';
    const QString skin = args.value("skin") + '/';
    if (!QDir().mkpath(share + "emotions") || !QDir().mkpath(skin))
        return Fail("cannot make the output folders");

    QFile dictFile(args.value("dict"));
    if (!dictFile.open(QIODevice::ReadOnly))
        return Fail(dictFile.fileName() + ": " + dictFile.errorString());
    const QByteArray dictBytes = dictFile.readAll();
    // Reading the raw bytes has moved the file to its end; without going back the reader would
    // find nothing to parse. The bytes themselves are kept for emoji.db.
    dictFile.seek(0);
    QString error;
    const auto tables = ReadEmojiDict(dictFile, &error);
    if (!tables || tables->size() != int(std::size(kTabs)))
        return Fail("the dictionary needs five categories " + error);

    const TEmojiPainter painter(args.value("font"));
    if (!painter.Loaded())
        return Fail("cannot load the font " + args.value("font"));

    QStringList qrc{"<!DOCTYPE RCC><RCC version=\"1.0\">", "<qresource prefix=\"/skin\">"};
    // Lists the picture before saving it, which does no harm: a failed save ends the run before
    // emojiart.qrc is written.
    const auto addSkin = [&](const QString& name, const QImage& picture) {
        qrc.append(QString("  <file alias=\"%1.png\">%1.png</file>").arg(name));
        return picture.save(skin + name + ".png", "png");
    };
    for (qsizetype t = 0; t < tables->size(); ++t) {
        QList<QImage> pictures;
        for (const QString& key : tables->at(t)) {
            const QImage big = painter.Draw(EmojiKeyToText(key));
            if (big.isNull())
                return Fail("the font draws nothing for " + key);
            if (!WriteGif(share + "emotions/emoji_" + key + ".gif", FitSquare(big, kGifSide)))
                return Fail("cannot write the picture of " + key);
            // The full-size drawing goes on to the sheet, in the order of the dictionary's keys;
            // only the GIF is reduced.
            pictures.append(big);
        }
        // Sheets are numbered from 1: the category at t = 0 becomes IDP_PNG_EMOTIONPNG1, the fifth
        // IDP_PNG_EMOTIONPNG5.
        if (!addSkin(QString("IDP_PNG_EMOTIONPNG%1").arg(t + 1), DrawSheet(pictures)))
            return Fail("cannot write a sheet");
    }
    for (const TabPicture& tab : kTabs) {
        const QImage picture = FitSquare(painter.Draw(EmojiKeyToText(QString::fromLatin1(tab.key))), kTabSide);
        // The grey picture is the tab at rest, the full-colour one the _PRESS state.
        if (!addSkin(tab.name, Greyed(picture, 0.75)) || !addSkin(QString(tab.name) + "_PRESS", picture))
            return Fail("cannot write a tab picture");
    }
    // The empty last entry makes join end the file with a line break.
    qrc << "</qresource>"
        << "</RCC>"
        << "";
    if (!WriteBytes(skin + "emojiart.qrc", qrc.join('\n').toUtf8()))
        return Fail("cannot write emojiart.qrc");
    if (!WriteChatIcons(share))
        return Fail("cannot write the chat icons");
    // Seals the dictionary's bytes as they were read, not the parsed tables.
    if (!WriteBytes(share + "emoji.db", SealText(dictBytes)))
        return Fail("cannot write emoji.db");
    return 0;
}
