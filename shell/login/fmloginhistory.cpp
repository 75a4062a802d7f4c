// The remembered accounts of the login frame: loading, the drop-down rows, deleting and
// storing after a login.
#include "core/base/crc.h"
#include "core/base/intlrules.h"
#include "core/base/log.h"
#include "core/base/splittext.h"
#include "core/base/textutil.h"
#include "core/data/userinfo.h"
#include "core/store/accountstore.h"
#include "core/text/infobox.h"
#include "core/text/restext.h"
#include "shell/account/accounttab.h"
#include "shell/base/skinimage.h"
#include "shell/controls/controlcolours.h"
#include "shell/login/accountrow.h"
#include "shell/login/fmlogin.h"
#include "shell/login/messageconnection.h"

#include <QApplication>
#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPalette>
#include <QPointer>
#include <QScrollArea>
#include <QToolButton>

#include <utility>

namespace {

constexpr int kPasswordNotKeptText = 5084;

// Told once a run: without a keyring service every later login would say the same.
bool FirstPasswordNotKeptNotice()
{
    // The first call swaps false for true and returns true; later calls find true and return
    // false. The flag is shared by all login frames of the process.
    static bool told = false;
    return !std::exchange(told, true);
}

// Closes the open list on a press anywhere but the list and its arrow; the press itself goes
// on to where it was aimed.
class AccountListCloser final : public QObject {
public:
    // The list is also the parent, so the closer goes when the list does and Qt then drops the
    // filter.
    AccountListCloser(QWidget* list, QWidget* arrow) : QObject(list), list_(list), arrow_(arrow)
    {
        // Set on the application, because a press outside the list is delivered to other widgets
        // and a filter on the list would not see it.
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && list_->isVisible()) {
            auto* w = qobject_cast<QWidget*>(obj);
            // A press can also pass through here for a QWindow, where the cast gives null; without
            // that check a press inside the list would count as one outside. The arrow is left out
            // so that its own press does not hide the list first.
            if (w && w != list_ && !list_->isAncestorOf(w) && w != arrow_)
                list_->hide();
        }
        return false;
    }

private:
    QWidget* list_;
    QWidget* arrow_;
};

}  // namespace

// Needs inputView_ and historyArrow_ to exist already, as the panel is placed in the one and its
// closer watches the other. The height of 18 only stands until BuildAccountRows sizes the panel to
// its rows.
void TfmLogin::BuildHistoryPanel()
{
    historyPanel_ = new QWidget(inputView_);
    SetBackgroundColour(historyPanel_, kFocusColour);
    // Just under the account field.
    historyPanel_->setGeometry(25, 37 + 25 + 38, 320, 18);
    auto* column = new QVBoxLayout(historyPanel_);
    // The margin of 1 lets the panel's colour show as a border around the white rows;
    // BuildAccountRows adds 2 to the height for it.
    column->setContentsMargins(1, 1, 1, 1);
    accountListScroll_ = new QScrollArea(historyPanel_);
    accountListScroll_->setFrameShape(QFrame::NoFrame);
    accountListScroll_->setFocusPolicy(Qt::NoFocus);
    accountListScroll_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    accountListScroll_->setWidgetResizable(true);
    rowHolder_ = new QWidget;
    SetBackgroundColour(rowHolder_, Qt::white);
    auto* rows = new QVBoxLayout(rowHolder_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    // The stretch stays the last item and keeps the rows at the top; rows are inserted before it.
    rows->addStretch();
    accountListScroll_->setWidget(rowHolder_);
    column->addWidget(accountListScroll_);
    historyPanel_->hide();
    new AccountListCloser(historyPanel_, historyArrow_);
}

// The count tested here falls with each deleted row, while accounts_ keeps its size.
void TfmLogin::ShowAccountList()
{
    if (rememberedCount_ <= 0)
        return;
    historyPanel_->show();
    historyPanel_->raise();
}

// BuildAccountRows adds to the rows already there, so a second load in the same frame would list
// the accounts twice.
void TfmLogin::LoadRememberedAccounts()
{
    accounts_ = DbUserList();
    rememberedCount_ = int(accounts_.size());
    if (accounts_.isEmpty())
        return;
    FillFromAccount(accounts_.first());
    BuildAccountRows();
    historyArrow_->show();
}

// Chooses the kind from the text alone: an @ gives 2, a first character outside 0 to 9 gives 1,
// the rest 0. It may rewrite record.aid, so a caller passing an entry of accounts_ has that entry
// changed.
void TfmLogin::FillFromAccount(tagLoginParam& record)
{
    const QString account = record.aid;
    if (account.isEmpty())
        return;
    if (account.contains(QLatin1Char('@'))) {
        accountTab_->SelectKind(2);
        loginNameEdit_->setText(account);
    } else if (!account.front().isDigit() || account.front().unicode() > '9') {
        accountTab_->SelectKind(1);
        loginNameEdit_->setText(account);
    } else {
        accountTab_->SelectKind(0);
        const QStringList parts = SplitText(account, QStringLiteral("-"));
        if (parts.size() == 1) {
            // A number without a dialling code gets one in the record only: 5551234 becomes
            // 0086-5551234, while the edit shows 5551234.
            record.aid = QStringLiteral("0086-") + account;
            loginNameEdit_->setText(account);
        } else {
            // For 0044-20-5551234 the first part loses its two leading zeros, the label shows +44
            // and the edit gets 205551234.
            intlCode_ = parts[0].mid(2);
            headCode_.clear();
            dialCodeLabel_->setText(QStringLiteral("+") + intlCode_);
            loginNameEdit_->setText(parts[1] + (parts.size() >= 3 ? parts[2] : QString()));
        }
    }
    // Otherwise the password edit keeps what it holds; AccountRowClick clears it itself for that
    // reason.
    if (record.remember == 1 && !record.password.isEmpty())
        passwordEdit_->setText(record.password);
}

void TfmLogin::BuildAccountRows()
{
    if (accounts_.isEmpty())
        return;
    // With a limit of 3 rows of 36, two accounts give 74 and five give 110; the scroll area
    // reaches the others.
    historyPanel_->resize(320, rowHeight_ * std::min<int>(int(accounts_.size()), rowLimit_) + 2);
    auto* rows = static_cast<QVBoxLayout*>(rowHolder_->layout());
    for (int i = 0; i < accounts_.size(); ++i) {
        // The row keeps its index into accounts_ for good. Deleting a row therefore must not
        // remove its entry, or the rows after it would point at the wrong accounts.
        auto* row = new TAccountRow(FormatAccountText(accounts_[i].aid), i, rowHeight_, rowHolder_);
        connect(row, &QAbstractButton::clicked, this, [this, row] { AccountRowClick(row); });
        connect(row, &TAccountRow::DeleteClicked, this, [this, row] { AccountRowDeleteClick(row); });
        connect(row, &TAccountRow::MoveFocus, this, [this, row](int step) { MoveRowFocus(row, step); });
        connect(row, &TAccountRow::Dismissed, this, &TfmLogin::CloseAccountList);
        rows->insertWidget(rows->count() - 1, row);
    }
}

QList<TAccountRow*> TfmLogin::AccountRows() const
{
    QList<TAccountRow*> rows;
    auto* layout = rowHolder_->layout();
    for (int i = 0; i < layout->count(); ++i) {
        // The stretch has no widget, so the cast gives null and it is passed over.
        if (auto* row = qobject_cast<TAccountRow*>(layout->itemAt(i)->widget()))
            rows << row;
    }
    return rows;
}

void TfmLogin::MoveRowFocus(TAccountRow* row, int step)
{
    const QList<TAccountRow*> rows = AccountRows();
    // With three rows, a step of -1 from the first gives -1 and leads to the account edit; a step
    // of 1 from the last gives 3 and moves nothing.
    const qsizetype at = rows.indexOf(row) + step;
    if (at < 0) {
        loginNameEdit_->setFocus(Qt::TabFocusReason);
    } else if (at < rows.size()) {
        rows[at]->setFocus(Qt::TabFocusReason);
        accountListScroll_->ensureWidgetVisible(rows[at], 0, 0);
    }
}

void TfmLogin::CloseAccountList()
{
    // Read before hiding, since a hidden widget loses the focus and the answer would then be
    // false.
    const bool focusInList = historyPanel_->isAncestorOf(QApplication::focusWidget());
    historyPanel_->hide();
    if (focusInList)
        loginNameEdit_->setFocus(Qt::TabFocusReason);
}

void TfmLogin::AccountRowClick(TAccountRow* row)
{
    const int index = row->Index();
    if (index < 0 || index >= accounts_.size())
        return;
    FillFromAccount(accounts_[index]);
    // Without this the password of the account chosen before would stay beside the new one.
    if (accounts_[index].remember != 1)
        passwordEdit_->clear();
    historyPanel_->hide();
    // The list covered the password field: what is typed next is the password, whether the row
    // was picked by a click or by keys, and a remembered one is selected to be typed over.
    passwordEdit_->setFocus(Qt::TabFocusReason);
}

void TfmLogin::AccountRowDeleteClick(TAccountRow* row)
{
    const int index = row->Index();
    if (index < 0 || index >= accounts_.size())
        return;
    const QString account = accounts_[index].aid;
    // The question runs its own event loop, in which the row can be deleted; the guarded pointer
    // then turns null and nothing more is touched.
    const QPointer<TAccountRow> asked(row);
    if (ShowInfoBox(window(), QString(), LoadResText(497).replace(QStringLiteral("%s"), account), 1) != 1 || !asked)
        return;
    // A failure is only logged, and the row leaves the list all the same.
    try {
        DbUserDelete(account);
    } catch (const std::exception& ex) {
        WriteLog(QStringLiteral("remembered account not deleted: %1").arg(QString::fromLocal8Bit(ex.what())));
    }
    const bool focusInList = historyPanel_->isAncestorOf(QApplication::focusWidget());
    // The click came from the row's own button, which is still in its mouse event: the row
    // goes once that has returned.
    row->hide();
    rowHolder_->layout()->removeWidget(row);
    row->deleteLater();
    --rememberedCount_;
    const QList<TAccountRow*> left = AccountRows();
    // The height shrinks only when fewer rows are left than fit: going from four to three keeps
    // 110, going from three to two gives 74.
    if (left.size() < rowLimit_)
        historyPanel_->resize(historyPanel_->width(), historyPanel_->height() - rowHeight_);
    if (left.isEmpty()) {
        historyPanel_->resize(historyPanel_->width(), 18);
        historyPanel_->hide();
        historyArrow_->hide();
    }
    loginNameEdit_->clear();
    passwordEdit_->clear();
    if (!focusInList)
        return;
    if (left.isEmpty())
        loginNameEdit_->setFocus(Qt::TabFocusReason);
    else
        left.first()->setFocus(Qt::TabFocusReason);
}

// Takes the password from the edit, so it must run while the edit still holds what was sent. If
// the save throws before setting kept, the password counts as not kept.
void TfmLogin::SaveRememberedAccount()
{
    const QString password = passwordEdit_->text().trimmed();
    const bool remember = rememberPasswordBox_->isChecked();
    bool kept = false;
    try {
        DbUserSave(loginAccount_, password, remember ? 1 : 0, &kept);
        // After the save, so that an account's first login marks its new row too.
        DbUserSetStatus(g_UserInfo.UserId(), 1);
        // Zero means the account has no terminal number yet. A new one is stored before it is
        // handed on, so that later logins of this account use the same number.
        std::uint32_t number = DbUserGetTerminalNo(loginAccount_);
        if (number == 0) {
            number = Crc32OfText(NewGuidText());
            DbUserSetTerminalNo(loginAccount_, number);
        }
        MessageConnection().SetInstanceNumber(number);
    } catch (const std::exception& ex) {
        WriteLog(QStringLiteral("logged-in account not stored: %1").arg(QString::fromLocal8Bit(ex.what())));
    }
    // The password is never kept anywhere else: the user learns that it was not kept.
    if (remember && !kept) {
        rememberPasswordBox_->setChecked(false);
        if (FirstPasswordNotKeptNotice())
            ShowInfoBox(window(), QString(), LoadResText(kPasswordNotKeptText), 0);
    }
}

void TfmLogin::PresetAccount(const QString& account, const QString& password, LoginPreset preset)
{
    tagLoginParam record;
    record.aid = account;
    record.password = password;
    // The preset's number serves as the remember flag, so the password is filled in only for the
    // preset whose value is 1.
    record.remember = static_cast<int>(preset);
    FillFromAccount(record);
    preset_ = preset;
}

void TfmLogin::FixAccount(const QString& account)
{
    if (account.isEmpty())
        return;
    fixedAccount_ = account;
    // FillFromAccount may add a dialling code to this local record; fixedAccount_ keeps the text
    // as given. An account not found in the store, or a store that cannot be read, leaves just the
    // account filled in.
    tagLoginParam record;
    record.aid = account;
    try {
        for (const tagLoginParam& row : DbUserList()) {
            if (row.aid == account) {
                record = row;
                rememberPasswordBox_->setChecked(row.remember == 1);
                break;
            }
        }
    } catch (const std::exception& ex) {
        WriteLog(QStringLiteral("remembered account not read: %1").arg(QString::fromLocal8Bit(ex.what())));
    }
    FillFromAccount(record);
    loginNameEdit_->setReadOnly(true);
    // Grey as the kind strip: a field that takes no typing does not look like one that does.
    QPalette greyed = loginNameEdit_->palette();
    greyed.setColor(QPalette::Base, TfmAccountTab::kTabColour);
    loginNameEdit_->setPalette(greyed);
    SetBackgroundColour(loginNameEdit_->parentWidget(), TfmAccountTab::kTabColour);
    accountTab_->setEnabled(false);
    dialCodeButton_->hide();
    historyPanel_->hide();
    historyArrow_->hide();
}
