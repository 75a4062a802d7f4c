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
#include "shell/login/fmlogin.h"
#include "shell/login/messageconnection.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QScrollArea>
#include <QToolButton>

#include <utility>

namespace {

const char* const kRecordProperty = "accountIndex";
const char* const kPictureProperty = "picture";
const char* const kRowProperty = "accountRow";
constexpr int kPasswordNotKeptText = 5084;

// Told once a run: without a keyring service every later login would say the same.
bool FirstPasswordNotKeptNotice()
{
    static bool told = false;
    return !std::exchange(told, true);
}

// Closes the open list on a press anywhere but the list and its arrow; the press itself goes
// on to where it was aimed.
class AccountListCloser final : public QObject {
public:
    AccountListCloser(QWidget* list, QWidget* arrow) : QObject(list), list_(list), arrow_(arrow)
    {
        QCoreApplication::instance()->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* obj, QEvent* e) override
    {
        if (e->type() == QEvent::MouseButtonPress && list_->isVisible()) {
            auto* w = qobject_cast<QWidget*>(obj);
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

void TfmLogin::BuildHistoryPanel()
{
    panelhistory_ = new QWidget(panel1_);
    SetBackgroundColour(panelhistory_, kFocusColour);
    // Just under the account field.
    panelhistory_->setGeometry(25, 37 + 25 + 38, 320, 18);
    auto* column = new QVBoxLayout(panelhistory_);
    column->setContentsMargins(1, 1, 1, 1);
    scrollBox1_ = new QScrollArea(panelhistory_);
    scrollBox1_->setFrameShape(QFrame::NoFrame);
    scrollBox1_->setFocusPolicy(Qt::NoFocus);
    scrollBox1_->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scrollBox1_->setWidgetResizable(true);
    rowHolder_ = new QWidget;
    SetBackgroundColour(rowHolder_, Qt::white);
    auto* rows = new QVBoxLayout(rowHolder_);
    rows->setContentsMargins(0, 0, 0, 0);
    rows->setSpacing(0);
    rows->addStretch();
    rowHolder_->installEventFilter(this);
    scrollBox1_->setWidget(rowHolder_);
    column->addWidget(scrollBox1_);
    panelhistory_->hide();
    new AccountListCloser(panelhistory_, historyArrow_);
}

void TfmLogin::ShowAccountList()
{
    if (rememberedCount_ <= 0)
        return;
    panelhistory_->show();
    panelhistory_->raise();
}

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

void TfmLogin::FillFromAccount(tagLoginParam& record)
{
    const QString account = record.aid;
    if (account.isEmpty())
        return;
    if (account.contains(QLatin1Char('@'))) {
        fmAccountTab1_->SelectKind(2);
        edtloginname_->setText(account);
    } else if (!account.front().isDigit() || account.front().unicode() > '9') {
        fmAccountTab1_->SelectKind(1);
        edtloginname_->setText(account);
    } else {
        fmAccountTab1_->SelectKind(0);
        const QStringList parts = SplitText(account, QStringLiteral("-"));
        if (parts.size() == 1) {
            record.aid = QStringLiteral("0086-") + account;
            edtloginname_->setText(account);
        } else {
            intlCode_ = parts[0].mid(2);
            headCode_.clear();
            label3_->setText(QStringLiteral("+") + intlCode_);
            edtloginname_->setText(parts[1] + (parts.size() >= 3 ? parts[2] : QString()));
        }
    }
    if (record.remember == 1 && !record.password.isEmpty())
        edtpassword_->setText(record.password);
}

void TfmLogin::BuildAccountRows()
{
    if (accounts_.isEmpty())
        return;
    panelhistory_->resize(320, rowHeight_ * std::min<int>(int(accounts_.size()), rowLimit_) + 2);
    auto* rows = static_cast<QVBoxLayout*>(rowHolder_->layout());
    for (int i = 0; i < accounts_.size(); ++i) {
        auto* row = new QFrame(rowHolder_);
        row->setFixedHeight(rowHeight_);
        row->setProperty(kRowProperty, true);
        SetBackgroundColour(row, Qt::white);
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(10, 0, 0, 0);
        line->setSpacing(0);
        auto* label = new QLabel(FormatAccountText(accounts_[i].aid), row);
        QFont f = label->font();
        f.setPointSize(11);
        label->setFont(f);
        SetTextColour(label, kRowTextColour);
        label->setProperty(kRecordProperty, i);
        label->setCursor(Qt::PointingHandCursor);
        auto* picture = new QLabel(row);
        picture->setFixedWidth(36);
        picture->setAlignment(Qt::AlignCenter);
        picture->setProperty(kPictureProperty, true);
        picture->setCursor(Qt::PointingHandCursor);
        LoadPngResource(picture, QStringLiteral("IDB_PNG_ICON_DELETE"));
        line->addWidget(label, 1);
        line->addWidget(picture);
        for (QWidget* part : {static_cast<QWidget*>(row), static_cast<QWidget*>(label), static_cast<QWidget*>(picture)})
            part->installEventFilter(this);
        rows->insertWidget(rows->count() - 1, row);
    }
}

QList<QWidget*> TfmLogin::AccountRows() const
{
    QList<QWidget*> rows;
    auto* layout = rowHolder_->layout();
    for (int i = 0; i < layout->count(); ++i) {
        QWidget* row = layout->itemAt(i)->widget();
        if (row && row->property(kRowProperty).toBool())
            rows << row;
    }
    return rows;
}

QWidget* TfmLogin::RowOf(QObject* part) const
{
    auto* w = qobject_cast<QWidget*>(part);
    // Events can arrive before the row holder is made.
    if (!w || !rowHolder_ || !rowHolder_->isAncestorOf(w))
        return nullptr;
    for (; w && w != rowHolder_; w = w->parentWidget())
        if (w->property(kRowProperty).toBool())
            return w;
    return nullptr;
}

void TfmLogin::HighlightRow(QWidget* row)
{
    SetBackgroundColour(row, kRowHotColour);
    for (QLabel* l : row->findChildren<QLabel*>())
        if (!l->property(kPictureProperty).toBool())
            SetTextColour(l, Qt::white);
}

void TfmLogin::UnhighlightRow(QWidget* row)
{
    SetBackgroundColour(row, Qt::white);
    for (QLabel* l : row->findChildren<QLabel*>())
        if (!l->property(kPictureProperty).toBool())
            SetTextColour(l, kRowTextColour);
}

void TfmLogin::AccountRowClick(QLabel* label)
{
    const int index = label->property(kRecordProperty).toInt();
    if (index < 0 || index >= accounts_.size())
        return;
    FillFromAccount(accounts_[index]);
    if (accounts_[index].remember != 1)
        edtpassword_->clear();
    panelhistory_->hide();
}

void TfmLogin::ClearChildControls(QWidget* row)
{
    for (QWidget* child : row->findChildren<QWidget*>(QString(), Qt::FindDirectChildrenOnly)) {
        child->hide();
        child->deleteLater();
    }
}

void TfmLogin::AccountRowDeleteClick(QLabel* picture)
{
    QWidget* row = picture->parentWidget();
    QLabel* label = nullptr;
    for (QLabel* l : row->findChildren<QLabel*>())
        if (!l->property(kPictureProperty).toBool())
            label = l;
    const int index = label ? label->property(kRecordProperty).toInt() : -1;
    if (index < 0 || index >= accounts_.size())
        return;
    const QString account = accounts_[index].aid;
    if (ShowInfoBox(window(), QString(), LoadResText(497).replace(QStringLiteral("%s"), account), 1) != 1)
        return;
    try {
        DbUserDelete(account);
    } catch (const std::exception& ex) {
        WriteLog(QStringLiteral("remembered account not deleted: %1").arg(QString::fromLocal8Bit(ex.what())));
    }
    // The row is in the middle of its own mouse event: it goes once that has returned.
    ClearChildControls(row);
    row->setProperty(kRowProperty, false);
    row->hide();
    rowHolder_->layout()->removeWidget(row);
    row->deleteLater();
    --rememberedCount_;
    const int left = int(AccountRows().size());
    if (left < rowLimit_)
        panelhistory_->resize(panelhistory_->width(), panelhistory_->height() - rowHeight_);
    if (left == 0) {
        panelhistory_->resize(panelhistory_->width(), 18);
        panelhistory_->hide();
        historyArrow_->hide();
    }
    edtloginname_->clear();
    edtpassword_->clear();
}

void TfmLogin::SaveRememberedAccount()
{
    const QString password = edtpassword_->text().trimmed();
    const bool remember = checkBoxSetPwd_->isChecked();
    bool kept = false;
    try {
        DbUserSave(loginAccount_, password, remember ? 1 : 0, &kept);
        // After the save, so that an account's first login marks its new row too.
        DbUserSetStatus(g_UserInfo.UserId(), 1);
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
        checkBoxSetPwd_->setChecked(false);
        if (FirstPasswordNotKeptNotice())
            ShowInfoBox(window(), QString(), LoadResText(kPasswordNotKeptText), 0);
    }
}

void TfmLogin::PresetAccount(const QString& account, const QString& password, int flag)
{
    tagLoginParam record;
    record.aid = account;
    record.password = password;
    record.remember = flag;
    FillFromAccount(record);
    presetFlag_ = flag;
}
