// The document editor as the user sees it, in each language: a document being changed with
// its fields and two attachments, one with a name too long for its row.
#include "company/documents/comdocadd.h"
#include "company/documents/comdocadddoc.h"
#include "company/documents/comdocitemautogen.h"
#include "core/text/restext.h"
#include "shell/base/imagebutton.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/controlcolours.h"
#include "shell/controls/linklabel.h"
#include "tests/common/languagescope.h"
#include "tests/common/largefonts.h"
#include "tests/common/screenshot.h"
#include "tests/common/testsupport.h"
#include "tests/common/textcontrast.h"
#include "tests/company/companyfixture.h"
#include "work/facades/templatedoc.h"

#include <QComboBox>
#include <QGuiApplication>
#include <QLabel>
#include <QPlainTextEdit>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

namespace {

const QString kLongName =
    QStringLiteral("2026年第四季度华东区域销售费用报销明细与发票扫描件汇总表（财务部审核后的最终版本）.xlsx");

class ComdocEditorLook : public CompanyFixture {
protected:
    tagEnumcompanydocResults Document()
    {
        tagEnumcompanydocResults doc;
        doc.docid = "DOCLOOK";
        doc.doctype = 1;
        doc.remark = "去上海参加客户的年度会议，顺路拜访两家供应商。";
        doc.data = R"([{"id":"F1","value":"O2"},{"id":"F5","value":3},{"id":"F6","value":"去上海"}])";
        tagChatAttachment a;
        a.filename = QStringLiteral("假条.jpg");
        a.resid = "R900";
        doc.attachfiles.append(a);
        a.filename = kLongName;
        a.resid = "RLONG";
        doc.attachfiles.append(a);
        return doc;
    }
};

TEST_F(ComdocEditorLook, EveryLanguageFitsAndShowsItsParts)
{
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfrmComdocAdddoc editor(nullptr, DocumentEdit::Change, "演示公司", "CO1");
        editor.SetDoc(Document());
        editor.show();
        TfmComdocAdd& frame = *editor.Frame();
        ASSERT_TRUE(QTest::qWaitFor([&frame] { return frame.Rows().size() >= 2; }, 10000));
        ASSERT_EQ(frame.Rows().size(), 2u);
        EXPECT_EQ(editor.TitleLabel()->text(), LoadResText(909));

        // Labels end before their inputs, and the inputs stay inside the form.
        for (QLabel* label : frame.findChildren<QLabel*>()) {
            if (label->text() == LoadResText(917) || label->text() == LoadResText(941)
                || label->text() == LoadResText(916)) {
                EXPECT_LT(label->geometry().right(), frame.TypeCombo()->x()) << label->text().toStdString();
                EXPECT_GE(label->width(), label->sizeHint().width());
            }
        }
        EXPECT_EQ(frame.TypeCombo()->x(), frame.ReasonEdit()->x());
        // The generated fields' inputs line up with them.
        const int fixedLeft = frame.TypeCombo()->mapTo(&frame, QPoint(0, 0)).x();
        int lined = 0;
        for (int field = 0; field < int(frame.ItemAutoGen()->Model().Fields().size()); ++field) {
            QWidget* input = frame.ItemAutoGen()->InputOf(field);
            if (!input || !frame.ItemAutoGen()->PrefixOf(field))
                continue;
            EXPECT_EQ(input->mapTo(&frame, QPoint(0, 0)).x(), fixedLeft) << field;
            ++lined;
        }
        EXPECT_GT(lined, 0) << "the document's type has captioned fields";
        EXPECT_LE(frame.ReasonEdit()->geometry().right(), 657);
        EXPECT_GE(frame.AddAttachmentLink()->width(), frame.AddAttachmentLink()->sizeHint().width());
        EXPECT_GE(frame.OkButton()->Label()->width(), frame.OkButton()->Label()->sizeHint().width());
        EXPECT_GE(frame.ApproverButton()->Label()->width(), frame.ApproverButton()->Label()->sizeHint().width());

        const tagAttPanelDataParam& longRow = *frame.Rows()[1];
        EXPECT_TRUE(longRow.name->text().endsWith("...")) << longRow.name->text().toStdString();
        EXPECT_EQ(longRow.name->toolTip(), kLongName);
        EXPECT_LE(longRow.name->fontMetrics().horizontalAdvance(longRow.name->text()), longRow.name->width());

        const QImage top = testsupport::Screenshot(editor, "comdoc_editor_" + language);
        const QPoint origin = frame.mapTo(&editor, QPoint(0, 0));
        const QPoint labelAt = origin + QPoint(34, 21);
        EXPECT_FALSE(testsupport::BoundsOf(top, kSecondaryTextColour, 40, QRect(labelAt, QSize(70, 20))).isEmpty())
            << "the grey type label is drawn";
        EXPECT_EQ(testsupport::FaintTexts(top, &editor).join(u'\n').toStdString(), "")
            << "the grey labels read at 4.5:1";
        // The rows come after the fields, as far down as the user may scroll.
        QScrollBar* scroll = frame.ScrollBox()->verticalScrollBar();
        scroll->setValue(scroll->maximum());
        const QImage shot = testsupport::Screenshot(editor, "comdoc_editor_rows_" + language);
        // The bottom bar along the dialog's foot, its button left out.
        const QRect bar(frame.ButtonStrip()->mapTo(&editor, QPoint(0, 0)), QSize(280, 41));
        EXPECT_EQ(bar.bottom(), frame.mapTo(&editor, QPoint(0, frame.height() - 1)).y());
        EXPECT_GT(testsupport::ColourShare(shot, bar, QColor(192, 192, 192)), 0.95)
            << testsupport::PixelText(shot, bar.center()).toStdString();
        // Each row: a grey line above a white row.
        for (const auto& row : frame.Rows()) {
            const QPoint rowAt = row->outer->mapTo(&editor, QPoint(0, 0));
            EXPECT_GT(
                testsupport::ColourShare(shot, QRect(rowAt + QPoint(60, 0), QSize(400, 1)), QColor(221, 221, 221)),
                0.99);
            EXPECT_GT(testsupport::ColourShare(shot, QRect(rowAt + QPoint(0, 1), QSize(8, 41)), Qt::white), 0.99);
        }
        // The long name's text is drawn, and stops before the delete picture.
        const QRect nameArea(longRow.name->mapTo(&editor, QPoint(0, 0)), longRow.name->size());
        const QRect ink = testsupport::BoundsOf(shot, Qt::black, 80, nameArea);
        EXPECT_FALSE(ink.isEmpty());
        EXPECT_LT(ink.right(), longRow.deleteImage->mapTo(&editor, QPoint(0, 0)).x());
    }
}

// The sides of `field`'s frame that `window`, as the screen shows it in its own pixels, does not
// draw along their length: each side's outermost lines hold a pixel darker than the field's
// white at nearly every place along it, corners left out.
QStringList MissingFrameSides(QWidget* window, QWidget* field)
{
    const QImage image = window->grab().toImage();
    const qreal scale = image.devicePixelRatio();
    const QRect shown = QRectF(QPointF(field->mapTo(window, QPoint(0, 0))) * scale, QSizeF(field->size()) * scale)
                            .toAlignedRect()
                            .intersected(image.rect());
    const auto inked = [&](int x, int y) { return qGray(image.pixel(x, y)) < 225; };
    const auto drawn = [&](bool upright, bool far) {
        const int from = upright ? shown.top() : shown.left();
        const int length = upright ? shown.height() : shown.width();
        int marked = 0;
        int places = 0;
        for (int along = from + length / 10; along < from + length - length / 10; ++along, ++places) {
            for (int depth = 0; depth < 3; ++depth) {
                const int line = upright ? (far ? shown.right() - depth : shown.left() + depth)
                                         : (far ? shown.bottom() - depth : shown.top() + depth);
                if (upright ? inked(line, along) : inked(along, line)) {
                    ++marked;
                    break;
                }
            }
        }
        return places > 0 && marked >= places * 9 / 10;
    };
    QStringList missing;
    if (!drawn(true, false))
        missing << "left";
    if (!drawn(true, true))
        missing << "right";
    if (!drawn(false, false))
        missing << "top";
    if (!drawn(false, true))
        missing << "bottom";
    return missing;
}

// Run by the case below, with fonts at 144 dpi: the screen at 1.5 times.
TEST_F(ComdocEditorLook, DISABLED_TheTextFieldsKeepTheirFramesAtLargeFonts)
{
    ASSERT_EQ(QGuiApplication::primaryScreen()->devicePixelRatio(), 1.5);
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfrmComdocAdddoc editor(nullptr, DocumentEdit::New, "演示公司", "CO1");
        editor.show();
        editor.Frame()->LoadDocTypes();
        const QList<QPlainTextEdit*> memos = editor.findChildren<QPlainTextEdit*>();
        ASSERT_GE(memos.size(), 2) << "the reason and the leave form's own text";
        for (QPlainTextEdit* memo : memos) {
            // The reason at the top of the form, the type's own text further down.
            QScrollBar* bar = editor.Frame()->ScrollBox()->verticalScrollBar();
            bar->setValue(memo == editor.Frame()->ReasonEdit() ? 0 : bar->maximum());
            QCoreApplication::processEvents();
            EXPECT_EQ(MissingFrameSides(&editor, memo).join(u',').toStdString(), "")
                << memo->accessibleName().toStdString();
        }
        // As the screen shows it, in its own pixels: the logical picture would sample lines away.
        editor.grab().save(testsupport::ArtifactFolder() + "/comdoc_editor_large_" + language + ".png");
    }
}

TEST(ComdocEditorAtLargeFonts, TheTextFieldsKeepTheirFrames)
{
    const auto r = testsupport::RunAtLargeFonts(
        QStringLiteral("ComdocEditorLook.DISABLED_TheTextFieldsKeepTheirFramesAtLargeFonts"), 120000);
    EXPECT_EQ(r.exitCode, 0) << r.out.right(4000).constData() << r.err.right(2000).constData();
    EXPECT_TRUE(r.out.contains("[  PASSED  ] 1 test")) << r.out.right(4000).constData();
}

}  // namespace
