#pragma once
#include <QString>

// What a resource is (the `restype` of every resource operation) and whose resources a list
// shows (the owner kind, which picks the server method of each operation).
namespace resourcekind {

constexpr int kNotice = 1;
constexpr int kShare = 11;

constexpr int kOwnerGroup = 0;
constexpr int kOwnerFixedGroup = 2;
constexpr int kOwnerCompany = 3;

// "通知" or "共享".
QString KindName(int restype);
// Only a group's resources can be deleted; the service has no delete for the others.
inline bool OwnerCanDelete(int ownerKind)
{
    return ownerKind == kOwnerGroup;
}

}  // namespace resourcekind
