#pragma once
#include "records/companydocrecords.h"

#include <QHash>
#include <QList>
#include <QString>

#include <initializer_list>
#include <memory>

class QAbstractItemModel;
class QStringListModel;

// The currencies of a form's amount fields, read once for the form and shared by all of them:
// a copy shares the list, its index by code and the one model of names that every currency box
// of the form shows. The list goes when its last holder does.
class TCurrencyList {
public:
    TCurrencyList();
    TCurrencyList(std::initializer_list<tagEnummoneytypeParam> items);
    explicit TCurrencyList(QList<tagEnummoneytypeParam> items);

    int size() const { return int(d_->items.size()); }
    bool isEmpty() const { return d_->items.isEmpty(); }
    const tagEnummoneytypeParam& operator[](int i) const { return d_->items[i]; }
    // The first currency of the code; -1 when none has it.
    int IndexOf(const QString& code) const { return d_->byCode.value(code, -1); }
    // The names in list order, for a currency box; made at the first ask.
    QAbstractItemModel* Names() const;
    // Whether the two are one list.
    bool SharesWith(const TCurrencyList& other) const { return d_ == other.d_; }

private:
    struct Data {
        QList<tagEnummoneytypeParam> items;
        QHash<QString, int> byCode;
        std::unique_ptr<QStringListModel> names;
        ~Data();
    };
    std::shared_ptr<Data> d_;
};
