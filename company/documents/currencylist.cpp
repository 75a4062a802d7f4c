/*
 * Builds the currency list with an index by code, and makes the model of names only when a box
 * first asks for it. Copies share all of this through one shared pointer.
 */
#include "company/documents/currencylist.h"

#include <QStringListModel>

#include <utility>

// Defined here because destroying `names` needs the complete QStringListModel type.
TCurrencyList::Data::~Data() = default;

TCurrencyList::TCurrencyList() : TCurrencyList(QList<tagEnummoneytypeParam>())
{}

TCurrencyList::TCurrencyList(std::initializer_list<tagEnummoneytypeParam> items)
    : TCurrencyList(QList<tagEnummoneytypeParam>(items))
{}

TCurrencyList::TCurrencyList(QList<tagEnummoneytypeParam> items) : d_(std::make_shared<Data>())
{
    d_->items = std::move(items);
    d_->byCode.reserve(d_->items.size());
    // The first of several equal codes wins: codes A, B, A leave A at 0 and B at 1.
    for (int i = 0; i < d_->items.size(); ++i)
        if (!d_->byCode.contains(d_->items[i].code))
            d_->byCode.insert(d_->items[i].code, i);
}

QAbstractItemModel* TCurrencyList::Names() const
{
    if (!d_->names) {
        QStringList names;
        names.reserve(d_->items.size());
        for (const tagEnummoneytypeParam& c : d_->items)
            names.append(c.name);
        d_->names = std::make_unique<QStringListModel>(std::move(names));
    }
    return d_->names.get();
}
