// The card area's places that make rows from outside data, each fed 10, 1,000 and 10,000: a
// card's remarks, the collection's folder list, the folder editor's rows, the move-to-folder
// dialog's choices, the exchange's requests and own cards, the card picker's folders and
// cards, the collection's page of cards and the card templates. Goals and figures as
// `bench/common/rowplaces.h` says.
#include "bench/common/benchmain.h"
#include "bench/common/rowplaces.h"
#include "bench/common/scrolltoend.h"
#include "bench/common/tentextcard.h"
#include "card/cardfonts.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/editflods.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/frmfold.h"
#include "cards/collection/remark.h"
#include "cards/exchange/exrequestlistmodel.h"
#include "cards/exchange/fmexrequest.h"
#include "cards/exchange/fmmyquorel.h"
#include "cards/exchange/owncardlistmodel.h"
#include "cards/make/frmtempate.h"
#include "cards/pickers/selcard.h"
#include "cards/pickers/selcardlists.h"
#include "cards/pickers/selmyquorel.h"
#include "core/data/tdm.h"
#include "shell/richtext/textslices.h"
#include "tests/common/fakehttptransport.h"
#include "work/workers/downloadpool.h"
#include "work/workers/logocache.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QListView>
#include <QListWidget>
#include <QRadioButton>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextBrowser>

#include <memory>
#include <unistd.h>

namespace {

// Makes the same rows for a given count each time: ids F0, F1 and so on, the third value cycling
// through 0 to 49 (entry 53 gets 3), and a last value of 10 on entry 0 alone, 0 on the others. The
// checks count rows, so the list must hold exactly `count` entries.
QList<tagEnumfoldParam> Folders(int count)
{
    QList<tagEnumfoldParam> folders;
    folders.reserve(count);
    for (int i = 0; i < count; ++i)
        folders.append({QStringLiteral("F%1").arg(i), QStringLiteral("第%1组客户").arg(i), i % 50, i == 0 ? 10 : 0});
    return folders;
}

// The service's answer with the same ids, names and card counts as Folders(), except that every
// folder here has type 0. Folder 51 comes out as F51, 第51组客户, cardcount 1; the first arg() fills
// both places marked %1.
QByteArray FoldersReply(int count)
{
    QByteArray items;
    for (int i = 0; i < count; ++i) {
        // The comma goes before each entry but the first, as JSON allows none after the last; a
        // count of 0 leaves an empty array.
        if (i > 0)
            items += ',';
        items += QStringLiteral(R"({"foldid":"F%1","foldname":"第%1组客户","cardcount":%2,"type":0})")
                     .arg(i)
                     .arg(i % 50)
                     .toUtf8();
    }
    // tcount is written from the same `count` as the entries, so the total and the array agree.
    return R"({"returnCode":0,"returnValue":{"tcount":)" + QByteArray::number(count) + R"(,"folds":[)" + items + "]}}";
}

// The rows a folder dialog has laid out room for: it makes only those in and near the view.
int RowsPlaced(const QWidget& dialog)
{
    // Must equal the height the folder dialogs give a row, or the checks that compare the result
    // with `count` fail. The division drops a remainder, so up to 40 pixels beside the rows do no
    // harm: 10 rows take 410, and anything from 410 to 450 still gives 10.
    constexpr int kRowHeight = 41;
    // Reads the minimum height of the scrolled widget, not its children, since rows out of view
    // need not exist. The dialog has to hold a QScrollArea with its widget already set.
    return dialog.findChild<QScrollArea*>()->widget()->minimumHeight() / kRowHeight;
}

// The pattern of all the places below: a function takes a count, prepares the window and its data,
// and returns an Open of three parts. The first part makes the rows, the second tells whether they
// are all there, and the third is the shared owner of the objects the other two reach by plain
// pointer or reference. Leaving the owner out would let the window go when the function returns.
void RegisterRemarks()
{
    benchrows::RegisterPlace("CardRemarks", [](int count) {
        auto frame = std::make_shared<TfmRemark>();
        frame->resize(307, 460);
        frame->show();
        auto remarks = std::make_shared<TfmRemark::RemarkList>();
        remarks->reserve(count);
        for (int i = 0; i < count; ++i) {
            tagViewCardRemarknewParam r;
            // Numbers of one width: every count writes remarks of the same length.
            r.remark = QStringLiteral("第%1次回访：客户想看新的报价单。").arg(i, 5, 10, QLatin1Char('0'));
            // Seven names in turn, so remarks 0 and 7 share one.
            r.record101 = QStringLiteral("销售%1").arg(i % 7);
            // Each remark is stamped 60,000 after the one before it, so the times rise with the
            // index and no two are equal.
            r.recordtime = 1700000000000 + i * 60000LL;
            remarks->append(r);
        }
        TfmRemark* shown = frame.get();
        return benchrows::Open{[shown, remarks] {
                                   shown->ShowRemarks(remarks, QStringLiteral("C1"), QString(), QString());
                                   // The page is written a slice per turn while its reader is near
                                   // the end written: the open lasts until the slices pause.
                                   while (shown->Slices()->Busy() && !shown->Slices()->Paused())
                                       QApplication::processEvents();
                               },
                               [shown, count] {
                                   // The text is written only as far as the reader has come, so
                                   // the browser has to be scrolled to the end before its text is
                                   // counted. The phrase counted stands once in each remark, and
                                   // the second test looks for the last number: with 10 remarks,
                                   // 第00009次回访. Together they catch both a missing remark and a
                                   // wrong end.
                                   benchrows::ScrollToEnd(shown->Browser(), *shown->Slices());
                                   return shown->Browser()->toPlainText().count(QStringLiteral("次回访")) == count
                                       && shown->Browser()->toPlainText().contains(
                                           QStringLiteral("第%1次回访").arg(count - 1, 5, 10, QLatin1Char('0')));
                               },
                               frame};
    });
}

void RegisterCollectionFolders()
{
    benchrows::RegisterPlace("CollectionFolders", [](int count) {
        auto page = std::make_shared<TfmQuorel>();
        // Called before show(), so that the rows counted later come from the open's own
        // LoadFolders() call.
        page->StopFirstLoad();
        page->resize(1100, 680);
        page->show();
        auto folders = std::make_shared<QList<tagEnumfoldParam>>(Folders(count));
        TfmQuorel* shown = page.get();
        // The list shows one row more than the folders it was given, hence count + 1: 10 folders
        // make 11 rows. The folders are passed by pointer, and the captured shared pointer keeps
        // them alive for the call.
        return benchrows::Open{[shown, folders] { shown->LoadFolders(folders.get()); },
                               [shown, count] { return shown->FolderList()->count() == count + 1; }, page};
    });
}

void RegisterEditFolders()
{
    benchrows::RegisterPlace("EditFolders", [](int count) {
        auto dialog = std::make_shared<TfrmEditFlods>();
        // The folders are handed over before the open, because FillFolders() takes no argument and
        // works from what the dialog already holds.
        dialog->SetFolderList(Folders(count));
        dialog->show();
        TfrmEditFlods* shown = dialog.get();
        return benchrows::Open{[shown] { shown->FillFolders(); },
                               [shown, count] { return RowsPlaced(*shown) == count; }, dialog};
    });
}

// The dialog and the service that answers its folder list.
struct MoveOpen {
    // Declared before the dialog, so it is made first and destroyed last: the dialog has the fake
    // service for its whole life. Swapping the two members would break that.
    testsupport::FakeHttpTransport http;
    TfrmFold dialog;
};

void RegisterMoveToFolder()
{
    benchrows::RegisterPlace("MoveToFolder", [](int count) {
        auto shown = std::make_shared<MoveOpen>();
        // The reply is built once, here, and kept in the handler, so LoadFolds() does not include
        // the work of putting the JSON together. The handler does not look at the path: every call
        // gets the folder list.
        shown->http.SetHandler([reply = FoldersReply(count)](const testsupport::FakeHttpTransport::Call&) {
            return testsupport::FakeHttpTransport::Reply{200, reply};
        });
        shown->dialog.show();
        TfrmFold& dialog = shown->dialog;
        return benchrows::Open{[&dialog] { dialog.LoadFolds(); },
                               [&dialog, count] { return RowsPlaced(dialog) == count; }, shown};
    });
}

// A window of the card area made while a service that refuses every call is installed, so
// that what it reads by itself when it is made asks nobody; the rows are then handed to it.
template <class Window>
struct Quiet {
    Quiet()
    {
        // Set before show(), so that a call made on showing the window already gets the refusal,
        // return code -1 in an ordinary HTTP 200 answer.
        http.SetHandler([](const testsupport::FakeHttpTransport::Call&) {
            return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-1})"};
        });
        window.resize(984, 502);
        window.show();
    }
    // Stands before the window for the sake of destruction order: the window goes first, while the
    // transport is still there.
    testsupport::FakeHttpTransport http;
    Window window;
};

void RegisterExchangeLists()
{
    benchrows::RegisterPlace("ExchangeRequests", [](int count) {
        auto shown = std::make_shared<Quiet<TfmExRequest>>();
        // All rows exist from the start and are filled in place. They are held by a shared pointer
        // because the open runs after this function has returned.
        auto rows = std::make_shared<std::vector<tagEnumcard_n_oParam>>(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            (*rows)[std::size_t(i)].cardid = QStringLiteral("N%1").arg(i);
            (*rows)[std::size_t(i)].name101 = QStringLiteral("第%1位申请人").arg(i);
            (*rows)[std::size_t(i)].company102 = QStringLiteral("某公司");
        }
        TfmExRequest& frame = shown->window;
        return benchrows::Open{[&frame, rows] { frame.Model()->Fill(*rows); },
                               [&frame, count] { return frame.Model()->rowCount() == count; }, shown};
    });
    benchrows::RegisterPlace("OwnCards", [](int count) {
        auto shown = std::make_shared<Quiet<TfmMyquorel>>();
        shown->window.LoadTimer().stop();  // its own read would empty the list the open fills
        auto rows = std::make_shared<std::vector<tagEnumcard_sParam>>(static_cast<std::size_t>(count));
        for (int i = 0; i < count; ++i) {
            (*rows)[std::size_t(i)].cardid = QStringLiteral("M%1").arg(i);
            (*rows)[std::size_t(i)].alias = QStringLiteral("第%1张名片").arg(i);
        }
        TfmMyquorel& frame = shown->window;
        // The id given beside the rows, M0, is that of row 0, so it names a card that is in the
        // list.
        return benchrows::Open{[&frame, rows] { frame.Model()->Fill(*rows, QStringLiteral("M0"), QString()); },
                               [&frame, count] { return frame.Model()->rowCount() == count; }, shown};
    });
}

void RegisterCardPicker()
{
    benchrows::RegisterPlace("CardPickerFolders", [](int count) {
        auto shown = std::make_shared<Quiet<TfmSelCard>>();
        TfmSelCard& picker = shown->window;
        // The folders are built inside the open because SetFolders() takes the vector of unique
        // pointers by move: a vector prepared outside could be used only once. The check below
        // asks for at least `count` rows, so rows the picker adds of its own do not fail it.
        return benchrows::Open{[&picker, count] {
                                   std::vector<std::unique_ptr<tagEnumfoldParam>> folders;
                                   for (const tagEnumfoldParam& f : Folders(count))
                                       folders.push_back(std::make_unique<tagEnumfoldParam>(f));
                                   picker.Folders()->SetFolders(std::move(folders));
                               },
                               [&picker, count] { return picker.Folders()->rowCount() >= count; }, shown};
    });
    benchrows::RegisterPlace("CardPickerCards", [](int count) {
        auto shown = std::make_shared<Quiet<TfmSelCard>>();
        TfmSelCard& picker = shown->window;
        return benchrows::Open{[&picker, count] {
                                   std::vector<std::unique_ptr<tagBrowcard_oParam>> cards;
                                   for (int i = 0; i < count; ++i) {
                                       auto c = std::make_unique<tagBrowcard_oParam>();
                                       c->cardid = QStringLiteral("S%1").arg(i);
                                       c->name101 = QStringLiteral("第%1位客户").arg(i);
                                       c->company102 = QStringLiteral("某公司");
                                       cards.push_back(std::move(c));
                                   }
                                   // One flag for each card, all false; the vector's length has to
                                   // follow the number of cards.
                                   picker.Cards()->SetCards(std::move(cards),
                                                            std::vector<bool>(static_cast<std::size_t>(count)));
                               },
                               [&picker, count] { return picker.Cards()->rowCount() == count; }, shown};
    });
}

// A page of the collection as the service sends it: received cards, every other one with its
// logo in the logo cache from an earlier look. The page is made while the service refuses
// every call, so its thumbnail fetches for the others go nowhere; they are over before the
// data folder goes.
struct CardPage {
    // The members are made before this body runs, so the window is already shown when the folder
    // and the cards are prepared.
    explicit CardPage(int count)
    {
        // Set before the cache folder and paths below are asked for, so that the logos land in the
        // temporary directory. The value carries its own trailing slash.
        g_DataFolder = dir.path() + QLatin1Char('/');
        QDir().mkpath(LogoCacheFolder());
        const QString logo = dir.filePath(QStringLiteral("logo.png"));
        QImage picture(48, 32, QImage::Format_RGB32);
        picture.fill(QColor(200, 40, 40));
        picture.save(logo, "PNG");
        for (int i = 0; i < count; ++i) {
            auto c = std::make_unique<tagBrowcard_oParam>();
            c->cardid = QStringLiteral("B%1").arg(i);
            c->userid = QStringLiteral("U%1").arg(i);
            c->name101 = QStringLiteral("欧阳明远 %1").arg(i);
            c->company102 = QStringLiteral("北京示例科技有限公司第%1分公司").arg(i % 97);
            c->source = 11;
            // Each card is 60,000 older than the one before, so B0 is the newest and the list is
            // already in order from new to old.
            c->receivetime = 1700000000000LL - i * 60000LL;
            const QString cached = LogoCachePath(c->cardid);
            // Even rows get a logo, odd rows none: 10,000 cards need 5,000 files. They are hard
            // links to the one picture, which spares writing it each time; link() returns 0 on
            // success, so the copy is made only where linking failed.
            if (i % 2 == 0 && ::link(QFile::encodeName(logo).constData(), QFile::encodeName(cached).constData()) != 0)
                QFile::copy(logo, cached);
            cards.push_back(std::move(c));
        }
        page.window.StopFirstLoad();
    }
    ~CardPage()
    {
        // This body runs before any member is destroyed, so the window and the folder still exist
        // during the wait. The wait is given at most 60 seconds.
        page.window.ForgetThumbnailThreads();
        WaitForDownloads(std::chrono::seconds(60));
    }
    // The open and its check hold the address of this object, so there must be only the one.
    CardPage(const CardPage&) = delete;
    CardPage& operator=(const CardPage&) = delete;

    // Members are destroyed from the last to the first: the page, then the cards it was filled
    // from, then the directory. Keep this order when adding a member.
    QTemporaryDir dir;
    std::vector<std::unique_ptr<tagBrowcard_oParam>> cards;
    Quiet<TfmQuorel> page;
};

void RegisterCollectionCards()
{
    benchrows::RegisterPlace("CollectionCards", [](int count) {
        auto shown = std::make_shared<CardPage>(count);
        CardPage* page = shown.get();
        return benchrows::Open{[page, count] { page->page.window.FillCardList(&page->cards, 1, count); },
                               [page, count] { return page->page.window.Model()->Count() == count; }, shown};
    });
}

// The dialog and the service that lists the templates and sends each one's card.
struct TemplatesOpen {
    testsupport::FakeHttpTransport http;
    TfrmTempate dialog;
};

void RegisterCardTemplates()
{
    benchrows::RegisterPlace("CardTemplates", [](int count) {
        QByteArray items;
        for (int i = 0; i < count; ++i)
            items += (i > 0 ? "," : "")
                + QStringLiteral(R"({"tempid":"T%1","name":"第%1款商务模板","temptype":0})").arg(i).toUtf8();
        const QByteArray list = R"({"returnCode":0,"returnValue":{"temp":[)" + items + "]}}";
        // The card XML goes through QJsonObject because its quotes and line breaks must be escaped
        // inside a JSON string. The list above has only plain names and can be joined as text.
        QJsonObject content{{QStringLiteral("tempdata"), benchcards::TenTextCardXml()}};
        const QByteArray card =
            R"({"returnCode":0,"returnValue":)" + QJsonDocument(content).toJson(QJsonDocument::Compact) + "}";
        auto shown = std::make_shared<TemplatesOpen>();
        // Stopped because the open calls LoadTimeout() itself, and a second load from the timer
        // would mix with it.
        shown->dialog.Timer()->stop();
        // Two kinds of call are answered, told apart by a part of the path: the list of templates,
        // and the content of one, which is the same card whichever template is asked for. Anything
        // else is refused.
        shown->http.SetHandler([list, card](const testsupport::FakeHttpTransport::Call& call) {
            if (call.path.contains(QStringLiteral("browtemp")))
                return testsupport::FakeHttpTransport::Reply{200, list};
            if (call.path.contains(QStringLiteral("downloadtemp")))
                return testsupport::FakeHttpTransport::Reply{200, card};
            return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-1})"};
        });
        shown->dialog.show();
        TfrmTempate& dialog = shown->dialog;
        return benchrows::Open{[&dialog] { dialog.LoadTimeout(); },
                               [&dialog, count] {
                                   // The counts alone would pass with just the list loaded; asking
                                   // for the template's XML as well makes sure that a card has
                                   // come too.
                                   return dialog.ListView()->count() == count && int(dialog.Rows().size()) == count
                                       && !dialog.GetTemplateXml().isEmpty();
                               },
                               shown};
    });
}

}  // namespace

// The own-card picker reads the user's cards from the service as it opens; the service answers
// with `count` cards, and every card but the first has no card to show.
void RegisterOwnCardPicker()
{
    benchrows::RegisterPlace("OwnCardPicker", [](int count) {
        QByteArray items;
        for (int i = 0; i < count; ++i)
            items += (i > 0 ? "," : "") + QStringLiteral(R"({"cardid":"M%1","alias":"第%1张名片"})").arg(i).toUtf8();
        const QByteArray cards =
            R"({"returnCode":0,"returnValue":{"tcount":)" + QByteArray::number(count) + R"(,"cards":[)" + items + "]}}";
        auto shown = std::make_shared<Quiet<TfrmSelMyquorel>>();
        // The window was shown under the refusing handler of Quiet. Its timer is stopped before
        // the answering handler replaces that one, so that the cards are read by the open's own
        // call.
        shown->window.LoadTimer().stop();
        shown->http.SetHandler([cards](const testsupport::FakeHttpTransport::Call& call) {
            if (call.path.contains(QStringLiteral("enumcard_s")))
                return testsupport::FakeHttpTransport::Reply{200, cards};
            return testsupport::FakeHttpTransport::Reply{200, R"({"returnCode":-1})"};
        });
        TfrmSelMyquorel& picker = shown->window;
        return benchrows::Open{
            [&picker] { picker.LoadMyCards(); },
            [&picker, count] { return picker.RowCount() == count && picker.CardList()->count() == count; }, shown};
    });
}

namespace {

// The font substitutes come first, so that they are in place before any window here draws a card.
// A new place has to be added to this list, or it is not registered.
void Prepare()
{
    InstallCardFontSubstitutes();
    RegisterRemarks();
    RegisterCollectionFolders();
    RegisterEditFolders();
    RegisterMoveToFolder();
    RegisterExchangeLists();
    RegisterCardPicker();
    RegisterOwnCardPicker();
    RegisterCollectionCards();
    RegisterCardTemplates();
}

const benchmain::Bench kBench({.prepare = Prepare});

}  // namespace
