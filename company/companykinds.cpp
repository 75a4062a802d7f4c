/*
 * Derives a fixed group's row kind, and whether its panel offers notices, from its scope code.
 */
#include "company/companykinds.h"

int FixGroupRowKind(int grouptype)
{
    switch (grouptype) {
    case 112: return 4;
    case 113: return 5;
    case 114: return 6;
    case 131: return 7;
    case 132: return 8;
    case 151: return 9;
    case 152: return 10;
    case 130: return 11;
    default: return rowkind::kUnknownFixedGroup;
    }
}

bool FixGroupHasNotices(int grouptype, int role)
{
    switch (grouptype) {
    case 112:
    case 114:
    case 131:
    case 132: return true;
    // The role counts for this scope alone: 113 with role 3 gives false.
    case 113: return role == 2 || role == 4;
    default: return false;
    }
}
