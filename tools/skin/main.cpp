// makeskin <source root> <breeze root>: draws every picture of tools/skin/skin.tsv into
// core/skin/png/ (pictures with words once per language: zh_CN there, zh_TW and en in
// subfolders), the application icon at the hicolor sizes into core/skin/appicon/, and writes
// core/skin/skin.qrc. Nothing is written unless every picture could be drawn.
// Outside data: breeze-icon-theme, fonts-noto-cjk

#include "tools/skin/brandart.h"
#include "tools/skin/controlart.h"
#include "tools/skin/iconart.h"
#include "tools/skin/paletteart.h"
#include "tools/skin/skintable.h"

#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QSaveFile>
#include <QTextStream>

#include <cstdio>
#include <map>

namespace {

// The list is walked twice, once to draw the icons and once to list them in skin.qrc, so a size
// added here reaches both.
constexpr int kAppIconSizes[] = {16, 22, 24, 32, 48, 64, 128, 256};

// A finished picture kept in memory until the whole set is drawn. The path carries the language
// folder and any "@2x" suffix.
struct Picture {
    QString path;  // relative to core/skin
    QImage image;
};

// Gives back the exit status, so main can report and leave in one statement.
int Fail(const QString& message)
{
    std::fprintf(stderr, "makeskin: %s\n", qPrintable(message));
    return 1;
}

// Both tables must load, the program's texts and the card texts; a language with only one of them
// gives nullopt and ends the run.
std::optional<SkinLanguage> LoadLanguage(const QString& root, const QString& code, const QString& family,
                                         QString* error)
{
    const QString strings = root + QStringLiteral("/resources/strings/");
    std::optional<StringTable> texts = StringTable::Load(strings + code + ".txt", error);
    std::optional<StringTable> cards = StringTable::Load(strings + "card_" + code + ".txt", error);
    if (!texts || !cards)
        return std::nullopt;
    return SkinLanguage{code, family, std::move(*texts), std::move(*cards)};
}

// Offers the row to each painter in turn. A null image means the style belongs to another painter,
// so the first picture drawn wins, and a style nobody knows comes back null for main to report.
QImage Draw(const SkinRow& row, const SkinLanguage& language, const QList<SkinRow>& rows, const QString& breeze,
            const QString& brandSvg)
{
    QImage image = DrawIconArt(row, breeze);
    if (image.isNull())
        image = DrawControlArt(row);
    if (image.isNull())
        image = DrawBrandArt(row, language, brandSvg);
    // The palette painter also needs the whole table, because a column's background is made of
    // other rows' buttons.
    if (image.isNull())
        image = DrawPaletteArt(row, language, rows, breeze);
    return image;
}

// The pictures a window shows large or as its face (the start window's area tiles, the title
// wordmarks, the main window's tab icons) come at twice the size as well, for 2x screens.
bool DrawnAtTwice(const SkinRow& row)
{
    return row.style == QLatin1String("area") || row.style == QLatin1String("title")
        || row.style == QLatin1String("about") || row.name.startsWith(QLatin1String("IDP_PNG_MAINTAB_"));
}

// The alias drops the folder, so png/X.png and png/zh_TW/X.png are both reached as :/skin/X.png.
// Qt picks the section whose lang fits the locale and falls back to the one without lang.
QString QrcSection(const QString& lang, const QStringList& files)
{
    QString out = lang.isEmpty() ? QStringLiteral("<qresource prefix=\"/skin\">\n")
                                 : QStringLiteral("<qresource prefix=\"/skin\" lang=\"%1\">\n").arg(lang);
    for (const QString& file : files)
        out += QStringLiteral("  <file alias=\"%1\">%2</file>\n").arg(QFileInfo(file).fileName(), file);
    return out + QStringLiteral("</qresource>\n");
}

bool WriteText(const QString& path, const QString& text)
{
    // QSaveFile writes to a temporary file and replaces the target only in commit(), so a failed
    // write leaves the former skin.qrc in place.
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(text.toUtf8()) >= 0 && file.commit();
}

}  // namespace

int main(int argc, char** argv)
{
    // Fonts and text drawing need a QGuiApplication, even though no window is opened.
    QGuiApplication app(argc, argv);
    const QStringList args = QGuiApplication::arguments();
    if (args.size() != 3)
        return Fail(QStringLiteral("usage: makeskin <source root> <breeze root>"));
    const QString root = args[1], breeze = args[2];
    const QString brandSvg = root + QStringLiteral("/packaging/tesvoffice.svg");
    const QString out = root + QStringLiteral("/core/skin/");

    QString error;
    const std::optional<QList<SkinRow>> rows = ReadSkinTable(root + QStringLiteral("/tools/skin/skin.tsv"), &error);
    if (!rows)
        return Fail(error);
    // The program's own language first: its pictures are the ones without a language.
    QList<SkinLanguage> languages;
    // The order matters: the first entry becomes the language whose pictures go straight into png/
    // and into the section without lang.
    for (const auto& [code, family] : {std::pair{"zh_CN", "Noto Sans CJK SC"}, std::pair{"zh_TW", "Noto Sans CJK TC"},
                                       std::pair{"en", "Noto Sans CJK SC"}}) {
        std::optional<SkinLanguage> language = LoadLanguage(root, code, family, &error);
        if (!language)
            return Fail(error);
        languages.append(std::move(*language));
    }

    QList<Picture> pictures;
    // The map is sorted, so the section without a language is written first and the order of the
    // output is the same on every run.
    std::map<QString, QStringList> sections;  // language code ("" for all) -> files
    for (const SkinRow& row : *rows) {
        for (const SkinLanguage& language : languages) {
            // `language` refers to the list's own element, so comparing addresses tells whether it
            // is the first one.
            const bool own = &language == &languages.front();
            // A row without words looks the same in every language: it is drawn for the first and
            // the others are skipped.
            if (!own && !row.words)
                break;
            const QImage image = Draw(row, language, *rows, breeze, brandSvg);
            // At art scale 1 the size in pixels must equal the table's size, so a painter that
            // made a canvas of another size is caught here too.
            if (image.isNull() || image.size() != row.size)
                return Fail(QStringLiteral("%1: cannot draw style %2").arg(row.name, row.style));
            const QString folder = QStringLiteral("png/") + (own ? QString() : language.code + '/');
            pictures.append({folder + row.name + ".png", image});
            sections[own ? QString() : language.code].append(folder + row.name + ".png");
            if (!DrawnAtTwice(row))
                continue;
            // The scale is shared by all canvases and must be back at 1 before the next row, or
            // that picture would come out double and fail the size check above. It is reset before
            // the result is tested, so no path leaves it at 2.
            SetArtScale(2);
            const QImage twice = Draw(row, language, *rows, breeze, brandSvg);
            SetArtScale(1);
            // A null image has size 0x0 and fails here as well, since the table reader refuses
            // empty sizes.
            if (twice.size() != row.size * 2)
                return Fail(QStringLiteral("%1: cannot draw style %2 at twice the size").arg(row.name, row.style));
            pictures.append({folder + row.name + "@2x.png", twice});
            sections[own ? QString() : language.code].append(folder + row.name + "@2x.png");
        }
    }
    for (const int side : kAppIconSizes)
        pictures.append({QStringLiteral("appicon/tesvoffice-%1.png").arg(side), RenderAppIcon(brandSvg, side)});

    // Up to this point everything stayed in memory; the first file is written here.
    for (const Picture& picture : pictures) {
        QDir().mkpath(QFileInfo(out + picture.path).path());
        if (!picture.image.save(out + picture.path, "png"))
            return Fail(QStringLiteral("cannot write %1").arg(picture.path));
    }
    // The sound is not made here, only listed, so that it is found under /skin beside the
    // pictures.
    sections[QString()].append(QStringLiteral("wav/IDR_WAVE_MSGNOTICE.wav"));
    QString qrc = QStringLiteral("<!DOCTYPE RCC><RCC version=\"1.0\">\n");
    for (const auto& [lang, files] : sections)
        qrc += QrcSection(lang, files);
    qrc += QStringLiteral("<qresource prefix=\"/appicon\">\n");
    for (const int side : kAppIconSizes)
        qrc += QStringLiteral("  <file alias=\"%1.png\">appicon/tesvoffice-%1.png</file>\n").arg(side);
    qrc += QStringLiteral("</qresource>\n</RCC>\n");
    // The list is written last, after every picture it names has been saved.
    if (!WriteText(out + QStringLiteral("skin.qrc"), qrc))
        return Fail(QStringLiteral("cannot write skin.qrc"));
    // The count covers language versions, double sizes and application icons: one row with words
    // that is also drawn at twice the size adds 3 x 2 = 6.
    std::printf("makeskin: %lld pictures\n", static_cast<long long>(pictures.size()));
    return 0;
}
