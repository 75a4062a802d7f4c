// The window of a long message's whole text: it is laid out in pieces, and a piece ends only
// where a line may break, so each drawn line reads as the sender wrote it; every copy gives
// the text unchanged.
#include "chat/wholemessage/frmwholemessage.h"
#include "chat/wholemessage/wholetextview.h"
#include "core/text/outsidetext.h"
#include "shell/controls/buttonlabel.h"
#include "tests/common/casename.h"

#include <QAbstractTextDocumentLayout>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QMenu>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

#include <gtest/gtest.h>

#include <memory>

namespace wholetextview {

// Whether a drawn line may end before `at` in `text`.
using MayEnd = bool (*)(QStringView text, qsizetype at);

struct PieceCase {
    std::string name;
    QString text;
    MayEnd mayEnd;
    // How many pieces from the start are laid out and read line by line.
    int piecesRead;
};

void PrintTo(const PieceCase& c, std::ostream* os)
{
    *os << c.name;
}

bool AfterABlank(QStringView text, qsizetype at)
{
    return text.at(at - 1) == u' ';
}

bool AfterABlankOrHyphen(QStringView text, qsizetype at)
{
    return text.at(at - 1) == u' ' || text.at(at - 1) == u'-';
}

bool NotBeforeAFullStop(QStringView text, qsizetype at)
{
    return text.at(at) != u'。';
}

bool AfterABlankOrSlash(QStringView text, qsizetype at)
{
    return text.at(at - 1) == u' ' || text.at(at - 1) == u'/';
}

bool AnywhereButInsideACharacter(QStringView text, qsizetype at)
{
    return !text.at(at).isMark() && !text.at(at).isLowSurrogate();
}

// A web address of about 600 characters, longer than a piece's second half: its path parts
// are where a line may break in it.
QString LongAddress()
{
    return QStringLiteral("https://www.example.com/") + QStringLiteral("section-7/").repeated(60);
}

std::vector<PieceCase> PieceCases()
{
    constexpr int kAll = 1 << 30;
    return {
        // Words of eleven letters and a blank: a piece boundary falls inside a word.
        {"wordsAndBlanks", QStringLiteral("abcdefghij ").repeated(500), AfterABlank, kAll},
        // Hyphenated words: no blank at all, but a line may break after each hyphen.
        {"hyphenatedWords", QStringLiteral("well-known-").repeated(500), AfterABlankOrHyphen, kAll},
        // Chinese: a line may break between two characters, but never before a full stop.
        {"chineseSentences", QStringLiteral("一二三四五六。").repeated(800), NotBeforeAFullStop, kAll},
        // A long web address across the boundary, its last blank in the first half of the piece.
        {"addressAcrossTheBoundary",
         QStringLiteral("see ").repeated(100) + LongAddress() + QStringLiteral(" end").repeated(300),
         AfterABlankOrSlash, kAll},
        // One word of letters with accents, longer than a piece: cut between two letters.
        {"accentedWord", u'x' + QStringLiteral("e\u0301").repeated(3000), AnywhereButInsideACharacter, kAll},
        // A word of a million characters: cut in pieces, of which the first few are read.
        {"millionLetterWord", QString(1'000'000, u'a'), AnywhereButInsideACharacter, 5},
    };
}

// The lines drawn for the first `pieces` pieces of `view`, as they read without the marks that
// set web addresses apart.
QStringList DrawnLines(TWholeTextView& view, int pieces)
{
    QStringList lines;
    int n = 0;
    for (QTextBlock block = view.document()->begin(); block.isValid() && n < pieces; block = block.next(), ++n) {
        view.document()->documentLayout()->blockBoundingRect(block);
        const QTextLayout* layout = block.layout();
        for (int i = 0; i < layout->lineCount(); ++i) {
            const QTextLine line = layout->lineAt(i);
            lines << WithoutIsolationMarks(block.text().mid(line.textStart(), line.textLength()));
        }
    }
    return lines;
}

class WholeTextPieces : public ::testing::TestWithParam<PieceCase> {
protected:
    void SetUp() override
    {
        window_ = std::make_unique<TfrmWholeMessage>(GetParam().text);
        window_->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window_.get()));
    }

    std::unique_ptr<TfrmWholeMessage> window_;
};

TEST_P(WholeTextPieces, EachLineEndsWhereALineMayBreakAndEveryCopyGivesTheText)
{
    const PieceCase& c = GetParam();
    TWholeTextView& view = *window_->TextView();
    for (QTextBlock block = view.document()->begin(); block.isValid(); block = block.next())
        ASSERT_LE(WithoutIsolationMarks(block.text()).size(), TWholeTextView::kPieceLength);

    // The drawn lines, one after the other, are the text as it stands; each ends where the
    // text allows a line to end.
    const QStringList lines = DrawnLines(view, c.piecesRead);
    ASSERT_GT(lines.size(), 1);
    qsizetype at = 0;
    for (const QString& line : lines) {
        ASSERT_EQ(QStringView(c.text).sliced(at, line.size()), line) << "at " << at;
        at += line.size();
        if (at < c.text.size()) {
            EXPECT_TRUE(c.mayEnd(c.text, at)) << "a line ends at " << at << " after \"" << line.right(12).toStdString()
                                              << "\" before \"" << c.text.mid(at, 12).toStdString() << '"';
        }
    }

    // Select all and copy with the keyboard.
    QApplication::clipboard()->clear();
    view.setFocus();
    QTest::keyClick(&view, Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(&view, Qt::Key_C, Qt::ControlModifier);
    EXPECT_TRUE(QApplication::clipboard()->text() == c.text)
        << "Ctrl+C gave " << QApplication::clipboard()->text().size();

    // The view's own menu: Copy, over what is selected.
    QApplication::clipboard()->clear();
    const std::unique_ptr<QMenu> menu(view.createStandardContextMenu());
    QAction* copy = menu->findChild<QAction*>(QStringLiteral("edit-copy"));
    ASSERT_NE(copy, nullptr);
    ASSERT_TRUE(copy->isEnabled());
    copy->trigger();
    EXPECT_TRUE(QApplication::clipboard()->text() == c.text)
        << "Copy gave " << QApplication::clipboard()->text().size();

    // The window's "copy all" button.
    QApplication::clipboard()->clear();
    QTest::mouseClick(window_->CopyButton(), Qt::LeftButton);
    EXPECT_TRUE(QApplication::clipboard()->text() == c.text)
        << "the button gave " << QApplication::clipboard()->text().size();
}

INSTANTIATE_TEST_SUITE_P(Texts, WholeTextPieces, ::testing::ValuesIn(PieceCases()),
                         [](const auto& info) { return testsupport::CaseName(info.param.name); });

}  // namespace wholetextview
