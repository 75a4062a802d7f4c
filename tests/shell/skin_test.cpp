/*
 * Holds the skin pictures, the application icon and the notice sound to the table in
 * tools/skin/skin.tsv and to what the sources ask for. Table() reads that file once, and most
 * picture tests loop over its rows. PngFile reads the source tree directly, while paths under
 * ":/skin/" go through the compiled resource, which has to be registered with InitSkinResources
 * and which follows the selected language. Spread and Difference turn pictures into single
 * numbers, so the tests can compare them with thresholds instead of stored copies.
 */
#include "core/skin/skinresources.h"
#include "shell/base/skinimage.h"
#include "tests/common/testsupport.h"

#include <QDirIterator>
#include <QFile>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QPixmapCache>
#include <QRegularExpression>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>

namespace {

// One row of tools/skin/skin.tsv, as far as the tests need it.
struct Row {
    QString name;
    QSize size;
    QString style;
    QString family;
    // True when the picture contains text, so that it needs a file of its own for each of
    // kOtherLanguages.
    bool words = false;
};

// The remaining language has no folder: its pictures lie directly in png/ and are reached with an
// empty language name.
const QStringList kOtherLanguages{QStringLiteral("zh_TW"), QStringLiteral("en")};

// The rows are parsed on the first call and then shared, so the reference stays valid until the
// program ends. A malformed row is reported only in the test that happens to call this first;
// later tests just see a table without it.
const std::vector<Row>& Table()
{
    static const std::vector<Row> rows = [] {
        std::vector<Row> out;
        const QByteArray text = testsupport::ReadFile(testsupport::SourcePath("tools/skin/skin.tsv"));
        for (const QByteArray& raw : text.split('\n')) {
            const QString line = QString::fromUtf8(raw);
            if (line.isEmpty() || line.startsWith('#'))
                continue;
            const QStringList cells = line.split('\t');
            if (cells.size() != 11) {
                ADD_FAILURE() << "malformed row: " << line.toStdString();
                continue;
            }
            // Columns are picked by position, so inserting one in the table shifts these indexes
            // as well as the count of 11. A "-" in the family column becomes an empty string,
            // which StatesOfOneButtonDiffer skips.
            out.push_back({cells[0], QSize(cells[1].toInt(), cells[2].toInt()), cells[3],
                           cells[5] == QLatin1String("-") ? QString() : cells[5], cells[8] == QLatin1String("yes")});
        }
        return out;
    }();
    return rows;
}

// An empty language leaves out the folder: PngFile("X") ends in png/X.png and PngFile("X", "en")
// in png/en/X.png. As these are source files, the result does not depend on SelectSkinLanguage.
QString PngFile(const QString& name, const QString& language = {})
{
    return testsupport::SourcePath("core/skin/png/" + (language.isEmpty() ? QString() : language + '/') + name
                                   + ".png");
}

// Spread of the premultiplied channels over all pixels: 0 for a single-colour tile.
double Spread(const QImage& picture)
{
    // The conversion guarantees 32 bits per pixel, which the cast to QRgb below needs.
    // Premultiplying also sets hidden colours under fully transparent pixels to zero, so they do
    // not count.
    const QImage image = picture.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double sum = 0, squares = 0;
    // All four channels go into one set of values, so a picture of 10 by 10 pixels gives 400 of
    // them.
    const double n = 4.0 * image.width() * image.height();
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            for (const int c : {qRed(line[x]), qGreen(line[x]), qBlue(line[x]), qAlpha(line[x])}) {
                sum += c;
                squares += double(c) * c;
            }
    }
    const double mean = sum / n;
    // This is the standard deviation, as the mean of the squares less the square of the mean.
    // Rounding can push that slightly below zero, where sqrt would give NaN. A null picture
    // divides zero by zero, but std::max then returns its first argument, so the result is 0 and
    // the thresholds fail as they should.
    return std::sqrt(std::max(0.0, squares / n - mean * mean));
}

// Mean absolute difference of two pictures of one size, per channel.
double Difference(const QImage& a, const QImage& b)
{
    const QImage x = a.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    const QImage y = b.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    double total = 0;
    for (int row = 0; row < x.height(); ++row) {
        const auto* p = reinterpret_cast<const QRgb*>(x.constScanLine(row));
        const auto* q = reinterpret_cast<const QRgb*>(y.constScanLine(row));
        for (int col = 0; col < x.width(); ++col)
            total += std::abs(qRed(p[col]) - qRed(q[col])) + std::abs(qGreen(p[col]) - qGreen(q[col]))
                + std::abs(qBlue(p[col]) - qBlue(q[col])) + std::abs(qAlpha(p[col]) - qAlpha(q[col]));
    }
    return total / (4.0 * x.width() * x.height());
}

// The pictures a 2x screen shows from their own "@2x" files: the area tiles, the title
// wordmarks and the main window's tab icons.
bool HasTwiceSize(const Row& row)
{
    return row.style == QLatin1String("area") || row.style == QLatin1String("title")
        || row.style == QLatin1String("about") || row.name.startsWith(QLatin1String("IDP_PNG_MAINTAB_"));
}

// Restores the default locale a test changed.
struct LocaleGuard {
    // A default-constructed QLocale copies the default locale of that moment, so the guard must
    // exist before the first language change. The destructor also runs when a fatal check leaves
    // the test early.
    QLocale saved;
    ~LocaleGuard() { QLocale::setDefault(saved); }
};

TEST(Skin, EveryTableRowIsInTheResourceAtItsSize)
{
    InitSkinResources();
    // With an empty table the loops over its rows would pass without checking anything, so a
    // minimum size is demanded first.
    ASSERT_GT(Table().size(), 200u);
    std::set<QString> names;
    for (const Row& row : Table()) {
        EXPECT_TRUE(names.insert(row.name).second) << "twice in the table: " << row.name.toStdString();
        const QImage loaded(QStringLiteral(":/skin/%1.png").arg(row.name), "png");
        ASSERT_FALSE(loaded.isNull()) << row.name.toStdString();
        EXPECT_EQ(loaded.size(), row.size) << row.name.toStdString();
        for (const QString& language : kOtherLanguages) {
            const QImage other(PngFile(row.name, language), "png");
            // This works in both directions: a picture with words must have the translated file,
            // and one without words must not have it.
            EXPECT_EQ(other.isNull(), !row.words) << row.name.toStdString() << " " << language.toStdString();
            if (row.words) {
                EXPECT_EQ(other.size(), row.size) << row.name.toStdString() << " " << language.toStdString();
            }
        }
    }
}

TEST(Skin, NoPictureOutsideTheTable)
{
    std::set<QString> expected;
    for (const Row& row : Table()) {
        // An empty suffix stands for the normal file. A row with words and a large form therefore
        // expects six files: two sizes in each of three languages.
        for (const QString& size : HasTwiceSize(row) ? QStringList{"", "@2x"} : QStringList{""}) {
            expected.insert("png/" + row.name + size + ".png");
            if (row.words)
                for (const QString& language : kOtherLanguages)
                    expected.insert("png/" + language + '/' + row.name + size + ".png");
        }
    }
    const QString skinDir = testsupport::SourcePath("core/skin/");
    std::set<QString> onDisk;
    for (QDirIterator it(skinDir + "png", QDir::Files, QDirIterator::Subdirectories); it.hasNext();)
        onDisk.insert(it.next().mid(skinDir.size()));
    // Comparing whole sets reports a missing file as well as a left-over one. Paths are kept
    // relative to core/skin because the resource file writes them that way.
    EXPECT_EQ(onDisk, expected);

    // The resource file names exactly those files, the sound and the application icons.
    const QString qrc = QString::fromUtf8(testsupport::ReadFile(skinDir + "skin.qrc"));
    std::set<QString> listed;
    // Only entries under png/ with an alias are captured. The icons and the sound are looked for
    // separately below, with the closing and opening brackets in the search text so that the
    // complete path has to match.
    static const QRegularExpression file(QStringLiteral(R"(<file alias="[^"]+">(png/[^<]+)</file>)"));
    for (auto m = file.globalMatch(qrc); m.hasNext();)
        listed.insert(m.next().captured(1));
    EXPECT_EQ(listed, expected);
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256})
        EXPECT_TRUE(qrc.contains(QStringLiteral(">appicon/tesvoffice-%1.png<").arg(side))) << side;
    EXPECT_TRUE(qrc.contains(QStringLiteral(">wav/IDR_WAVE_MSGNOTICE.wav<")));
}

TEST(Skin, EveryNameTheProgramLoadsExists)
{
    InitSkinResources();
    // A literal ending in '_' is a prefix the code completes, not a picture name.
    static const QRegularExpression literal(QStringLiteral(R"re("(ID[BPR]_[A-Z0-9_]*[A-Z0-9])")re"));
    std::map<QString, QString> used;  // name -> first file naming it
    // Only these folders are searched, so a new source folder has to be added by hand. The tests
    // are left out, which keeps their deliberately wrong names from being reported.
    for (const char* layer : {"app", "core", "card", "service", "message", "work", "shell", "cards", "chat", "groups",
                              "company", "setup"}) {
        const QString dir = testsupport::SourcePath(QString::fromLatin1(layer));
        for (QDirIterator it(dir, {"*.cpp", "*.h"}, QDir::Files, QDirIterator::Subdirectories); it.hasNext();) {
            const QString path = it.next();
            const QString text = QString::fromUtf8(testsupport::ReadFile(path));
            for (auto m = literal.globalMatch(text); m.hasNext();)
                used.emplace(m.next().captured(1), path);
        }
    }
    ASSERT_FALSE(used.empty());
    // The emoji sheets come from the chat library's own resource, drawn at build time.
    const QString emojiArt =
        QString::fromUtf8(testsupport::ReadFile(testsupport::BinaryPath("chat/emojiart/emojiart.qrc")));
    for (const auto& [name, path] : used) {
        // The hand cursor is Qt's own pointing hand; it has no picture.
        if (name == QLatin1String("IDR_CUR_HANDPOINT"))
            continue;
        if (emojiArt.contains(QStringLiteral("alias=\"%1.png\"").arg(name)))
            continue;
        const bool sound = name.startsWith(QLatin1String("IDR_WAVE_"));
        EXPECT_TRUE(QFile::exists(QStringLiteral(":/skin/%1.%2").arg(name, sound ? "wav" : "png")))
            << name.toStdString() << " (named in " << path.toStdString() << ")";
    }
}

TEST(Skin, LargePicturesComeAtTwiceTheSizeForA2xScreen)
{
    InitSkinResources();
    int twice = 0;
    for (const Row& row : Table()) {
        if (!HasTwiceSize(row))
            continue;
        // The count is checked after the loop, since a rule that matched no row would otherwise
        // let the test pass.
        ++twice;
        SCOPED_TRACE(row.name.toStdString());
        for (const QString& language : row.words ? QStringList{QString()} + kOtherLanguages : QStringList{QString()}) {
            const QImage one(PngFile(row.name, language), "png");
            const QImage two(PngFile(row.name + "@2x", language), "png");
            ASSERT_EQ(two.size(), row.size * 2) << language.toStdString();
            // The same picture, drawn with its own detail rather than blown up from the small one.
            EXPECT_LT(Difference(two.scaled(row.size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), one), 12.0);
            EXPECT_GT(Difference(two, one.scaled(row.size * 2, Qt::IgnoreAspectRatio, Qt::SmoothTransformation)), 0.3);
        }
        const QPixmap shown = SkinPixmap(row.name, 2.0);
        EXPECT_EQ(shown.devicePixelRatio(), 2.0);
        // The pixmap holds twice the pixels but reports a ratio of 2, so its size in layout units
        // stays that of the table: 80 by 64 pixels would still take up 40 by 32.
        EXPECT_EQ(shown.deviceIndependentSize().toSize(), row.size);
        EXPECT_EQ(SkinPixmap(row.name, 1.0).size(), row.size);
    }
    EXPECT_GT(twice, 0);
    // A picture without a large form keeps its own at 2x: Qt scales it.
    const QPixmap small = SkinPixmap(QStringLiteral("IDB_PNG_FRMCLOSE"), 2.0);
    EXPECT_EQ(small.devicePixelRatio(), 1.0);
    EXPECT_EQ(small.size(), QSize(40, 32));
}

TEST(Skin, NoPictureIsAFlatTile)
{
    for (const Row& row : Table()) {
        // Only files of normal size are measured here; the large ones are compared with them in
        // the test before.
        QStringList files{PngFile(row.name)};
        if (row.words)
            for (const QString& language : kOtherLanguages)
                files << PngFile(row.name, language);
        for (const QString& file : files) {
            const QImage image(file, "png");
            ASSERT_FALSE(image.isNull()) << file.toStdString();
            EXPECT_GT(Spread(image), 8.0) << file.toStdString();
        }
    }
}

TEST(Skin, StatesOfOneButtonDiffer)
{
    std::map<QString, std::vector<QString>> families;
    for (const Row& row : Table())
        if (!row.family.isEmpty())
            families[row.family].push_back(row.name);
    ASSERT_GT(families.size(), 30u);
    for (const auto& [family, names] : families) {
        EXPECT_GE(names.size(), 2u) << family.toStdString();
        // Each pair is compared once, so three states give three comparisons. The pictures of one
        // family must share a size, because Difference relies on it.
        for (size_t i = 0; i < names.size(); ++i)
            for (size_t j = i + 1; j < names.size(); ++j)
                EXPECT_GT(Difference(QImage(PngFile(names[i])), QImage(PngFile(names[j]))), 1.0)
                    << names[i].toStdString() << " looks like " << names[j].toStdString();
    }
}

TEST(Skin, PicturesWithWordsFollowTheChosenLanguage)
{
    InitSkinResources();
    LocaleGuard guard;
    int checked = 0;
    for (const Row& row : Table()) {
        if (!row.words)
            continue;
        ++checked;
        const QImage own(PngFile(row.name)), traditional(PngFile(row.name, "zh_TW")), english(PngFile(row.name, "en"));
        const QString resource = QStringLiteral(":/skin/%1.png").arg(row.name);
        // Several ids share a set of pictures: 1028 and 3076 both show the zh_TW files, 1033 and
        // 1041 both the English ones, and 2052 the files without a language folder.
        for (const auto& [languageId, expected] :
             {std::pair{2052, &own}, std::pair{1028, &traditional}, std::pair{3076, &traditional},
              std::pair{1033, &english}, std::pair{1041, &english}}) {
            SelectSkinLanguage(languageId);
            // The path stays the same for each id, so a changed picture can only come from the
            // language selection. Both sides are brought to one format so that pixels are
            // compared, not the way the decoder stored them.
            EXPECT_EQ(QImage(resource).convertToFormat(QImage::Format_ARGB32),
                      expected->convertToFormat(QImage::Format_ARGB32))
                << row.name.toStdString() << " in language " << languageId;
            EXPECT_EQ(ReadResourcePng(resource).convertToFormat(QImage::Format_ARGB32),
                      expected->convertToFormat(QImage::Format_ARGB32))
                << row.name.toStdString() << " read as PNG in language " << languageId;
        }
    }
    EXPECT_GE(checked, 3);
    // Words that differ between the languages give different pictures; a word every language
    // writes alike ("QQ", "Skype") gives the same picture three times.
    for (const char* name : {"IDB_PNG_FUNCWDNTITLE", "IDB_PNG_MAINWDNTITLE", "IDP_PNG_ABOUT_BGLOGO",
                             "IDP_CARD_FIRSTBACK", "IDP_CARD_SECONDBACK", "IDP_CARD_COMPANY"}) {
        const QImage own(PngFile(name)), traditional(PngFile(name, "zh_TW")), english(PngFile(name, "en"));
        // The threshold is low because the mean runs over the whole picture, while the words may
        // cover only a small part of it.
        EXPECT_GT(Difference(own, traditional), 0.05) << name;
        EXPECT_GT(Difference(own, english), 0.05) << name;
        EXPECT_GT(Difference(traditional, english), 0.05) << name;
    }
}

TEST(Skin, NoticeSoundIsAShortWave)
{
    InitSkinResources();
    QFile sound(QStringLiteral(":/skin/IDR_WAVE_MSGNOTICE.wav"));
    ASSERT_TRUE(sound.open(QIODevice::ReadOnly));
    const QByteArray bytes = sound.readAll();
    ASSERT_EQ(bytes.left(4), QByteArray("RIFF"));
    // The checks above need no outside program, so they come before this requirement.
    TESV_NEED_TOOL("ffprobe");
    QTemporaryDir dir;
    const QString path = dir.filePath("notice.wav");
    // Outside programs cannot open a path inside the Qt resource, so the bytes are copied to a
    // real file first.
    ASSERT_TRUE(testsupport::WriteFile(path, bytes));
    const auto probe =
        testsupport::Run("ffprobe",
                         {"-v", "error", "-show_entries", "stream=codec_name,channels,sample_rate,duration", "-of",
                          "default=noprint_wrappers=1", path});
    ASSERT_EQ(probe.exitCode, 0) << probe.err.constData();
    const QString info = QString::fromUtf8(probe.out);
    EXPECT_TRUE(info.contains("codec_name=pcm_s16le")) << info.toStdString();
    EXPECT_TRUE(info.contains("channels=1")) << info.toStdString();
    static const QRegularExpression duration(QStringLiteral("duration=([0-9.]+)"));
    // If no duration was printed, the capture is empty and converts to 0, which fails the lower
    // bound below.
    const double seconds = duration.match(info).captured(1).toDouble();
    EXPECT_GT(seconds, 0.2);
    EXPECT_LT(seconds, 1.0);
    // Not silence: ffmpeg's own volume meter finds a clear peak.
    const auto volume =
        testsupport::Run("ffmpeg", {"-v", "info", "-i", path, "-af", "volumedetect", "-f", "null", "-"});
    static const QRegularExpression peak(QStringLiteral("max_volume: (-?[0-9.]+) dB"));
    const auto match = peak.match(QString::fromUtf8(volume.err));
    ASSERT_TRUE(match.hasMatch()) << volume.err.constData();
    // Decibels count down from 0 at full scale, so -12 asks for a peak of about a quarter of the
    // full amplitude.
    EXPECT_GT(match.captured(1).toDouble(), -12.0);
}

// The program's icon carries the sizes a window or tray draws; the installed theme icon has
// every hicolor size.
TEST(Skin, ApplicationIconAtEveryHicolorSize)
{
    const QIcon icon = ApplicationIcon();
    for (const int side : {16, 22, 24, 32, 48, 64, 128, 256}) {
        const QString file = testsupport::SourcePath(QStringLiteral("core/skin/appicon/tesvoffice-%1.png").arg(side));
        EXPECT_TRUE(QFile::exists(file)) << side;
        EXPECT_GT(Spread(QImage(file)), 8.0) << side;
        // The sizes 128 and 256 are checked only as files; the window icon itself has to carry
        // those up to 64.
        if (side > 64)
            continue;
        EXPECT_TRUE(icon.availableSizes().contains(QSize(side, side))) << side;
        const QImage image = icon.pixmap(QSize(side, side)).toImage();
        EXPECT_EQ(image.size(), QSize(side, side));
        EXPECT_GT(Spread(image), 8.0) << side;
    }
}

// The PNG reader of the program's own pictures gives what Qt's guessing reader gives for every
// picture, and nothing for a missing one or a resource that is not a PNG.
TEST(Skin, ResourcePngReadsEveryPictureAndNothingElse)
{
    InitSkinResources();
    for (const Row& row : Table()) {
        const QString resource = QStringLiteral(":/skin/%1.png").arg(row.name);
        const QImage read = ReadResourcePng(resource);
        ASSERT_FALSE(read.isNull()) << row.name.toStdString();
        EXPECT_EQ(read, QImage(resource)) << row.name.toStdString();
    }
    // The three cases are a missing resource, an existing resource in another format and a missing
    // file on disk. Each must give a null image.
    for (const char* notAPng : {":/skin/NO_SUCH_PICTURE.png", ":/skin/IDR_WAVE_MSGNOTICE.wav", "/nonexistent/x.png"})
        EXPECT_TRUE(ReadResourcePng(QString::fromLatin1(notAPng)).isNull()) << notAPng;
}

// The icon shows at each of its sizes what reading that picture shows.
TEST(Skin, ApplicationIconHoldsItsPictures)
{
    const QStringList paths = ApplicationIconPaths();
    ASSERT_FALSE(paths.isEmpty());
    // QIcon can take its pixmaps from this cache, so it is emptied to keep pictures drawn by
    // earlier tests out of the comparison.
    QPixmapCache::clear();
    const QIcon icon = ApplicationIcon();
    for (const QString& path : paths) {
        const QImage direct = ReadResourcePng(path);
        ASSERT_FALSE(direct.isNull()) << path.toStdString();
        EXPECT_EQ(icon.pixmap(direct.size()).toImage().convertToFormat(direct.format()), direct) << path.toStdString();
    }
}

// All pictures on one sheet, each on a checked ground under its name, for a person to look
// at; pictures up to 64 pixels are shown twice their size as well.
TEST(Skin, ContactSheet)
{
    struct Cell {
        QString label;
        QImage image;
        QPoint at;
    };
    std::vector<Cell> cells;
    for (const Row& row : Table()) {
        cells.push_back({row.name, QImage(PngFile(row.name)), {}});
        if (row.words)
            for (const QString& language : kOtherLanguages)
                cells.push_back({row.name + " " + language, QImage(PngFile(row.name, language)), {}});
    }
    const auto zoomed = [](const QImage& image) { return std::max(image.width(), image.height()) <= 64; };
    constexpr int kWidth = 1800, kPad = 10, kLabel = 14, kMinCell = 230;
    // Shelf packing: cells left to right, a new shelf when the row is full.
    int x = kPad, y = kPad, shelf = 0;
    for (Cell& cell : cells) {
        // A zoomed picture needs its own width, a gap and twice its width again: 40 pixels give 40
        // * 3 + 10 = 130. The cell is then widened to 230 to leave room for the name.
        const QSize shown = zoomed(cell.image) ? cell.image.size() * 3 + QSize(kPad, 0) : cell.image.size();
        const int w = std::max(shown.width(), kMinCell);
        // Cells of the minimum width start at 10, 250, 490 and so on. The seventh starts at 1450
        // and fits, while an eighth at 1690 would need 1930 pixels and opens a new shelf.
        if (x + w + kPad > kWidth) {
            x = kPad;
            y += shelf + kPad;
            shelf = 0;
        }
        cell.at = QPoint(x, y);
        x += w + kPad;
        // The tallest cell sets the shelf's height. A zoomed picture 32 pixels high counts as 32 *
        // 2 + 14 = 78, because its double stands beside it, not below.
        shelf = std::max(shelf, zoomed(cell.image) ? cell.image.height() * 2 + kLabel : cell.image.height() + kLabel);
    }
    // The last shelf is never added to y in the loop, so its height is added here.
    QImage sheet(kWidth, y + shelf + kPad, QImage::Format_RGB32);
    sheet.fill(QColor(250, 250, 250));
    QPainter p(&sheet);
    QFont font(QStringLiteral("Noto Sans CJK SC"));
    font.setPixelSize(11);
    p.setFont(font);
    // The ground makes transparent parts visible. Squares are counted from the box's own corner,
    // so each box starts with the same shade, and those at the right and bottom edges are clipped
    // to the box.
    const auto checked = [&p](const QRect& box) {
        for (int cy = box.top(); cy <= box.bottom(); cy += 6)
            for (int cx = box.left(); cx <= box.right(); cx += 6)
                p.fillRect(QRect(cx, cy, 6, 6).intersected(box),
                           ((cx - box.left()) / 6 + (cy - box.top()) / 6) % 2 ? QColor(150, 150, 150)
                                                                              : QColor(185, 185, 185));
    };
    for (const Cell& cell : cells) {
        p.setPen(Qt::black);
        p.drawText(QRect(cell.at.x(), cell.at.y(), kMinCell, kLabel), Qt::AlignLeft | Qt::AlignVCenter, cell.label);
        const QRect box(cell.at + QPoint(0, kLabel), cell.image.size());
        checked(box);
        p.drawImage(box.topLeft(), cell.image);
        if (zoomed(cell.image)) {
            // QRect's right edge is the last column inside the box: a picture 40 wide at x = 10
            // ends at 49, so its double starts at 59 and ends at 138, well within the cell.
            const QRect big(box.topRight() + QPoint(kPad, 0), cell.image.size() * 2);
            checked(big);
            p.drawImage(big, cell.image);
        }
    }
    p.end();
    const QString folder = testsupport::BinaryPath("test-artifacts");
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = folder + "/skin_contact_sheet.png";
    ASSERT_TRUE(sheet.save(path, "png"));
    const QImage back(path, "png");
    ASSERT_EQ(back.size(), sheet.size());
    // Every picture sits where the sheet says it does.
    for (const Cell& cell : cells) {
        const QImage drawn = back.copy(QRect(cell.at + QPoint(0, kLabel), cell.image.size()));
        // The bare sheet, 250 in three channels and 255 in alpha, has a spread of about 2.2. A
        // value above 4 therefore shows that something was drawn at this place.
        EXPECT_GT(Spread(drawn), 4.0) << cell.label.toStdString();
    }
}

TEST(Skin, MissingPictureLeavesTheImageAsItWas)
{
    QLabel img;
    ASSERT_TRUE(LoadPngResource(&img, QStringLiteral("IDP_PNG_PLAY")));
    // The key identifies the pixmap's contents, and loading even the same picture again would give
    // a new one. An equal key thus proves that the failed call did not touch the label's picture.
    const qint64 key = img.pixmap().cacheKey();
    for (const char* bad : {"IDP_PNG_NO_SUCH", ""}) {
        EXPECT_FALSE(LoadPngResource(&img, QString::fromLatin1(bad))) << bad;
        EXPECT_EQ(img.pixmap().cacheKey(), key);
        // The recorded name must survive too, or it would no longer tell which picture the label
        // shows.
        EXPECT_EQ(SkinNameOf(&img), QStringLiteral("IDP_PNG_PLAY"));
    }
}

}  // namespace
