// The card lists read from the service (the user's own cards in the exchange, the card picker's
// folders and pages) against a broken or hostile service: every such answer is told over the
// list as a failure with Retry, never as a list without rows and never only in a box; Retry
// reads the list again.
#include "cards/exchange/fmmyquorel.h"
#include "cards/exchange/owncardlistmodel.h"
#include "cards/pickers/selcard.h"
#include "cards/pickers/selcardlists.h"
#include "core/text/restext.h"
#include "core/text/resultcodes.h"
#include "shell/controls/buttonlabel.h"
#include "shell/controls/linklabel.h"
#include "shell/controls/liststate.h"
#include "shell/waitbox/showinfo.h"
#include "shell/waitbox/wait.h"
#include "tests/cards/makecardfixture.h"
#include "tests/cards/pickerstandin.h"
#include "tests/common/languagescope.h"
#include "tests/common/screenshot.h"
#include "tests/work/hostileanswers.h"
#include "tests/work/listreadchecks.h"

#include <QApplication>
#include <QJsonArray>
#include <QLabel>
#include <QTest>
#include <QTimer>

#include <functional>
#include <memory>

namespace cardlistread {

using namespace listreadchecks;

std::unique_ptr<QWidget> OpenPicker()
{
    auto picker = std::make_unique<TfmSelCard>();
    picker->resize(700, 450);
    picker->show();
    picker->LoadFolders();
    return picker;
}

QList<ListKind> Kinds()
{
    const auto mine = [](QWidget& w) -> TfmMyquorel& { return static_cast<TfmMyquorel&>(w); };
    const auto picker = [](QWidget& w) -> TfmSelCard& { return static_cast<TfmSelCard&>(w); };
    return {
        {"my cards", "enumcard_s", "cards",
         [] {
             auto page = std::make_unique<TfmMyquorel>();
             page->resize(984, 502);
             page->show();
             page->LoadMyCards();
             return page;
         },
         [mine](QWidget& w) { mine(w).RefreshClick(); }, [mine](QWidget& w) { return mine(w).ListState(); },
         [mine](QWidget& w) { return mine(w).Model()->Count(); }},
        {"the picker's folders", "enumfold", "folds", OpenPicker, [picker](QWidget& w) { picker(w).LoadFolders(); },
         [picker](QWidget& w) { return picker(w).FolderState(); },
         [picker](QWidget& w) { return picker(w).Folders()->rowCount(); }},
        {"the picker's page of cards", "browcards_o", "cards", OpenPicker,
         [picker](QWidget& w) { picker(w).PageChanged(2); }, [picker](QWidget& w) { return picker(w).CardState(); },
         [picker](QWidget& w) { return picker(w).Cards()->rowCount(); }},
    };
}

class CardListRead : public MakeCardFixture {};

TEST_F(CardListRead, EveryHostileAnswerIsToldAsAFailureWithRetry)
{
    SeedCards(standin, 45, 25, {{NamedCard(QStringLiteral("甲"), {}), 0}, {NamedCard(QStringLiteral("乙"), {}), 0}});
    ExpectHostileAnswersFailWithRetry(standin, Kinds());
    EXPECT_TRUE(Boxes().isEmpty()) << "told over the list, not in a box";
}

// The service may leave out an empty list or its total: such an answer is an empty list, told
// as one, never as a failure.
TEST_F(CardListRead, AnAnswerWithoutItsListOrTotalIsAnEmptyList)
{
    SeedCards(standin, 45, 25, {{NamedCard(QStringLiteral("甲"), {}), 0}, {NamedCard(QStringLiteral("乙"), {}), 0}});
    ExpectListlessAnswersReadAsEmpty(standin, Kinds());
    EXPECT_TRUE(Boxes().isEmpty());
}

// The service answering a list read with an HTTP error page is told as that, with its status,
// not as an answer that never came or could not be read.
TEST_F(CardListRead, AnHttpErrorIsToldWithItsStatus)
{
    SeedCards(standin, 45, 25, {{NamedCard(QStringLiteral("甲"), {}), 0}});
    for (const ListKind& kind : Kinds()) {
        auto window = kind.open();
        for (const int status : {404, 500, 502}) {
            SCOPED_TRACE(std::string(kind.name) + ": HTTP " + std::to_string(status));
            ScriptNextAnswer(standin, kind.path,
                             {{"status", status}, {"raw", "<html><body>Internal error</body></html>"}});
            kind.read(*window);
            TListState& state = *kind.state(*window);
            ASSERT_EQ(state.Shown(), ListRead::Failed);
            EXPECT_TRUE(state.TextLabel()->text().contains(ServiceStatusText(status)))
                << state.TextLabel()->text().toStdString();
            EXPECT_FALSE(state.TextLabel()->text().contains(LoadResText(5003)));
            QTest::mouseClick(state.RetryLink(), Qt::LeftButton);
            EXPECT_EQ(state.Shown(), ListRead::Rows);
        }
    }
    EXPECT_TRUE(Boxes().isEmpty()) << "told over the list, not in a box";
}

// A crawling read ends at the user's Cancel in its
// wait box: the transfer ends with it and the list says it failed.
TEST_F(CardListRead, ACrawlingReadIsCancelledFromItsWaitBox)
{
    SeedCards(standin, 45, 25);
    TfmSelCard picker;
    picker.show();
    TfrmShowInfo::SetCancelOfferMs(200);
    QTimer poll;
    bool offered = false;
    QObject::connect(&poll, &QTimer::timeout, [&offered] {
        for (QWidget* w : QApplication::topLevelWidgets())
            if (auto* box = qobject_cast<TfrmWait*>(w); box && box->isVisible() && box->CancelButton() && !offered) {
                offered = true;
                QTest::mouseClick(box->CancelButton(), Qt::LeftButton);
            }
    });
    poll.start(20);
    // No floor on progress: nothing but the Cancel ends the answer's few hundred seconds.
    HttpLimits patient;
    patient.floorBytesPerWindow = 0;
    CurlHttpTransport transport(patient);
    SetHttpTransport(&transport);
    ScriptNextAnswer(standin, "enumfold", {{"trickle", 1.0}});
    picker.LoadFolders();
    SetHttpTransport(nullptr);
    TfrmShowInfo::SetCancelOfferMs(3000);
    EXPECT_TRUE(offered);
    EXPECT_EQ(picker.FolderState()->Shown(), ListRead::Failed);
    EXPECT_TRUE(QTest::qWaitFor(
        [this] {
            return standin.Admin("data", QJsonDocument(QJsonObject{{"key", "trickle"}})).object()["cut"].toInt() == 1;
        },
        30000))
        << "the stand-in saw the transfer end";
    EXPECT_TRUE(Boxes().isEmpty());
}

// The failure over the narrow list of the user's own cards and over the picker's lists reads
// whole in every language: its text wraps within the list, Retry is not cut.
TEST_F(CardListRead, TheFailureReadsWholeInEveryLanguage)
{
    SeedCards(standin, 45, 25, {{NamedCard(QStringLiteral("甲"), {}), 0}});
    const auto check = [](const TListState& state) {
        ASSERT_EQ(state.Shown(), ListRead::Failed);
        const QLabel& text = *state.TextLabel();
        EXPECT_GE(text.height(), text.heightForWidth(text.width())) << text.text().toStdString();
        EXPECT_GE(state.RetryLink()->width(), state.RetryLink()->sizeHint().width());
        EXPECT_TRUE(state.rect().contains(state.RetryLink()->geometry()));
    };
    for (const QString& language : testsupport::WindowLanguages()) {
        SCOPED_TRACE(language.toStdString());
        testsupport::LanguageScope scope(language);
        TfmMyquorel mine;
        mine.resize(984, 502);
        mine.show();
        ScriptNextAnswer(standin, "enumcard_s", {{"status", 500}});
        mine.LoadMyCards();
        testsupport::Screenshot(mine, "mycards-failed-" + language);
        check(*mine.ListState());

        TfmSelCard picker;
        picker.resize(700, 450);
        picker.show();
        picker.LoadFolders();
        ScriptNextAnswer(standin, "browcards_o", {{"status", 500}});
        picker.PageChanged(2);
        testsupport::Screenshot(picker, "cardpicker-failed-" + language);
        check(*picker.CardState());
    }
}

}  // namespace cardlistread
