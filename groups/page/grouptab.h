#pragma once

// The tabs above the groups page's right side, left to right.
enum class GroupTab { Members, Notices, Shares };

// Whether showing a page of members asks the service even when the group's members are loaded.
enum class MemberRead { IfNotLoaded, Reload };
