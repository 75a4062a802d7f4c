// The collection page's 发送邮件: the addresses of the chosen cards, the confirmation for
// cards without one, and the mail program.
#include "card/imagecard.h"
#include "cards/collection/cardlistmodel.h"
#include "cards/collection/fmquorel.h"
#include "cards/collection/showmail.h"
#include "core/base/log.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/links/safelink.h"
#include "shell/waitbox/waitcall.h"
#include "work/facades/cards.h"

#include <QHash>
#include <QPointer>

namespace {
// Turns the chosen cards into "name=address" lines and opens the mail program on their addresses.
// One selected card goes straight to OpenMail. Ticked cards are first sorted into lines and the
// names of those without an address, by one of two collectors depending on the list's order. If
// there are such names, the user must confirm in a dialog before OpenMail runs.
constexpr int kQuorelMailLoadingText = 109;
constexpr int kNoMailProgramText = 742;
const QString kQuorelMailItem = QStringLiteral("133");
// Download arguments of a card shown in full.
constexpr int kDownCardClass = 0;
constexpr int kDownCardFlag = 1;

// Cuts at the first '=', so a later one stays in the result. A line without any is returned whole.
QString AddressOf(const QString& line)
{
    const qsizetype eq = line.indexOf(u'=');
    return eq < 0 ? line : line.mid(eq + 1);
}

// Holds what a download brought until the wait is over and it can be copied into the model's
// entry.
struct DownloadedCard {
    QString xml;
    int cardtype = 0;
};
}  // namespace

void TfmQuorel::OpenMail(const QStringList& lines)
{
    QStringList addresses;
    for (const QString& line : lines)
        addresses << AddressOf(line);
    const QString url = BuildMailtoUrl(addresses);
    if (url.isEmpty()) {
        WriteLog(QStringLiteral("mail: none of %1 addresses can be written to").arg(addresses.size()));
        return;
    }
    // The callback may run after the page is gone, hence the guarded pointer.
    OpenSafeLink(url, [page = QPointer<TfmQuorel>(this)] {
        if (page)
            ShowInfoBox(page, QString(), LoadResText(kNoMailProgramText), 0);
    });
}

void TfmQuorel::MailClick()
{
    const int row = SelectedRow();
    if (row < 0)
        return;
    const tagBrowcard_oParam& e = *model_->Row(row).entry;
    QStringList lines;
    for (const QString& address : e.mails)
        lines << e.name101 + u'=' + address;
    OpenMail(lines);
}

void TfmQuorel::MailTickedClick()
{
    QStringList lines;
    QStringList names;
    // Entries of the time-sorted list come from the card cache and may lack their mails, as those
    // filed by EnterOtherCardClick do. Their addresses are read from the card's xml instead.
    if (listOrder_ == CardListOrder::ByTime)
        CollectTickedMailsFromCards(lines, names);
    else
        CollectTickedMails(lines, names);
    if (names.isEmpty()) {
        OpenMail(lines);
        return;
    }
    TfmShowMail dialog(this);
    dialog.SetMailList(lines);
    dialog.SetNoMailList(names);
    if (dialog.exec() == 1)
        OpenMail(lines);
}

// Each ticked card adds either its name to names or one line per address to lines.
void TfmQuorel::CollectTickedMails(QStringList& lines, QStringList& names) const
{
    for (int i = 0; i < model_->Count(); ++i) {
        const TCardRow& row = model_->Row(i);
        if (!row.checked)
            continue;
        if (row.entry->mails.isEmpty())
            names << row.entry->name101;
        for (const QString& address : row.entry->mails)
            lines << row.entry->name101 + u'=' + address;
    }
}

void TfmQuorel::CollectTickedMailsFromCards(QStringList& lines, QStringList& names)
{
    // Ids are kept instead of row numbers, since rows may move or vanish during the wait below.
    QStringList ticked;
    QStringList missing;
    for (int i = 0; i < model_->Count(); ++i) {
        const TCardRow& row = model_->Row(i);
        if (!row.checked)
            continue;
        ticked << row.entry->cardid;
        if (row.entry->cardxml.isEmpty())
            missing << row.entry->cardid;
    }
    if (!missing.isEmpty()) {
        // Up to a page of downloads: the list waits behind the please-wait box meanwhile.
        auto cards = std::make_shared<QHash<QString, DownloadedCard>>();
        // The work only fills the shared table, and a failed download leaves no entry in it. The
        // model is changed after the wait.
        RunBehindWait(this, LoadResText(kQuorelMailLoadingText), [missing, cards] {
            for (const QString& id : missing)
                if (auto card = CtrlDownCardNew(id, kDownCardClass, QString(), kDownCardFlag))
                    cards->insert(id, {card->carddata, card->cardtype});
        });
        for (auto it = cards->cbegin(); it != cards->cend(); ++it) {
            const int row = model_->FindByCardId(it.key());
            if (row < 0)
                continue;
            // Stored in the entry, so a later call finds the xml there and does not download the
            // card again.
            model_->Row(row).entry->cardxml = it->xml;
            model_->Row(row).entry->cardtype = it->cardtype;
        }
    }
    for (const QString& id : ticked) {
        // Cards no longer in the list, or still without xml, go into neither result.
        const int row = model_->FindByCardId(id);
        if (row < 0 || model_->Row(row).entry->cardxml.isEmpty())
            continue;
        const tagBrowcard_oParam& e = *model_->Row(row).entry;
        // An address that the card holds twice is listed once.
        const QStringList addresses = UniqueSortedTexts(GetCardItemTexts(e.cardxml, kQuorelMailItem));
        if (addresses.isEmpty())
            names << e.name101;
        for (const QString& address : addresses)
            lines << e.name101 + u'=' + address;
    }
}
