#pragma once

// Which pending join requests a window shows: applications of others to a group the user
// manages, or invitations of the user into a group; the groups' request frame and the system
// message box's request pane both read it. The numbers are the service's and travel as the code
// of the frame's requests.
enum class TJoinRequestMode { Application = 1, Invitation = 2 };

// The user's answer to a join request; the number is the flag the service is sent.
enum class TJoinAnswer { Agree = 0, Refuse = 1 };
