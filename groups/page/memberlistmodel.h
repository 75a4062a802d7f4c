#pragma once
#include "groups/page/groupentry.h"
#include "groups/page/memberrows.h"

#include <QAbstractListModel>
#include <QPixmap>

#include <memory>
#include <vector>

// A row of the member list: a member of the page, or a contact person shown under its company.
struct TMemberRow {
    std::shared_ptr<TMemberEntry> member;    // member rows
    std::shared_ptr<TContactEntry> contact;  // contact rows
    QPixmap picture;
    int key = 0;               // names the row to its avatar load
    bool wantsAvatar = false;  // shows the default picture until its avatar comes

    bool IsContact() const { return contact != nullptr; }
    TMemberRowKind Kind() const;
    QString Name() const;     // the 101 name
    QString Company() const;  // the 102 company name
    // The id its avatar is cached and fetched under.
    QString AvatarId() const;
    int MyLevel() const;
    int MemberLevel() const;
};

// The rows of the member list. Every row gets a key of its own that no later row reuses, so
// an avatar that comes back for a row that has gone finds nothing.
class TMemberListModel final : public QAbstractListModel {
    Q_OBJECT
public:
    using QAbstractListModel::QAbstractListModel;

    void Reset(std::vector<TMemberRow> rows);
    // Inserts `rows` right after row `after`, in the order given.
    void InsertAfter(int after, std::vector<TMemberRow> rows);
    void RemoveAfter(int after, int count);

    int Count() const { return int(rows_.size()); }
    const TMemberRow* Row(int row) const;
    int RowOfKey(int key) const;
    bool SetPicture(int key, const QPixmap& picture);

    int rowCount(const QModelIndex& parent = {}) const override;
    QVariant data(const QModelIndex& index, int role) const override;

private:
    void GiveKeys(std::vector<TMemberRow>& rows);

    std::vector<TMemberRow> rows_;
    int nextKey_ = 0;
};
